/*
 * Defines a nine-step cycle of postings indexed by place, where place % 9 picks the kind and the
 * number is the kind's prefix plus the zero-padded place. post sends each place through the
 * engine's posting modules, and apply models the same posting's effect on a LedgerSnapshot.
 * rowsUnderNumber gives the rows each kind must write, and rowsByNumber reads the rows the tables
 * actually hold, grouped by number. stockShop must run first, so that the amounts here never
 * exceed the cash, balance or stock on hand. The amounts in postKind and apply must be kept in
 * step by hand.
 */
#include "posting_cycle.h"

#include "account_postings.h"
#include "member_money.h"
#include "money_literal.h"
#include "shop_fixture.h"
#include "stock_documents.h"
#include "till_posting.h"

#include <QSqlQuery>

namespace PostingCycle {

namespace {

const QString Colleague = QStringLiteral("YG003");
const QString ColleagueName = QStringLiteral("张三");
const QString Member = QStringLiteral("QH000001");
const QString MemberName = QStringLiteral("王小丫");
const QString Sold = QStringLiteral("P01");       // sold and returned
const QString Counted = QStringLiteral("P02");    // stocked in and counted
// A table outside LedgerTables, named here for both rowsUnderNumber and rowsByNumber.
const QString Handovers = QStringLiteral("YGZL_JiaoBanDianChao_SJB");

// Must equal the number of Kind values, since kindAt casts place % KindCount straight to Kind.
constexpr int KindCount = 9;
// Also sets the SUBSTR length that rowsByNumber uses to cut numbers out of the log text.
constexpr int NumberDigits = 14;

// placeOf drops exactly two characters, so only numbers whose prefix is two characters long map
// back to a place.
QString prefix(Kind kind)
{
    switch (kind) {
    case Kind::Sale: return Till::SalePrefix;
    case Kind::Return: return Till::ReturnPrefix;
    case Kind::TopUp: return MemberMoney::TopUpPrefix;
    case Kind::Withdrawal: return MemberMoney::WithdrawalPrefix;
    case Kind::Cash: return QStringLiteral("XJ");
    case Kind::Transfer: return QStringLiteral("ZZ");
    case Kind::Handover: return QStringLiteral("JB");
    case Kind::StockIn: return StockDocuments::StockInPrefix;
    case Kind::Stocktake: return StockDocuments::StocktakePrefix;
    }
    return {};
}

// A stocktake sets the stock; the count changes along the cycle so that every
// stocktake shows in the books.
Quantity countAt(qint64 place)
{
    // Place 8 gives (500 + 8) * 100 cents, or 508; stocktakes are 9 places apart, and 9 is never a
    // multiple of 97, so consecutive stocktakes always set different counts.
    return Money::fromCents((500 + place % 97) * 100);
}

// Shared by sale and return so that both carry the same member and operator that apply credits.
Till::Document tillDocument(Till::Direction direction, const QString &number)
{
    Till::Document document;
    document.direction = direction;
    document.shownNumber = number;
    document.memberNumber = Member;
    document.memberName = MemberName;
    document.operatorId = Operator;
    document.operatorName = OperatorName;
    return document;
}

PostingOutcome postKind(const QSqlDatabase &db, Kind kind, const QString &number, qint64 place)
{
    using namespace AccountPostings;
    using namespace MemberMoney;
    switch (kind) {
    case Kind::Sale: {
        Till::Document sale = tillDocument(Till::Direction::Sale, number);
        // These amounts must match what apply books for a sale: 5.00 in the operator's cash and
        // the stock of Sold down by 2.
        sale.lines = {{Sold, QStringLiteral("奶瓶"), {}, {}, 2_yuan, 3_yuan, 1_yuan}};
        return Till::post(db, sale);
    }
    case Kind::Return: {
        Till::Document giveBack = tillDocument(Till::Direction::Return, number);
        giveBack.lines = {{Sold, QStringLiteral("奶瓶"), {}, {}, 1_yuan, 3_yuan, {}}};
        // The refund of 3.00 must match the cash and points that apply takes back for a return.
        giveBack.refund = 3_yuan;
        return Till::post(db, giveBack);
    }
    case Kind::TopUp:
        return postTopUp(db, {.memberNumber = Member, .memberName = MemberName, .amount = 10_yuan, .bonus = 2_yuan,
                              .payment = Payment::WeChat, .operatorId = Operator, .operatorName = OperatorName,
                              .shownNumber = number});
    case Kind::Withdrawal:
        return postWithdrawal(db, {.memberNumber = Member, .memberName = MemberName, .amount = 4_yuan,
                                   .operatorId = Operator, .operatorName = OperatorName, .shownNumber = number});
    case Kind::Cash:
        return bookCash(db, {.kind = QStringLiteral("收入"), .operatorId = Operator, .name = QStringLiteral("废品收入"),
                             .amount = 2_yuan, .shownNumber = number});
    case Kind::Transfer:
        // apply books this transfer into the company account 现金, so changing the index also means
        // changing apply.
        return bookTransfer(db, {.kind = transferKinds().at(2), .operatorId = Operator, .operatorName = OperatorName,
                                 .amount = 3_yuan, .shownNumber = number});
    case Kind::Handover:
        return bookHandover(db, {.operatorId = Operator, .operatorName = OperatorName, .receiverId = Colleague,
                                 .receiverName = ColleagueName, .amount = 1_yuan, .shownNumber = number});
    case Kind::StockIn:
        return StockDocuments::postStockIn(
            db, {.shownNumber = number, .lines = {{Counted, QStringLiteral("湿巾"), 3_yuan, 2_yuan, {}}}});
    case Kind::Stocktake:
        return StockDocuments::postStocktake(
            db, {.shownNumber = number, .lines = {{Counted, QStringLiteral("湿巾"), countAt(place), 2_yuan, {}}}});
    }
    // Reached only for a value outside the enum.
    return PostingOutcome::failed(QStringLiteral("no such kind"));
}

// Only tables the snapshot already tracks get counts added; rows for any other table are ignored.
void addRows(LedgerSnapshot &books, const RowCounts &rows)
{
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        if (books.rows.contains(it.key()))
            books.rows[it.key()] += it.value();
    }
}

} // namespace

void stockShop(const ShopFixture &fixture)
{
    const QString employee = "INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_YeWuJinE) VALUES(?,?,?)";
    // Each employee starts with 100000, well above what the cycle moves.
    fixture.exec(employee, {Operator, OperatorName, "100000"});
    fixture.exec(employee, {Colleague, ColleagueName, "100000"});
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_DangQianYuCun,KH_XiaoFeiZongE,"
                 "KH_DangQianJiFen,KH_ZongJiFen) VALUES(?,?,?,?,?,?)",
                 {Member, MemberName, "100000", "0", "100000", "100000"});
    const QString product = "INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_XiaoShouJia,"
                            "CP_ShuLiang) VALUES(?,?,?,?)";
    fixture.exec(product, {Sold, "奶瓶", "3", "100000"});
    // Counted starts at 500 units.
    fixture.exec(product, {Counted, "湿巾", "2", "500"});
}

Kind kindAt(qint64 place)
{
    // For example, place 13 gives 13 % 9 = 4, which is Cash.
    return static_cast<Kind>(place % KindCount);
}

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Sale: return QStringLiteral("sale");
    case Kind::Return: return QStringLiteral("return");
    case Kind::TopUp: return QStringLiteral("top-up");
    case Kind::Withdrawal: return QStringLiteral("withdrawal");
    case Kind::Cash: return QStringLiteral("cash");
    case Kind::Transfer: return QStringLiteral("transfer");
    case Kind::Handover: return QStringLiteral("handover");
    case Kind::StockIn: return QStringLiteral("stock-in");
    case Kind::Stocktake: return QStringLiteral("stocktake");
    }
    return {};
}

QString numberAt(qint64 place)
{
    // Place 13 gives "XJ" plus 00000000000013.
    return prefix(kindAt(place)) + QStringLiteral("%1").arg(place, NumberDigits, 10, QLatin1Char('0'));
}

std::optional<qint64> placeOf(const QString &number)
{
    bool ok = false;
    // "XJ00000000000014" parses to 14, but numberAt(14) is the Transfer number "ZZ00000000000014",
    // so the round trip rejects it.
    const qint64 place = number.mid(2).toLongLong(&ok);
    if (!ok || place < 0 || numberAt(place) != number)
        return std::nullopt;
    return place;
}

PostingOutcome post(const QSqlDatabase &db, qint64 place)
{
    const QString number = numberAt(place);
    const PostingOutcome outcome = postKind(db, kindAt(place), number, place);
    // A commit under a number the engine chose itself counts as a failure; outcomes that did not
    // commit pass through unchanged.
    if (outcome.isCommitted() && outcome.number != number)
        return PostingOutcome::failed(QStringLiteral("committed under %1 instead of %2").arg(outcome.number, number));
    return outcome;
}

// Adds the kind's row counts first, then the balance, point and stock changes matching postKind's
// amounts.
void apply(LedgerSnapshot &books, qint64 place)
{
    const Kind kind = kindAt(place);
    addRows(books, rowsUnderNumber(kind));
    switch (kind) {
    case Kind::Sale:   // 2 × 3.00 − 1.00 in cash, points for the member
        books.employeeCash[Operator] += 5_yuan;
        books.memberPoints[Member] += 5_yuan;
        books.memberTotalPoints[Member] += 5_yuan;
        books.stock[Sold] -= 2_yuan;
        return;
    case Kind::Return:   // 3.00 paid back from the till, the points go with it
        // Only the current points fall; the total points stay as they were.
        books.employeeCash[Operator] -= 3_yuan;
        books.memberPoints[Member] -= 3_yuan;
        books.stock[Sold] += 1_yuan;
        return;
    case Kind::TopUp:   // 10.00 by WeChat and 2.00 given on top
        // The 2.00 bonus counts toward balance, spending and both point totals, making 12.00 each,
        // while the company account receives only the 10.00 paid.
        books.companyAccount[QStringLiteral("微信")] += 10_yuan;
        books.memberBalance[Member] += 12_yuan;
        books.memberSpent[Member] += 12_yuan;
        books.memberPoints[Member] += 12_yuan;
        books.memberTotalPoints[Member] += 12_yuan;
        return;
    case Kind::Withdrawal:   // 4.00 paid out in cash
        books.employeeCash[Operator] -= 4_yuan;
        books.memberBalance[Member] -= 4_yuan;
        books.memberPoints[Member] -= 4_yuan;
        return;
    case Kind::Cash:
        books.employeeCash[Operator] += 2_yuan;
        return;
    case Kind::Transfer:   // into the company's cash account
        books.employeeCash[Operator] -= 3_yuan;
        books.companyAccount[QStringLiteral("现金")] += 3_yuan;
        return;
    case Kind::Handover:
        books.employeeCash[Operator] -= 1_yuan;
        books.employeeCash[Colleague] += 1_yuan;
        return;
    case Kind::StockIn:
        books.stock[Counted] += 3_yuan;
        return;
    case Kind::Stocktake:
        // A stocktake sets the stock outright rather than adding to it, so places must be applied
        // in order.
        books.stock[Counted] = countAt(place);
        return;
    }
}

// checkAfterStop compares each committed number's rows with these counts to catch partly written
// postings.
RowCounts rowsUnderNumber(Kind kind)
{
    using namespace LedgerTables;
    switch (kind) {
    case Kind::Sale:
    case Kind::Return:
        return {{Documents, 1}, {DocumentLines, 1}, {Statistics, 1}, {EmployeeJournal, 1}, {CompanyJournal, 1},
                {OperationLog, 1}};
    case Kind::TopUp:
    case Kind::Withdrawal:
        return {{Documents, 1}, {EmployeeJournal, 1}, {CompanyJournal, 1}, {OperationLog, 1}};
    case Kind::Cash:
    case Kind::Transfer:
        return {{EmployeeJournal, 1}, {CompanyJournal, 1}, {OperationLog, 1}};
    case Kind::Handover:   // the giver's and the receiver's journal rows
        return {{Handovers, 1}, {EmployeeJournal, 2}, {OperationLog, 1}};
    case Kind::StockIn:
        return {{Documents, 1}, {DocumentLines, 1}, {Statistics, 1}, {OperationLog, 1}};
    case Kind::Stocktake:
        return {{Documents, 1}, {DocumentLines, 1}, {OperationLog, 1}};
    }
    return {};
}

// One grouped query per table, keyed by number and then by table; the first failed query gives
// nothing for the whole read.
std::optional<QMap<QString, RowCounts>> rowsByNumber(const QSqlDatabase &db)
{
    using namespace LedgerTables;
    // The log keeps the number in its text, after "单号：".
    const QList<std::pair<QString, QString>> numbered = {
        {Documents, "BD_DanHao"},         {DocumentLines, "XX_DanHao"}, {Statistics, "TJ_DanHao"},
        {EmployeeJournal, "SH_DanHao"},   {CompanyJournal, "LS_DanHao"}, {Handovers, "DC_DanHao"},
        {OperationLog, QStringLiteral("SUBSTR(JL_ShuoMing,4,%1)").arg(2 + NumberDigits)},
    };
    QMap<QString, RowCounts> rows;
    for (const auto &[table, number] : numbered) {
        // Log rows whose text does not begin with 单号： are skipped; the number starts at character
        // 4, after those three characters, and spans 2 + 14 = 16 characters.
        const QString only = table == OperationLog ? QStringLiteral("JL_ShuoMing LIKE '单号：%'")
                                                   : number + QStringLiteral(" IS NOT NULL");
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT %1,COUNT(*) FROM %2 WHERE %3 GROUP BY %1").arg(number, table, only)))
            return std::nullopt;
        while (query.next())
            rows[query.value(0).toString()][table] = query.value(1).toLongLong();
    }
    return rows;
}

} // namespace PostingCycle
