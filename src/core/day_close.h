#pragma once

#include "money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// The day-close figures of the tills: what each operator sold, refunded,
// topped up, paid out and moved, and the cash each should hold. No widgets:
// the report window, its print and export read them from here.
namespace DayClose {

// The kinds a figure carries besides the document types 销售, 退货, 充值 and 提现.
inline const QString Bonus = QStringLiteral("赠送");
inline const QString CashEntry = QStringLiteral("现金收支");
inline const QString Transfer = QStringLiteral("转账");
inline const QString Handover = QStringLiteral("交班");
inline const QString JournalCash = QStringLiteral("现金流水");   // every cash row of an operator's journal
inline const QString CompanyTransfer = QStringLiteral("公司转账");
inline const QString Counted = QStringLiteral("实点");
inline const QString Difference = QStringLiteral("差额");
inline const QString Balance = QStringLiteral("余额");

// One group of the statement: a day, an operator, a kind and a payment.
struct Figure
{
    QString day;          // "yyyy-MM-dd"; empty for Balance
    QString operatorId;
    QString kind;
    QString payment;      // "现金", "微信", "支付宝", "银联", "账户"
    qint64 count = 0;
    Money amount;         // for journal kinds: income − expense
};

// One statement over the documents from..to, the operators' cash rows since
// `from` (later days give the opening cash), the company's transfers, the
// handover counts and the cash held now. An empty operatorId reads every
// operator. Nothing when the read failed.
std::optional<QList<Figure>> collect(const QSqlDatabase &db, const QDate &from, const QDate &to,
                                     const QString &operatorId);

struct Cell
{
    qint64 count = 0;
    Money amount;
};

// The report's rows in order, e.g. "销售（现金）", "期初现金", "差额".
QStringList rowCaptions();
// Whether a row counts documents (the cash rows 期初, 应有 carry an amount only).
bool rowHasCount(int row);

// Columns per operator with any figure in the range or cash in hand, by id,
// then the shop's total.
struct Report
{
    QStringList operatorIds;      // the last column is the total and has no id
    QList<QList<Cell>> columns;   // [column][row]
};
// 期初现金 = the cash held now − the cash rows since `from`; 应有现金 =
// 期初现金 + the cash rows up to `to`.
Report report(const QList<Figure> &figures, const QDate &to);

// Employee names by id, for the column captions; nothing when the read failed.
std::optional<QHash<QString, QString>> operatorNames(const QSqlDatabase &db);

} // namespace DayClose
