#pragma once

#include "money.h"

#include <QHash>
#include <QString>

#include <optional>

// What the company-money windows read besides their lists.
namespace AccountRecords {

// An employee as the handover shows the giver.
struct EmployeeCash
{
    QString id;
    QString name;
    Money cash;     // YG_YeWuJinE
};
// Nothing when the read failed, an empty inner value when the employee does not exist.
std::optional<std::optional<EmployeeCash>> employee(const QString &employeeId);

// The day's company journal keyed by kind and channel ("收入现金"): the income
// of the "收入" rows, the expense of the rest. Empty without any row of the day;
// nothing when the journal cannot be read.
std::optional<QHash<QString, Money>> daySums(const QString &day);

// The company's account balances; zero without the company row.
struct CompanyAccounts
{
    Money cash;
    Money unionPay;
    Money weChat;
    Money alipay;
};
std::optional<CompanyAccounts> companyAccounts();

} // namespace AccountRecords
