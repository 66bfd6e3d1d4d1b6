#pragma once

#include "shop_fixture.h"

#include <QString>
#include <QStringList>

// A shop with the administrator, two cashiers holding cash and company
// accounts holding money, logged in as the first cashier.
struct AccountShop
{
    AccountShop();

    void addEmployee(const QString &id, const QString &name, const QString &cash, const QString &password = {});
    void setCash(const QString &id, const QString &cash);
    // "kind|employee|item|channel|income|expense" per employee journal row of a number.
    QStringList employeeJournal(const QString &number) const;
    // "kind|item|party|channel|income|expense" per company journal row of a number.
    QStringList companyJournal(const QString &number) const;
    // "category|operation|result|description" of the newest log entry.
    QString lastLogEntry() const;

    ShopFixture fixture;
};

// Stands in for the employee picker: each opening hands back the next queued
// choice ("YG003|李四"; "" leaves it with "放弃") and records its caption.
namespace PickerStandIn {
void install();
void queue(const QStringList &choices);
QStringList captions();
} // namespace PickerStandIn

// Answers the next password window: types the password and confirms, or with
// an empty password leaves it with "放弃". Stops watching when destroyed.
class PasswordAnswer
{
public:
    explicit PasswordAnswer(const QString &password);
    ~PasswordAnswer();
    bool asked() const { return m_asked; }
    QString prompt() const { return m_prompt; }

private:
    class QTimer *m_timer;
    bool m_asked = false;
    QString m_prompt;
};

// A field of the print header row, or of the first print line.
QString printedHeader(const QString &field);
QString printedLine(const QString &field);
