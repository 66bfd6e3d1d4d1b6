/*
 * Books sundry cash entries, transfers and shift handovers, each as one posting through
 * DocumentNumbers::postKeeping. Each posting chains its balance changes, journal rows and
 * operation record with &&, so the first failing step skips the rest. The sides of a transfer are
 * picked by comparing its kind against transferKinds: index 0 runs from the operator to an
 * employee, index 1 the other way, kinds ending in the transfer-out suffix leave a company
 * account, and all others go from the operator into a company account. The refusal functions read
 * balances outside any posting, for checks before booking.
 */
#include "account_postings.h"

#include "balances.h"
#include "database.h"
#include "document_numbers.h"
#include "shared_routines.h"
#include "text_formats.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace AccountPostings {

namespace {

const QString Income = QStringLiteral("收入");
const QString Expense = QStringLiteral("支出");
const QString Cash = QStringLiteral("现金");
const QString OperatorLocked = QStringLiteral("您的账户已锁定，请与超级管理员联系。");
const QString OperatorShort = QStringLiteral("您的账户金额不足");
const QString EmployeeMissing = QStringLiteral("当前员工不存在或已锁定。");
const QString EmployeeShort = QStringLiteral("转出员工账户金额不足");
const QString AccountMissing = QStringLiteral("公司账户不存在或已锁定。");
const QString HandingMissing = QStringLiteral("当前交班员工不存在或已锁定。");
const QString ReceiverMissing = QStringLiteral("当前接班员工不存在或已锁定。");
const QString HandingShort = QStringLiteral("交班账户金额不足");

// A payment kind outside these four, including the empty one transferAccount gives for the
// employee kinds, yields an empty QString from QHash::value.
QString accountShort(const QString &account)
{
    static const QHash<QString, QString> messages = {
        {QStringLiteral("现金"), QStringLiteral("公司现金账户金额不足")},
        {QStringLiteral("银联"), QStringLiteral("公司银联账户金额不足")},
        {QStringLiteral("微信"), QStringLiteral("公司微信账户金额不足")},
        {QStringLiteral("支付宝"), QStringLiteral("公司支付宝账户金额不足")},
    };
    return messages.value(account);
}

// Any kind other than Income counts as an expense, so exactly one of the two amount fields gets
// the amount and the other stays zero. The document number fills both DanHao and FaPiaoHaoMa, the
// settlement is always Cash and the date is today.
EmployeeJournalEntry employeeRow(const QString &number, const QString &kind, const QString &employeeId,
                                 const QString &item, Money amount, const QString &remark)
{
    const bool income = kind == Income;
    return {.DanHao = number,
            .LelBie = kind,
            .YuanGongID = employeeId,
            .FaPiaoHaoMa = number,
            .MingCheng = item,
            .ShouRuJinE = income ? amount : Money(),
            .ZhiChuJine = income ? Money() : amount,
            .JieSuanFangShi = Cash,
            .KaiPiaoRiQi = TextFormats::today(),
            .KaiPiaoJine = amount,
            .ShuoMing = remark};
}

// Income or expense is split as in employeeRow; the cost field is always zero and the channel is
// taken as given.
CompanyJournalEntry companyRow(const QString &number, const QString &kind, const QString &item,
                               const QString &party, Money amount, const QString &channel, const QString &remark)
{
    const bool income = kind == Income;
    return {.DanHao = number,
            .LeiBie = kind,
            .MingCheng = item,
            .JSMingCheng = party,
            .ShouRuJinE = income ? amount : Money(),
            .ZhiChuJine = income ? Money() : amount,
            .ChengBenJinE = Money(),
            .JSFangShi = channel,
            .ShuoMing = remark};
}

// One balance a transfer moves, with the messages for its refusals.
struct Side
{
    Balances::Account account;
    QString key;
    // Supplies the missing and notEnough messages that transferRefusal returns and that
    // bookTransfer passes to Balances::debit and Balances::credit.
    Balances::Refusals refusals;
};

Side operatorSide(const Transfer &t)
{
    // Both operator and employee sides use the EmployeeCash account, keyed by the employee id.
    return {Balances::EmployeeCash, t.operatorId, {OperatorShort, OperatorLocked}};
}

Side employeeSide(const Transfer &t)
{
    return {Balances::EmployeeCash, t.employeeId, {EmployeeShort, EmployeeMissing}};
}

// The company row, keyed by CompanyId, with the balance column chosen by the payment kind named in
// the transfer kind.
Side companySide(const Transfer &t)
{
    const QString account = transferAccount(t.kind);
    return {*Balances::companyAccount(account), Balances::CompanyId, {accountShort(account), AccountMissing}};
}

// Where the money of a transfer comes from and goes to (nothing: out of the system).
std::pair<Side, std::optional<Side>> transferSides(const Transfer &t)
{
    // The result depends on the order of transferKinds. For example, the kind at index 1 makes the
    // employee the giver and the operator the receiver. A transfer out has no receiver.
    if (t.kind == transferKinds().at(0))
        return {operatorSide(t), employeeSide(t)};
    if (t.kind == transferKinds().at(1))
        return {employeeSide(t), operatorSide(t)};
    if (isTransferOut(t.kind))
        return {companySide(t), std::nullopt};
    return {operatorSide(t), companySide(t)};
}

// A balance read now: nothing when the read failed, an empty inner value when the row is gone.
std::optional<std::optional<Money>> balanceOf(const QSqlDatabase &db, const Side &side)
{
    QSqlQuery query(db);
    // Table and column names come from the Side's account, and only the key is bound. The key is
    // trimmed, as the postings trim ids.
    query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                      .arg(QLatin1String(side.account.balanceColumn), QLatin1String(side.account.table),
                           QLatin1String(side.account.keyColumn)));
    query.addBindValue(side.key.trimmed());
    if (!query.exec())
        return std::nullopt;
    if (!query.next())
        return std::optional<Money>();
    // A NULL or unreadable balance counts as zero, so the row still counts as present.
    return std::optional<Money>(Money::fromSql(query.value(0)).value_or(Money()));
}

bool transferJournals(Posting &p, const Transfer &t, const QString &number)
{
    const QString item = QStringLiteral("业务转账");
    // Employee kinds write two employee rows: an expense for the giver and an income for the
    // receiver, in that order.
    if (t.kind == transferKinds().at(0))
        return TGGShiWu::SW_YuanGongLiuShui(p, employeeRow(number, Expense, t.operatorId, item, t.amount, t.reason))
               && TGGShiWu::SW_YuanGongLiuShui(p, employeeRow(number, Income, t.employeeId, item, t.amount, t.reason));
    if (t.kind == transferKinds().at(1))
        return TGGShiWu::SW_YuanGongLiuShui(p, employeeRow(number, Income, t.operatorId, item, t.amount, t.reason))
               && TGGShiWu::SW_YuanGongLiuShui(p, employeeRow(number, Expense, t.employeeId, item, t.amount, t.reason));
    // A transfer out writes only a company expense row, on the channel of the account it leaves.
    if (isTransferOut(t.kind))
        return TGGShiWu::SW_GongSiLiuShui(p, companyRow(number, Expense, QStringLiteral("公司业务转账"), t.operatorName,
                                                        t.amount, transferAccount(t.kind), t.reason));
    // Money into any company account is journalled as cash.
    return TGGShiWu::SW_YuanGongLiuShui(p, employeeRow(number, Expense, t.operatorId, item, t.amount, t.reason))
           && TGGShiWu::SW_GongSiLiuShui(p, companyRow(number, Income, QStringLiteral("员工业务转账"), t.operatorName,
                                                       t.amount, Cash, t.reason));
}

// The giver's cash as the books hold it, read under the row's lock so no
// other till moves it before the debit; nothing when the read failed.
std::optional<Money> lockedCash(Posting &p, const QString &employeeId)
{
    const QString key = employeeId.trimmed();
    // The no-op UPDATE takes the row's write lock inside the posting's transaction before the
    // SELECT. The balance read next is then the one the debit in bookHandover works on.
    if (!p.run(QStringLiteral("UPDATE YGZL_YuanGongJibenXinXi_SJB SET YG_YeWuJinE=YG_YeWuJinE WHERE YG_YuanGongID=?"),
               {key}))
        return std::nullopt;
    QSqlQuery query(p.database());
    query.prepare(QStringLiteral("SELECT YG_YeWuJinE FROM YGZL_YuanGongJibenXinXi_SJB WHERE YG_YuanGongID=?"));
    query.addBindValue(key);
    if (!query.exec()) {
        // The SELECT failure is handed to the posting with p.fail, so the posting ends as failed
        // rather than refused.
        p.fail(query.lastError());
        return std::nullopt;
    }
    // A missing giver is refused by the debit that follows.
    return query.next() ? Money::fromSql(query.value(0)).value_or(Money()) : Money();
}

QVariant sqlAmount(const std::optional<Money> &amount)
{
    // A missing amount binds as a null QVariant, which stores NULL. A present one is bound as the
    // text of Money::toString.
    return amount ? QVariant(amount->toString()) : QVariant();
}

bool recordCount(Posting &p, const Handover &h, const QString &number, Money expected)
{
    // Counted minus expected: a count of 290.00 against books of 300.00 gives -10.00. Without a
    // count, both the counted amount and the difference are stored as NULL.
    const std::optional<Money> difference =
        h.counted ? std::optional<Money>(*h.counted - expected) : std::nullopt;
    return p
        .run(QStringLiteral("INSERT INTO YGZL_JiaoBanDianChao_SJB(DC_DanHao,DC_JiaoBanYuanGongID,DC_JieBanYuanGongID,"
                            "DC_ZhangMianJinE,DC_ShiDianJinE,DC_ChaE,DC_JiaoJieJinE,DC_ShiJian,DC_RiQi) "
                            "VALUES(?,?,?,?,?,?,?,?,?)"),
             {number, h.operatorId.trimmed(), h.receiverId.trimmed(), expected.toString(), sqlAmount(h.counted),
              sqlAmount(difference), h.amount.toString(), TextFormats::now(), TextFormats::today()})
        .has_value();
}

} // namespace

// The amount check repeats the window's, so a caller that skips it still books nothing.
PostingOutcome bookCash(const QSqlDatabase &db, const CashEntry &e)
{
    if (e.amount <= Money())
        return refusedPosting(QStringLiteral("金额不能为空或0"));
    const bool income = e.kind == Income;
    // Tells a refusal by SW_XiuGaiCaoZuoYuanJinE apart from other failures. When it refuses, the
    // && chain skips the journal rows and the operation record.
    bool balanceRefused = false;
    const PostingOutcome outcome = DocumentNumbers::postKeeping(db, QStringLiteral("XJ"), e.shownNumber,
                                                                [&](Posting &p, const QString &number) {
        balanceRefused = !TGGShiWu::SW_XiuGaiCaoZuoYuanJinE(p, e.kind, e.operatorId, e.amount);
        return !balanceRefused
               && TGGShiWu::SW_YuanGongLiuShui(p, employeeRow(number, e.kind, e.operatorId, e.name, e.amount, e.summary))
               && TGGShiWu::SW_GongSiLiuShui(p, companyRow(number, e.kind, e.name, QString(), e.amount, Cash, e.summary))
               && TGGShiWu::SW_CaoZuoJiLu(p, QStringLiteral("收支管理"), income ? QStringLiteral("现金收入") : QStringLiteral("现金支出"),
                                          income ? QStringLiteral("收入成功") : QStringLiteral("支出成功"),
                                          QStringLiteral("单号：") + number);
    });
    // The balance routine has shown its own message.
    return balanceRefused ? PostingOutcome::stopped() : outcome;
}

QStringList transferKinds()
{
    // The order carries meaning. Indices 0 and 1 are compared directly elsewhere, the four middle
    // kinds name the company account money goes into, and the last four end in the suffix
    // isTransferOut tests.
    static const QStringList kinds = {
        QStringLiteral("操作员转员工"),         QStringLiteral("员工转操作员"),
        QStringLiteral("操作员转公司现金账户"), QStringLiteral("操作员转公司银联账户"),
        QStringLiteral("操作员转公司微信账户"), QStringLiteral("操作员转公司支付宝账户"),
        QStringLiteral("公司现金账户业务转出"), QStringLiteral("公司银联账户业务转出"),
        QStringLiteral("公司微信账户业务转出"), QStringLiteral("公司支付宝账户业务转出"),
    };
    return kinds;
}

bool isEmployeeTransfer(const QString &kind)
{
    return kind == transferKinds().at(0) || kind == transferKinds().at(1);
}

bool isTransferOut(const QString &kind)
{
    // Only the suffix is tested, so any kind ending in it counts as a transfer out.
    return kind.endsWith(QStringLiteral("业务转出"));
}

QString transferAccount(const QString &kind)
{
    if (isEmployeeTransfer(kind))
        return {};
    // The first account whose company-prefixed name appears in the kind wins. For example,
    // "操作员转公司微信账户" contains "公司微信", so it gives "微信".
    for (const QString &account : {QStringLiteral("现金"), QStringLiteral("银联"), QStringLiteral("微信"), QStringLiteral("支付宝")}) {
        if (kind.contains(QStringLiteral("公司") + account))
            return account;
    }
    return {};
}

std::optional<QString> transferRefusal(const QSqlDatabase &db, const Transfer &t)
{
    // The operator's row is read first, then the other side; the amount is
    // compared with the side the money leaves.
    const QList<Side> reads = isTransferOut(t.kind) ? QList<Side>{companySide(t)}
                              : isEmployeeTransfer(t.kind) ? QList<Side>{operatorSide(t), employeeSide(t)}
                                                           : QList<Side>{operatorSide(t), companySide(t)};
    // Only the employee-to-operator kind reads its source second. For a transfer out, reads has
    // one entry, so index 0 is the company account.
    const int source = t.kind == transferKinds().at(1) ? 1 : 0;
    Money sourceBalance;
    for (int i = 0; i < reads.size(); ++i) {
        const auto balance = balanceOf(db, reads.at(i));
        if (!balance)
            return QStringLiteral("转账失败");
        // A missing row returns its own message at once, before the amount is compared and before
        // any later side is read.
        if (!*balance)
            return reads.at(i).refusals.missing;
        if (i == source)
            sourceBalance = **balance;
    }
    // An amount equal to the balance passes. For example, with the operator holding 50.00, a
    // transfer of 80.00 into a company account gets the operator's notEnough message.
    if (t.amount > sourceBalance)
        return reads.at(source).refusals.notEnough;
    return std::nullopt;
}

PostingOutcome bookTransfer(const QSqlDatabase &db, const Transfer &t)
{
    if (t.amount <= Money())
        return refusedPosting(QStringLiteral("请输入金额"));
    const std::pair<Side, std::optional<Side>> sides = transferSides(t);
    const Side &from = sides.first;
    const std::optional<Side> &to = sides.second;
    return DocumentNumbers::postKeeping(db, QStringLiteral("ZZ"), t.shownNumber, [&](Posting &p, const QString &number) {
        // The debit comes first, so a refused debit credits nothing. The credit is skipped only
        // when the money leaves the system.
        return Balances::debit(p, from.account, from.key, t.amount, from.refusals)
               && (!to || Balances::credit(p, to->account, to->key, t.amount, to->refusals.missing))
               && transferJournals(p, t, number)
               && TGGShiWu::SW_CaoZuoJiLu(p, QStringLiteral("业务转账管理"), t.kind, QStringLiteral("转账成功"),
                                          QStringLiteral("单号：") + number + t.reason);
    });
}

std::optional<QString> handoverRefusal(const QSqlDatabase &db, const Handover &h)
{
    // Both balances are read before any check. If either read fails, the generic message is
    // returned ahead of the missing or short messages.
    const auto handing = employeeCash(db, h.operatorId);
    const auto receiving = employeeCash(db, h.receiverId);
    if (!handing || !receiving)
        return QStringLiteral("员工交班失败");
    if (!*handing)
        return HandingMissing;
    if (!*receiving)
        return ReceiverMissing;
    // An amount equal to the giver's cash passes.
    if (h.amount > **handing)
        return HandingShort;
    return std::nullopt;
}

PostingOutcome bookHandover(const QSqlDatabase &db, const Handover &h)
{
    // Unlike cash and transfers, zero is allowed here, so a shift can be handed over without cash.
    if (h.amount < Money())
        return refusedPosting(QStringLiteral("请输入交接金额"));
    const QString item = QStringLiteral("员工交班");
    return DocumentNumbers::postKeeping(db, QStringLiteral("JB"), h.shownNumber, [&](Posting &p, const QString &number) {
        const std::optional<Money> expected = lockedCash(p, h.operatorId);
        // The locked read and the count record come before the debit, so the count sits beside the
        // balance before the handover. For example, with 300.00 on the books, 290.00 counted and
        // 300.00 handed, the record stores 300.00, 290.00 and -10.00, and then 300.00 is debited.
        return expected && recordCount(p, h, number, *expected)
               && Balances::debit(p, Balances::EmployeeCash, h.operatorId, h.amount, {HandingShort, HandingMissing})
               && Balances::credit(p, Balances::EmployeeCash, h.receiverId, h.amount, ReceiverMissing)
               && TGGShiWu::SW_YuanGongLiuShui(p, employeeRow(number, Expense, h.operatorId, item, h.amount, h.remark))
               && TGGShiWu::SW_YuanGongLiuShui(p, employeeRow(number, Income, h.receiverId, item, h.amount, h.remark))
               && TGGShiWu::SW_CaoZuoJiLu(p, QStringLiteral("员工交班管理"), item, QStringLiteral("交班成功"),
                                          QStringLiteral("单号：") + number + QStringLiteral("          员工： ")
                                              + h.operatorName + QStringLiteral(" 交班给员工： ") + h.receiverName);
    });
}

std::optional<std::optional<Money>> employeeCash(const QSqlDatabase &db, const QString &employeeId)
{
    // The refusals stay empty because this Side is only read.
    return balanceOf(db, {Balances::EmployeeCash, employeeId, {}});
}

} // namespace AccountPostings
