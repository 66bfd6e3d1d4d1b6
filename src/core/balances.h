#pragma once

#include "money.h"

#include <QString>
#include <QVariant>

#include <optional>

class Posting;

// Guarded changes of a balance column: a debit takes money out only when the
// row holds at least that much (compared in whole cents, since SQLite keeps
// NUMERIC values as REAL), a credit must change exactly one row. Both run
// inside the caller's posting; on refusal they roll it back, show the
// caller's message and return false, like the balance routines. No balance
// goes below zero through them, whatever two workstations do at once. A
// statement that fails (server gone) leaves the posting failed, without a
// message: the caller reports it.
namespace Balances {

struct Account
{
    const char *table;
    const char *keyColumn;
    const char *balanceColumn;
};

inline constexpr Account MemberBalance{"KHZL_KeHuZiLiaoXiangXi_SJB", "KH_BianHao", "KH_DangQianYuCun"};
inline constexpr Account MemberPoints{"KHZL_KeHuZiLiaoXiangXi_SJB", "KH_BianHao", "KH_DangQianJiFen"};
inline constexpr Account EmployeeCash{"YGZL_YuanGongJibenXinXi_SJB", "YG_YuanGongID", "YG_YeWuJinE"};

// The company account column of a payment kind ("现金", "银联", "微信",
// "支付宝", "其它"); nothing for any other kind.
std::optional<Account> companyAccount(const QString &kind);
inline const QString CompanyId = QStringLiteral("GS001");

struct Refusals
{
    QString notEnough;   // shown when the balance is short, e.g. "当前会员余额不足"
    QString missing;     // shown when the row is gone, e.g. "会员不存在"
};

// A running figure that may grow only up to a limit kept in the same row: a
// sale line's returned quantity up to what it sold, a sale's refunded amount
// up to what it took. The statement adds the amount only when the sum stays
// within the limit, so two workstations never pass it together.
struct Limited
{
    const char *table;
    const char *keyColumn;
    const char *column;
    const char *limitColumn;
};

inline constexpr Limited ReturnedQuantity{"XSYW_ChanPinKuCunBianDingXiangXi_SJB", "XX_ID", "XX_YiTuiShuLiang",
                                          "XX_ShuLiang"};
inline constexpr Limited RefundedAmount{"XSYW_KuCunBianDing_SJB", "BD_DanHao", "BD_YiTuiJinE", "BD_ShiShouJinE"};

// Adds a positive amount within the limit; refused (rolled back, the message
// shown) when the sum would pass it or the row is gone.
[[nodiscard]] bool takeUpTo(Posting &posting, const Limited &figure, const QVariant &key, Money amount,
                            const QString &refusal);

[[nodiscard]] bool debit(Posting &posting, const Account &account, const QString &key, Money amount,
                         const Refusals &refusals);
[[nodiscard]] bool credit(Posting &posting, const Account &account, const QString &key, Money amount,
                          const QString &missing);

} // namespace Balances
