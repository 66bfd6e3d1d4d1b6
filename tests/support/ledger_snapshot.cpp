/*
 * Records a database's money, stock and row counts as maps keyed by member, employee, product,
 * payment kind or table. LedgerChange subtracts two snapshots key by key and keeps only the
 * non-zero deltas. Tests can therefore compare a whole change to an expected map, and any
 * unexpected movement fails the comparison. describe renders a change as one line per delta.
 */
#include "ledger_snapshot.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>

namespace {

// A null or unreadable value counts as zero Money.
Money moneyOf(const QVariant &value)
{
    return Money::fromSql(value).value_or(Money());
}

// Column 0 is the key, and column i+1 goes into targets[i], so the target order must follow the
// SELECT's column order.
void readKeyed(const QSqlDatabase &shop, const QString &statement, QList<QMap<QString, Money> *> targets)
{
    QSqlQuery query(shop);
    if (!query.exec(statement))
        qFatal("ledger snapshot: %s", qPrintable(query.lastError().text()));
    while (query.next()) {
        const QString key = query.value(0).toString();
        for (int i = 0; i < targets.size(); ++i)
            targets[i]->insert(key, moneyOf(query.value(i + 1)));
    }
}

// A key found in only one map is compared with a default value, which is zero. A new key shows its
// full value, and a removed key shows its negative. With stock going from 12 to 9, the delta is
// −3.
template<typename T>
QMap<QString, T> difference(const QMap<QString, T> &before, const QMap<QString, T> &after)
{
    QMap<QString, T> changed;
    QStringList keys = before.keys() + after.keys();
    for (const QString &key : keys) {
        const T delta = after.value(key) - before.value(key);
        // Zero deltas are dropped, so an untouched key or table is absent rather than present with
        // 0.
        if (delta != T())
            changed.insert(key, delta);
    }
    return changed;
}

QString text(Money value) { return value.toString(); }
QString text(qint64 value) { return QString::number(value); }

// QMap iterates in key order, so the lines come out sorted by key within each name.
template<typename T>
void describeInto(QStringList &lines, const char *name, const QMap<QString, T> &changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        lines << QStringLiteral("%1[%2] %3").arg(QLatin1String(name), it.key(), text(it.value()));
}

} // namespace

LedgerSnapshot LedgerSnapshot::take(const QSqlDatabase &shop)
{
    LedgerSnapshot snapshot;
    readKeyed(shop,
              QStringLiteral("SELECT KH_BianHao, KH_DangQianYuCun, KH_XiaoFeiZongE, KH_DangQianJiFen, KH_ZongJiFen "
                             "FROM KHZL_KeHuZiLiaoXiangXi_SJB"),
              {&snapshot.memberBalance, &snapshot.memberSpent, &snapshot.memberPoints, &snapshot.memberTotalPoints});
    readKeyed(shop, QStringLiteral("SELECT YG_YuanGongID, YG_YeWuJinE FROM YGZL_YuanGongJibenXinXi_SJB"),
              {&snapshot.employeeCash});
    readKeyed(shop, QStringLiteral("SELECT CP_BianHao, CP_ShuLiang FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB"),
              {&snapshot.stock});

    QSqlQuery company(shop);
    // Only company GS001 is read. Without that row, companyAccount stays empty.
    if (!company.exec(QStringLiteral("SELECT GS_XianJin, GS_YinLian, GS_WeiXin, GS_ZhiFuBao, GS_QiTa "
                                     "FROM XTWH_GongSiJiBenXinXi_SJB WHERE GS_GongSiID = 'GS001'")))
        qFatal("ledger snapshot: %s", qPrintable(company.lastError().text()));
    if (company.next()) {
        // The names follow the order of the five selected columns.
        const QStringList kinds{QStringLiteral("现金"), QStringLiteral("银联"), QStringLiteral("微信"),
                                QStringLiteral("支付宝"), QStringLiteral("其它")};
        for (int i = 0; i < kinds.size(); ++i)
            snapshot.companyAccount.insert(kinds[i], moneyOf(company.value(i)));
    }

    using namespace LedgerTables;
    // A database of an earlier release has no held sales: they count as none.
    const QStringList present = shop.tables();
    for (const QString &table : {Documents, DocumentLines, Statistics, EmployeeJournal, CompanyJournal,
                                 OperationLog, Members, Products, HeldHeaders, HeldLines}) {
        // A missing table counts as 0 rows, so comparing with a later schema shows its rows as
        // added.
        if (!present.contains(table, Qt::CaseInsensitive)) {
            snapshot.rows.insert(table, 0);
            continue;
        }
        QSqlQuery count(shop);
        if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) || !count.next())
            qFatal("ledger snapshot: %s", qPrintable(count.lastError().text()));
        snapshot.rows.insert(table, count.value(0).toLongLong());
    }
    return snapshot;
}

// Sums employee cash and company accounts. Member balances are not included.
Money LedgerSnapshot::moneyHeld() const
{
    Money held;
    for (Money cash : employeeCash)
        held += cash;
    for (Money account : companyAccount)
        held += account;
    return held;
}

// moneyHeld is a difference of totals, so money moved between an employee and the company nets to
// zero, even though both maps show a delta.
LedgerChange::LedgerChange(const LedgerSnapshot &before, const LedgerSnapshot &after)
    : memberBalance(difference(before.memberBalance, after.memberBalance))
    , memberSpent(difference(before.memberSpent, after.memberSpent))
    , memberPoints(difference(before.memberPoints, after.memberPoints))
    , memberTotalPoints(difference(before.memberTotalPoints, after.memberTotalPoints))
    , employeeCash(difference(before.employeeCash, after.employeeCash))
    , companyAccount(difference(before.companyAccount, after.companyAccount))
    , stock(difference(before.stock, after.stock))
    , rows(difference(before.rows, after.rows))
    , moneyHeld(after.moneyHeld() - before.moneyHeld())
{
}

QString LedgerChange::describe() const
{
    QStringList lines;
    describeInto(lines, "balance", memberBalance);
    describeInto(lines, "spent", memberSpent);
    describeInto(lines, "points", memberPoints);
    describeInto(lines, "totalPoints", memberTotalPoints);
    describeInto(lines, "employeeCash", employeeCash);
    describeInto(lines, "account", companyAccount);
    describeInto(lines, "stock", stock);
    describeInto(lines, "rows", rows);
    // Always appended, even when it is zero.
    lines << QStringLiteral("moneyHeld %1").arg(moneyHeld.toString());
    return lines.join(QLatin1Char('\n'));
}
