#pragma once

#include "money.h"

#include <QMap>
#include <QSqlDatabase>
#include <QString>

// Every balance, stock figure and row count a posting may move, read at one
// moment. Tests take one before and one after a posting and compare the
// difference with what the posting should have done; a refused or failed
// posting must leave the two equal.
struct LedgerSnapshot
{
    static LedgerSnapshot take(const QSqlDatabase &shop);

    // By member number.
    QMap<QString, Money> memberBalance;
    QMap<QString, Money> memberSpent;         // KH_XiaoFeiZongE
    QMap<QString, Money> memberPoints;        // KH_DangQianJiFen
    QMap<QString, Money> memberTotalPoints;   // KH_ZongJiFen
    // By employee id.
    QMap<QString, Money> employeeCash;
    // By payment kind ("现金", "银联", "微信", "支付宝", "其它") of GS001.
    QMap<QString, Money> companyAccount;
    // By product code.
    QMap<QString, Money> stock;
    // By table name, for every table a posting writes.
    QMap<QString, qint64> rows;

    // Σ employees' cash + Σ company accounts: what the shop holds.
    Money moneyHeld() const;
    bool operator==(const LedgerSnapshot &) const = default;
};

// after − before, entry by entry; entries that did not move are left out,
// so a test compares with exactly the changes it expects.
struct LedgerChange
{
    LedgerChange(const LedgerSnapshot &before, const LedgerSnapshot &after);

    QMap<QString, Money> memberBalance, memberSpent, memberPoints, memberTotalPoints;
    QMap<QString, Money> employeeCash, companyAccount, stock;
    QMap<QString, qint64> rows;
    Money moneyHeld;

    // Readable list of every change, for failure messages.
    QString describe() const;
};

// The tables LedgerSnapshot counts, by short names tests use.
namespace LedgerTables {
inline const QString Documents = QStringLiteral("XSYW_KuCunBianDing_SJB");
inline const QString DocumentLines = QStringLiteral("XSYW_ChanPinKuCunBianDingXiangXi_SJB");
inline const QString Statistics = QStringLiteral("XSYW_ChanPinChuRuKuTongJi_SJB");
inline const QString EmployeeJournal = QStringLiteral("YGZL_YuanGongShouZhi_SJB");
inline const QString CompanyJournal = QStringLiteral("XTWH_GongSiLiuShuiXiangXi_SJB");
inline const QString OperationLog = QStringLiteral("YGZL_YuanGongCaoZuoJiLu_SJB");
inline const QString Members = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");
inline const QString Products = QStringLiteral("XSYW_ChanPinjiBenZiLiaoXiangXi_SJB");
inline const QString HeldHeaders = QStringLiteral("XSYW_GuaDan_SJB");
inline const QString HeldLines = QStringLiteral("XSYW_GuaDanXiangXi_SJB");
} // namespace LedgerTables
