/*
 * Parks a till's sale in the shared database and later gives it back. hold() writes a header row,
 * one row per line and an operation-log entry inside one Posting, and list() reads the headers
 * only. claim() and remove() delete the header first, so only one till can take a given sale. The
 * line writer and the line reader share the column order of XSYW_GuaDanXiangXi_SJB. Every write
 * goes through the Posting, and outcomeOf() turns its committed, failed or rolled-back state into
 * the returned PostingOutcome.
 */
#include "held_sales.h"

#include "app_settings.h"
#include "database.h"
#include "messages.h"
#include "shared_routines.h"
#include "text_formats.h"

#include <QSqlQuery>
#include <QUuid>

namespace HeldSales {

namespace {

const QString Area = QStringLiteral("产品销售管理");
const QString Gone = QStringLiteral("该挂单已被其他收银台取出");

// Log text for an operation: the member number, or 无 when there is none, then the line count and
// the payable.
QString describe(const HeldSale &sale)
{
    return QStringLiteral("会员：%1，行数：%2，金额：%3")
        .arg(sale.memberNumber.isEmpty() ? QStringLiteral("无") : sale.memberNumber)
        .arg(sale.lineCount)
        .arg(sale.payable.toString());
}

// A key no other till makes: the moment first, so that keys sort as holds do.
QString newKey()
{
    // Built as GD, then the local time down to milliseconds (17 digits), then the first 12 hex
    // digits of a fresh brace-less UUID, 31 characters in all; the fixed-width time part makes
    // string order follow hold order.
    return QStringLiteral("GD") + TextFormats::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"))
           + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

bool writeHeader(Posting &p, const HeldSale &s)
{
    // The header carries lineCount and payable, so list() can show them without reading any line.
    return p.run(QStringLiteral("INSERT INTO XSYW_GuaDan_SJB(GD_BianHao,GD_ShouYinTai,GD_CaoZuoYuanID,GD_CaoZuoYuan,"
                                "GD_HuiYuanBianHao,GD_HuiYuanMingCheng,GD_ShuoMing,GD_HangShu,GD_YingFuJinE,GD_ShiJian) "
                                "VALUES(?,?,?,?,?,?,?,?,?,?)"),
                 {s.key, s.till, s.operatorId, s.operatorName, s.memberNumber, s.memberName, s.memo, s.lineCount,
                  s.payable.toString(), TextFormats::dateTimeText(s.time)})
        .has_value();
}

bool writeLines(Posting &p, const HeldSale &s)
{
    // Stops at the first insert that fails and leaves the remaining lines unwritten; the stored
    // total is line.amount(), which lineFrom() reads back only for labelled lines.
    for (const Till::Line &line : s.lines) {
        if (!p.run(QStringLiteral("INSERT INTO XSYW_GuaDanXiangXi_SJB(GX_BianHao,GX_ChanPinBianHao,GX_MingCheng,"
                                  "GX_ShuLiang,GX_KeZhong,GX_TiaoMa,GX_DanJia,GX_SheKou,GX_HeJi) VALUES(?,?,?,?,?,?,?,?,?)"),
                   {s.key, line.code, line.name, line.quantity.toString(), line.grams, line.label,
                    line.price.toString(), line.discount.toString(), line.amount().toString()}))
            return false;
    }
    return true;
}

Money money(const QVariant &value)
{
    // A NULL or unparsable column becomes a default Money instead of failing the whole read.
    return Money::fromSql(value).value_or(Money());
}

// A label's amount is the line's own; every other line is priced again on recall.
Till::Line lineFrom(const QSqlQuery &q)
{
    Till::Line line;
    // Column numbers follow the SELECT in readLines(); reordering either one breaks the other.
    line.code = q.value(0).toString();
    line.name = q.value(1).toString();
    line.quantity = money(q.value(2));
    line.grams = q.value(3).toInt();
    line.label = q.value(4).toString();
    line.price = money(q.value(5));
    line.discount = money(q.value(6));
    // Only a labelled line keeps the stored total as its fixed amount; column 7 is ignored for
    // every other line.
    if (!line.label.isEmpty())
        line.fixedAmount = money(q.value(7));
    return line;
}

std::optional<QList<Till::Line>> readLines(Posting &p, const QString &key)
{
    // Read through the claim's own Posting, after its header was already deleted in the same
    // posting.
    QSqlQuery *q = Sql::prepared(p.database(),
                                 QStringLiteral("SELECT GX_ChanPinBianHao,GX_MingCheng,GX_ShuLiang,GX_KeZhong,GX_TiaoMa,"
                                                "GX_DanJia,GX_SheKou,GX_HeJi FROM XSYW_GuaDanXiangXi_SJB "
                                                "WHERE GX_BianHao=? ORDER BY GX_ID"));
    if (!Sql::run(q, {key})) {
        // The query error goes to the Posting, so its error() carries it into the failed outcome.
        p.fail(q ? q->lastError() : QSqlError());
        return std::nullopt;
    }
    QList<Till::Line> lines;
    while (q->next())
        lines << lineFrom(*q);
    q->finish();
    return lines;
}

// Deletes the header, which must still be there; false with the posting
// rolled back and the message shown when another till took it first.
bool takeHeader(Posting &p, const QString &key)
{
    const std::optional<int> deleted = p.run(QStringLiteral("DELETE FROM XSYW_GuaDan_SJB WHERE GD_BianHao=?"), {key});
    if (!deleted)
        return false;
    // Exactly one deleted row means this till took the header; zero means another till deleted it
    // first.
    if (*deleted == 1)
        return true;
    // After this rollback the posting is neither open nor failed, which outcomeOf() reports as
    // stopped.
    p.rollback();
    Messages::warning(Gone);
    return false;
}

bool deleteLines(Posting &p, const QString &key)
{
    return p.run(QStringLiteral("DELETE FROM XSYW_GuaDanXiangXi_SJB WHERE GX_BianHao=?"), {key}).has_value();
}

PostingOutcome outcomeOf(Posting &p, const QString &key)
{
    // A posting closed without failing was rolled back on purpose by takeHeader(), so nothing is
    // committed and the caller gets stopped; otherwise the commit decides between committed with
    // the key and failed.
    if (!p.isOpen() && !p.hasFailed())
        return PostingOutcome::stopped();
    return p.commit() ? PostingOutcome::committed(key) : PostingOutcome::failed(p.error());
}

} // namespace

HeldSale fromDocument(const Till::Document &document)
{
    HeldSale sale;
    sale.till = AppSettings::tillName();
    sale.operatorId = document.operatorId;
    sale.operatorName = document.operatorName;
    // Trimmed so that a member number of only spaces counts as no member.
    sale.memberNumber = document.memberNumber.trimmed();
    sale.memberName = document.memberName;
    sale.memo = document.memo;
    sale.lines = document.lines;
    // The count and the payable are fixed at the moment of holding and stored in the header for
    // the list.
    sale.lineCount = int(document.lines.size());
    sale.payable = document.totals().payable;
    return sale;
}

PostingOutcome hold(const QSqlDatabase &db, const HeldSale &sale)
{
    // Works on a copy, so the caller's sale is untouched; any key or time it carried is replaced
    // here.
    HeldSale s = sale;
    s.key = newKey();
    s.time = TextFormats::currentDateTime();
    Posting p(db);
    const bool ok = writeHeader(p, s) && writeLines(p, s)
                    && TGGShiWu::SW_CaoZuoJiLu(p, Area, QStringLiteral("挂单"), QStringLiteral("挂单成功"), describe(s));
    // A failing step skips the rest, and nothing is committed.
    if (!ok)
        return PostingOutcome::failed(p.error());
    return outcomeOf(p, s.key);
}

std::optional<QList<HeldSale>> list(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    // Equal times fall back to the key, which starts with the hold's time to the millisecond, so
    // the newest sale still comes first.
    if (!Sql::exec(q, QStringLiteral("SELECT GD_BianHao,GD_ShouYinTai,GD_CaoZuoYuanID,GD_CaoZuoYuan,GD_HuiYuanBianHao,"
                                     "GD_HuiYuanMingCheng,GD_ShuoMing,GD_HangShu,GD_YingFuJinE,GD_ShiJian "
                                     "FROM XSYW_GuaDan_SJB ORDER BY GD_ShiJian DESC, GD_BianHao DESC")))
        return std::nullopt;
    QList<HeldSale> sales;
    while (q.next()) {
        HeldSale s;
        s.key = q.value(0).toString();
        s.till = q.value(1).toString();
        s.operatorId = q.value(2).toString();
        s.operatorName = q.value(3).toString();
        s.memberNumber = q.value(4).toString();
        s.memberName = q.value(5).toString();
        s.memo = q.value(6).toString();
        s.lineCount = q.value(7).toInt();
        s.payable = money(q.value(8));
        // Parsed with a fixed pattern; stored text in any other shape gives an invalid QDateTime.
        s.time = QDateTime::fromString(q.value(9).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        sales << s;
    }
    return sales;
}

Claim claim(const QSqlDatabase &db, const HeldSale &listed)
{
    // Starts as failed and holding the listed header, so every early return still hands back the
    // sale that was asked for.
    Claim result{PostingOutcome::failed({}), listed};
    Posting p(db);
    if (!takeHeader(p, listed.key)) {
        // Either the gone case (stopped, empty key) or a delete that failed.
        result.outcome = outcomeOf(p, {});
        return result;
    }
    const std::optional<QList<Till::Line>> lines = readLines(p, listed.key);
    if (!lines || !deleteLines(p, listed.key)
        || !TGGShiWu::SW_CaoZuoJiLu(p, Area, QStringLiteral("取单"), QStringLiteral("取单成功"), describe(listed))) {
        result.outcome = PostingOutcome::failed(p.error());
        return result;
    }
    // Lines are filled only here, after every step in the posting has succeeded.
    result.sale.lines = *lines;
    result.outcome = outcomeOf(p, listed.key);
    return result;
}

PostingOutcome remove(const QSqlDatabase &db, const HeldSale &listed)
{
    Posting p(db);
    if (!takeHeader(p, listed.key))
        return outcomeOf(p, {});
    // Same order as claim(): the header goes first, so a till that lost the header deletes nothing
    // else.
    if (!deleteLines(p, listed.key)
        || !TGGShiWu::SW_CaoZuoJiLu(p, Area, QStringLiteral("删除挂单"), QStringLiteral("删除成功"), describe(listed)))
        return PostingOutcome::failed(p.error());
    return outcomeOf(p, listed.key);
}

} // namespace HeldSales
