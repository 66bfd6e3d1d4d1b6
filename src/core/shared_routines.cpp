/*
 * Holds the routines all windows share: coded message boxes, permission checks, the operation log,
 * printing through a registered callback, and the posting steps for member, operator, company and
 * stock figures. A caller opens a Posting and calls the steps in order. Each balance step first
 * refuses silently if an earlier step failed; on its own failure it rolls back and warns. The
 * row-inserting steps only return false. Amounts are added to the stored value in SQL rather than
 * written as a value read earlier.
 */
#include "shared_routines.h"

#include "app_settings.h"
#include "database.h"
#include "messages.h"
#include "money.h"
#include "posting.h"
#include "session.h"
#include "text_formats.h"

#include <QSqlError>
#include <QSqlQuery>

#include <array>
#include <optional>

namespace {

// This employee number skips both permission checks. It is compared with the stored ID as it
// stands, untrimmed.
const QString Administrator = QStringLiteral("YG001");
// The one company row whose account columns SW_XiuGaiGongSiZhangHuJinE changes and whose existence
// it checks.
const QString CompanyId = QStringLiteral("GS001");

// Fields are UTF-16 literals, which lets the table below be constexpr.
struct CodeMessage
{
    const char16_t *code;
    const char16_t *title;
    Messages::Icon icon;
    const char16_t *text;
};

// Codes not listed, "#007" among them, have no entry: messageText returns an empty text and
// SW_TiShi shows nothing.
constexpr std::array<CodeMessage, 9> codeMessages{{
    {u"#001", u"您好", Messages::Icon::Warning, u"数据连接失败，请与系统供应商联系。"},
    {u"#002", u"您好", Messages::Icon::Warning, u"您没有当前权限，请与管理员联系"},
    {u"#003", u"您好", Messages::Icon::Information, u"数据添加成功"},
    {u"#004", u"您好", Messages::Icon::Warning, u"数据添加失败"},
    {u"#005", u"您好", Messages::Icon::Warning, u"数据查询失败。"},
    {u"#006", u"您好", Messages::Icon::Warning, u"数据连接失败，系统将自动关闭本窗口"},
    {u"#008", u"提示", Messages::Icon::Warning, u"打印失败"},
    {u"#009", u"错误", Messages::Icon::Warning, u"数据处理失败"},
    {u"#010", u"您好", Messages::Icon::Information, u"该功能暂未开放，请与系统供应商联系。"},
}};

// The returned pointer points into the static table, so it stays valid.
const CodeMessage *findCode(const QString &code)
{
    for (const CodeMessage &message : codeMessages) {
        if (code == QStringView(message.code))
            return &message;
    }
    return nullptr;
}

// "#001" and "#010" name the vendor's contact, which a shop may set.
QString contactSuffix()
{
    // A blank setting adds nothing; otherwise the contact goes on its own line.
    const QString contact = AppSettings::value(QStringLiteral("Vendor/Contact")).toString().trimmed();
    return contact.isEmpty() ? QString() : QLatin1Char('\n') + contact;
}

std::function<bool(const PrintRequest &)> &printHandler()
{
    // It stays empty until setPrintHandler stores a callback.
    static std::function<bool(const PrintRequest &)> handler;
    return handler;
}

QSqlDatabase shop()
{
    // The shop connection, used by routines that run outside a caller's Posting.
    return TTData::instance().Adata();
}

bool rowExists(const QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    QSqlQuery *query = Sql::prepared(db, statement);
    // A query that failed to run counts as no row. finish() ends the result once its first row has
    // decided the answer.
    const bool found = Sql::run(query, values) && query->next();
    if (query)
        query->finish();
    return found;
}

// A column and its bound value; an amount left empty is NULL.
struct Column
{
    const char *name;
    QVariant value;
};

QVariant amount(const std::optional<Money> &value)
{
    // Amounts are bound as text; an absent amount binds a null QVariant, stored as NULL.
    return value ? QVariant(value->toString()) : QVariant();
}

// Columns a, b and c give "INSERT INTO t(a,b,c) VALUES(?,?,?)", with the values bound in the same
// order. Table and column names are spliced into the text, so they come only from constants in
// this file.
bool insertRow(Posting &posting, const QString &table, std::initializer_list<Column> columns)
{
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (const Column &column : columns) {
        names << QLatin1String(column.name);
        marks << QStringLiteral("?");
        values << column.value;
    }
    const QString statement = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                                  .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    return posting.run(statement, values).has_value();
}

// Once an earlier step failed, the caller reports that failure: a balance
// routine then refuses without a message of its own.
bool failedBefore(Posting &posting)
{
    if (!posting.hasFailed())
        return false;
    posting.rollback();
    return true;
}

// Rolls back before warning and always returns false, so a caller can end with return
// failBalance(...).
bool failBalance(Posting &posting, const QString &message)
{
    posting.rollback();
    Messages::warning(message);
    return false;
}

// Signed delta of a "收入"/"支出" pair; nothing for any other kind.
std::optional<Money> signedAmount(const QString &kind, Money amount)
{
    // "支出" with 5.00 gives -5.00.
    if (kind == u"收入")
        return amount;
    if (kind == u"支出")
        return -amount;
    return std::nullopt;
}

// Which arguments each member mode adds to or takes from which column.
enum class Source { Points, Money, Uses };

// Names the column to change, which argument supplies the amount, and +1 or -1 to add or take it.
struct MemberChange
{
    const char *column;
    Source source;
    int sign;
};

std::vector<MemberChange> memberChanges(const QString &mode)
{
    static const char *current = "KH_DangQianJiFen";
    static const char *total = "KH_ZongJiFen";
    static const char *balance = "KH_DangQianYuCun";
    static const char *spent = "KH_XiaoFeiZongE";
    static const char *uses = "KH_ShengYuCiShu";
    static const char *usesTotal = "KH_CiShuZongShu";
    // A mode is accepted only when written exactly as its number. "03" and "3a" fail the round
    // trip and give no changes; "0" passes the round trip but reaches the default case. Mode 7
    // adds points but takes money from the balance without raising the spent total.
    const int m = mode.toInt();
    if (mode != QString::number(m))
        return {};
    switch (m) {
    case 1: return {{current, Source::Points, 1}, {total, Source::Points, 1}};
    case 2: return {{current, Source::Points, -1}};
    case 3: return {{current, Source::Points, 1}, {total, Source::Points, 1},
                    {balance, Source::Money, 1}, {spent, Source::Money, 1}};
    case 4: return {{current, Source::Points, -1}, {balance, Source::Money, -1}};
    case 5: return {{current, Source::Points, 1}, {total, Source::Points, 1},
                    {uses, Source::Uses, 1}, {usesTotal, Source::Uses, 1}};
    case 6: return {{uses, Source::Uses, -1}};
    case 7: return {{current, Source::Points, 1}, {total, Source::Points, 1},
                    {balance, Source::Money, -1}};
    default: return {};
    }
}

// "SET col = ROUND(COALESCE(col,0) + ?, 2)": the new value is computed in SQL
// so that two workstations posting to the same row lose nothing.
QString addTo(const QString &column)
{
    return QStringLiteral("%1=ROUND(COALESCE(%1,0)+?,2)").arg(column);
}

QString companyColumn(const QString &kind)
{
    // Any other payment kind gives an empty name, which the caller posts as nothing.
    if (kind == u"现金") return QStringLiteral("GS_XianJin");
    if (kind == u"银联") return QStringLiteral("GS_YinLian");
    if (kind == u"微信") return QStringLiteral("GS_WeiXin");
    if (kind == u"支付宝") return QStringLiteral("GS_ZhiFuBao");
    if (kind == u"其它") return QStringLiteral("GS_QiTa");
    return {};
}

bool memberExists(const Posting &posting, const QString &number)
{
    // Used only after an unknown mode, to choose the message.
    return rowExists(posting.database(), QStringLiteral("SELECT 1 FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE KH_BianHao=?"),
                     {number});
}

bool companyExists(const Posting &posting)
{
    return rowExists(posting.database(), QStringLiteral("SELECT 1 FROM XTWH_GongSiJiBenXinXi_SJB WHERE GS_GongSiID=?"),
                     {CompanyId});
}

// Stock quantity change of one product; false when the statement failed.
std::optional<int> changeStock(Posting &posting, const QString &code, Money delta)
{
    // Returns the affected row count. A negative delta takes stock, and the modification time is
    // set with it.
    return posting.run(QStringLiteral("UPDATE XSYW_ChanPinjiBenZiLiaoXiangXi_SJB SET %1,CP_ShiJian=? WHERE CP_BianHao=?")
                           .arg(addTo(QStringLiteral("CP_ShuLiang"))),
                       {delta.toString(), TextFormats::now(), code.trimmed()});
}

bool createProduct(Posting &posting, const QString &code, const QString &name, Quantity quantity,
                   const std::optional<Money> &price, const QString &description)
{
    // The moved quantity becomes the new product's stock. The unit price becomes its purchase
    // price, or NULL when none was given.
    return insertRow(posting, QStringLiteral("XSYW_ChanPinjiBenZiLiaoXiangXi_SJB"),
                     {{"CP_BianHao", code},
                      {"CP_MingCheng", name},
                      {"CP_ShuLiang", quantity.toString()},
                      {"CP_JinHuoJia", amount(price)},
                      {"CP_ShuoMing", description},
                      {"CP_ShiJian", TextFormats::now()},
                      {"CP_RiQi", TextFormats::today()}});
}

} // namespace

bool TGGShiWu::SW_FangZhuRu(const QString &BianMa)
{
    // A code containing any of = , + - ? / is refused, so "A-1" fails; one warning is shown. An
    // empty code passes.
    static const QString forbidden = QStringLiteral("=,+-?/");
    for (const QChar c : forbidden) {
        if (BianMa.contains(c)) {
            Messages::show(QStringLiteral("警告"), QStringLiteral("数据输入有非法字符"), Messages::Icon::Warning);
            return false;
        }
    }
    return true;
}

QString TGGShiWu::messageText(const QString &BianMa)
{
    const CodeMessage *message = findCode(BianMa);
    if (!message)
        return {};
    QString text = QString::fromUtf16(message->text);
    // Only #001 and #010 get the contact. Every code except #002, #003 and #010 then goes through
    // ServerConnection::withAwayLine, so #001 gets both.
    if (BianMa == QLatin1String("#001") || BianMa == QLatin1String("#010"))
        text += contactSuffix();
    if (BianMa != QLatin1String("#002") && BianMa != QLatin1String("#003") && BianMa != QLatin1String("#010"))
        text = ServerConnection::withAwayLine(text);
    return text;
}

void TGGShiWu::SW_TiShi(const QString &BianMa)
{
    const CodeMessage *message = findCode(BianMa);
    if (!message)
        return;
    Messages::show(QString::fromUtf16(message->title), messageText(BianMa), message->icon);
}

bool TGGShiWu::SW_CaoZuoJiLu(const QString &CaoZuoLeiBie, const QString &CaoZuoQingKuang,
                             const QString &ChuLiJieGuo, const QString &ShuoMing)
{
    // Writes through its own prepared query on the shop connection, not through a Posting. The
    // remark column gets an empty text.
    QSqlQuery *query = Sql::prepared(
        shop(), QStringLiteral("INSERT INTO YGZL_YuanGongCaoZuoJiLu_SJB(JL_YuanGongID,JL_CaoZuoLeiBie,"
                               "JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShuoMing,JL_ShiJian,JL_RiQi,JL_BeiZhu) "
                               "VALUES(?,?,?,?,?,?,?,?)"));
    const bool ok = Sql::run(query, {session().operatorId(), CaoZuoLeiBie, CaoZuoQingKuang, ChuLiJieGuo,
                                     ShuoMing, TextFormats::now(), TextFormats::today(), QString()});
    if (query)
        query->finish();
    return ok;
}

bool TGGShiWu::SW_CaoZuoJiLu(Posting &posting, const QString &CaoZuoLeiBie, const QString &CaoZuoQingKuang,
                             const QString &ChuLiJieGuo, const QString &ShuoMing)
{
    // Same columns as the other overload, but inserted through the caller's Posting, so it rolls
    // back together with the change it records.
    return insertRow(posting, QStringLiteral("YGZL_YuanGongCaoZuoJiLu_SJB"),
                     {{"JL_YuanGongID", session().operatorId()},
                      {"JL_CaoZuoLeiBie", CaoZuoLeiBie},
                      {"JL_CaoZuoQingKuang", CaoZuoQingKuang},
                      {"JL_ChuLiJieGuo", ChuLiJieGuo},
                      {"JL_ShuoMing", ShuoMing},
                      {"JL_ShiJian", TextFormats::now()},
                      {"JL_RiQi", TextFormats::today()},
                      {"JL_BeiZhu", QString()}});
}

bool TGGShiWu::SW_ChuangKouQuanXian(const QString &MuCanShu)
{
    // Otherwise access needs a permission row for the trimmed operator and trimmed window name
    // whose QX_QuanXianID is "1".
    if (session().CaoZuoYuanID == Administrator)
        return true;
    return rowExists(shop(),
                     QStringLiteral("SELECT ID FROM YGZL_YuanGongCaoZuoQuanXian_SJB WHERE QX_YuanGongID=? "
                                    "AND QX_QuanXianMingCheng=? AND QX_QuanXianID=?"),
                     {session().operatorId(), MuCanShu.trimmed(), QStringLiteral("1")});
}

bool TGGShiWu::SW_GongNengQuanXian(const QString &MuCanShu, const QString &ZiCanShu)
{
    if (session().CaoZuoYuanID == Administrator)
        return true;
    // MuCanShu is matched on QX_CaoZuoMingCheng and ZiCanShu on QX_QuanXianMingCheng, both in the
    // same row.
    return rowExists(shop(),
                     QStringLiteral("SELECT ID FROM YGZL_YuanGongCaoZuoQuanXian_SJB WHERE QX_YuanGongID=? "
                                    "AND QX_CaoZuoMingCheng=? AND QX_QuanXianMingCheng=? AND QX_QuanXianID=?"),
                     {session().operatorId(), MuCanShu.trimmed(), ZiCanShu.trimmed(), QStringLiteral("1")});
}

bool TGGShiWu::SW_DaYin(const QString &GongNeng, const QString &MoBan, const QString &BiaoTi,
                        const QString &TiShi, const QString &ShuJu1, const QString &ShuJu2,
                        const QString &ShuJu3)
{
    // Without a registered callback nothing is printed and the result is false.
    const auto &handler = printHandler();
    if (!handler)
        return false;
    return handler({GongNeng, MoBan, BiaoTi, TiShi, ShuJu1, ShuJu2, ShuJu3});
}

void TGGShiWu::setPrintHandler(std::function<bool(const PrintRequest &)> handler)
{
    printHandler() = std::move(handler);
}

// Changes member points, stored balance and remaining uses in one UPDATE, with the columns chosen
// by BiaoZhi. Mode 4 with DangQianJiFen 10 and DangQianYuCun 50 lowers current points by 10 and
// the balance by 50; ShengYuCiShu is unused in that mode.
bool TGGShiWu::SW_XiuGqiHuiYuanYuE(Posting &posting, const QString &BiaoZhi, const QString &BianHao,
                                   Money DangQianJiFen, Money DangQianYuCun, Money ShengYuCiShu)
{
    if (failedBefore(posting))
        return false;
    const QString number = BianHao.trimmed();
    const QString failed = QStringLiteral("会员金额处理失败");
    const QString missing = QStringLiteral("会员不存在");

    const std::vector<MemberChange> changes = memberChanges(BiaoZhi);
    // The message names a missing member only when the Posting is open and no row has that number.
    if (changes.empty() || !posting.isOpen())
        return failBalance(posting, posting.isOpen() && !memberExists(posting, number) ? missing : failed);
    QStringList assignments;
    QVariantList values;
    for (const MemberChange &change : changes) {
        const Money amount = change.source == Source::Points ? DangQianJiFen
                             : change.source == Source::Money ? DangQianYuCun
                                                              : ShengYuCiShu;
        assignments << addTo(QLatin1String(change.column));
        values << (change.sign > 0 ? amount : -amount).toString();
    }
    // The number goes last, matching the WHERE placeholder after the SET placeholders.
    values << number;
    const std::optional<int> affected = posting.run(
        QStringLiteral("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET %1 WHERE KH_BianHao=?").arg(assignments.join(QLatin1Char(','))),
        values);
    if (!affected)
        return failBalance(posting, failed);
    // No changed row means no member with that number, so the whole posting is rolled back.
    if (*affected == 0)
        return failBalance(posting, missing);
    return true;
}

bool TGGShiWu::SW_XiuGaiCaoZuoYuanJinE(Posting &posting, const QString &LeiBie, const QString &BianHao, Money JinE)
{
    if (failedBefore(posting))
        return false;
    const QString failed = QStringLiteral("操作员金额处理失败");
    if (!posting.isOpen())
        return failBalance(posting, failed);
    // Kinds other than 收入 and 支出 return true without writing.
    const std::optional<Money> delta = signedAmount(LeiBie, JinE);
    if (!delta)
        return true;
    const bool ok = posting
                        .run(QStringLiteral("UPDATE YGZL_YuanGongJibenXinXi_SJB SET %1 WHERE YG_YuanGongID=?")
                                 .arg(addTo(QStringLiteral("YG_YeWuJinE"))),
                             {delta->toString(), BianHao.trimmed()})
                        .has_value();
    // Only a failed statement rolls back; a number that matches no employee still returns true.
    return ok ? true : failBalance(posting, failed);
}

bool TGGShiWu::SW_YuanGongLiuShui(Posting &posting, const EmployeeJournalEntry &e)
{
    // Unlike the balance routines, this insert neither checks for an earlier failure nor rolls
    // back.
    return insertRow(posting, QStringLiteral("YGZL_YuanGongShouZhi_SJB"),
                     {{"SH_DanHao", e.DanHao},
                      {"SH_LeiBie", e.LelBie},
                      {"SH_YuanGongID", e.YuanGongID},
                      {"SH_FaPiaoHaoMa", e.FaPiaoHaoMa},
                      {"SH_MingCheng", e.MingCheng},
                      {"SH_ShouRuJinE", amount(e.ShouRuJinE)},
                      {"SH_ZhiChuJinE", amount(e.ZhiChuJine)},
                      {"SH_JieSuanFangShi", e.JieSuanFangShi},
                      {"SH_KaiPiaoRiQi", e.KaiPiaoRiQi},
                      {"SH_KaiPiaoJine", amount(e.KaiPiaoJine)},
                      {"SH_ShuoMing", e.ShuoMing},
                      {"SH_ShiJian", TextFormats::now()},
                      {"SH_RiQi", TextFormats::today()},
                      {"SH_BeiZhu", e.BeiZhu}});
}

bool TGGShiWu::SW_XiuGaiGongSiZhangHuJinE(Posting &posting, const QString &ShouZhi, const QString &LeiBie,
                                          Money JinE)
{
    if (failedBefore(posting))
        return false;
    const QString failed = QStringLiteral("公司账户结算失败");
    if (!posting.isOpen())
        return failBalance(posting, failed);
    const QString column = companyColumn(LeiBie);
    const std::optional<Money> delta = signedAmount(ShouZhi, JinE);
    // Nothing to post still needs the company row: the result is true when it exists, otherwise
    // the posting is rolled back.
    if (column.isEmpty() || !delta)
        return companyExists(posting) ? true : failBalance(posting, failed);
    const std::optional<int> affected =
        posting.run(QStringLiteral("UPDATE XTWH_GongSiJiBenXinXi_SJB SET %1 WHERE GS_GongSiID=?").arg(addTo(column)),
                    {delta->toString(), CompanyId});
    // Zero rows means the company row is missing, treated like a failed statement.
    if (!affected || *affected == 0)
        return failBalance(posting, failed);
    return true;
}

bool TGGShiWu::SW_GongSiLiuShui(Posting &posting, const CompanyJournalEntry &e)
{
    // The operator comes from the session. The date is kept both as separate year, month and day
    // texts and as the full time and date.
    return insertRow(posting, QStringLiteral("XTWH_GongSiLiuShuiXiangXi_SJB"),
                     {{"LS_YuanGongID", session().operatorId()},
                      {"LS_DanHao", e.DanHao},
                      {"LS_LeiBie", e.LeiBie},
                      {"LS_MingCheng", e.MingCheng},
                      {"LS_JSMingCheng", e.JSMingCheng},
                      {"LS_ShouRuJinE", amount(e.ShouRuJinE)},
                      {"LS_ZhiChuJine", amount(e.ZhiChuJine)},
                      {"LS_ChengBenJinE", amount(e.ChengBenJinE)},
                      {"LS_JSFangShi", e.JSFangShi},
                      {"LS_ShuoMing", e.ShuoMing},
                      {"LS_NianFen", TextFormats::yearText()},
                      {"LS_YueDu", TextFormats::monthText()},
                      {"LS_LRiQi", TextFormats::dayText()},
                      {"LS_ShiJian", TextFormats::now()},
                      {"LS_RiQi", TextFormats::today()}});
}

bool TGGShiWu::SW_ChanPinKuCunBianDong(Posting &posting, const QString &LeiBie, const QString &BianHao,
                                       const QString &MingCheng, Quantity ShuLiang, std::optional<Money> DanJia,
                                       const QString &ShuoMing)
{
    // 入库 adds ShuLiang and 出库 takes it away; any other kind returns true untouched.
    const bool stockIn = LeiBie == u"入库";
    if (!stockIn && LeiBie != u"出库")
        return true;
    const std::optional<int> affected = changeStock(posting, BianHao, stockIn ? ShuLiang : -ShuLiang);
    if (!affected)
        return false;
    // 入库 of 5 for an unknown code changes no row, so a product is created with stock 5. 出库 of an
    // unknown code writes nothing and still returns true.
    if (*affected > 0 || !stockIn)
        return true;
    return createProduct(posting, BianHao, MingCheng, ShuLiang, DanJia, ShuoMing);
}

bool TGGShiWu::SW_ChanPinKuCunXiuGai(Posting &posting, const QString &BianHao, const QString &MingCheng,
                                     Quantity ShuLiang, std::optional<Money> DanJia, const QString &ShuoMing)
{
    // Sets the stock to ShuLiang rather than adding to it, and creates the product when no row has
    // that code.
    const std::optional<int> affected = posting.run(
        QStringLiteral("UPDATE XSYW_ChanPinjiBenZiLiaoXiangXi_SJB SET CP_ShuLiang=?,CP_ShiJian=? WHERE CP_BianHao=?"),
        {ShuLiang.toString(), TextFormats::now(), BianHao.trimmed()});
    if (!affected)
        return false;
    if (*affected > 0)
        return true;
    return createProduct(posting, BianHao, MingCheng, ShuLiang, DanJia, ShuoMing);
}

bool TGGShiWu::SW_KuCunDan(Posting &posting, const StockDocument &d)
{
    // BD_CaoZuoYuanID comes from the session, not from the document.
    return insertRow(posting, QStringLiteral("XSYW_KuCunBianDing_SJB"),
                     {{"BD_DanHao", d.DanHao},
                      {"BD_LeiXing", d.LeiXing},
                      {"BD_CaoZuoYuanID", session().operatorId()},
                      {"BD_YeWuYuanID", d.YeWuYuanID},
                      {"BD_YeWuID", d.YeWuID},
                      {"BD_FaHuoFangShi", d.FaHuoFangShi},
                      {"BD_FaHuoRiQi", d.FaHuoRiQi},
                      {"BD_ZhiFuFangShi", d.ZhiFuFangShi},
                      {"BD_YouHuiLu", amount(d.YouHuiLu)},
                      {"BD_YouHuiJinE", amount(d.YouHuiJinE)},
                      {"BD_FeiYong", amount(d.FeiYong)},
                      {"BD_ShuiShou", amount(d.ShuiShou)},
                      {"BD_ShouKuanZhangHu", d.ShouKuanZhangHu},
                      {"BD_HeJiShuLiAng", amount(d.HeJiShuLiAng)},
                      {"BD_HeJiJinE", amount(d.HeJiJinE)},
                      {"BD_YouHuiHouJinE", amount(d.YouHuiHouJinE)},
                      {"BD_ShiShouJinE", amount(d.ShiShouJinE)},
                      {"BD_KaiPiaoJinE", amount(d.KaiPiaoJinE)},
                      {"BD_JieSuanQiXian", d.JieSuanQiXian},
                      {"BD_JiFen", amount(d.JiFen)},
                      {"BD_ShuoMing", d.ShuoMing},
                      {"BD_BeiZhu", d.BeiZhu},
                      {"BD_ShiJian", TextFormats::now()},
                      {"BD_RiQi", TextFormats::today()}});
}

bool TGGShiWu::SW_BianDongDanXiangXi(Posting &posting, const StockDocumentLine &l)
{
    // Carries its document's number in XX_DanHao.
    return insertRow(posting, QStringLiteral("XSYW_ChanPinKuCunBianDingXiangXi_SJB"),
                     {{"XX_DanHao", l.DanHao},
                      {"XX_BianHaoID", l.BianHao},
                      {"XX_ShuLiang", amount(l.ShuLiang)},
                      {"XX_DanJia", amount(l.DanJia)},
                      {"XX_HeJi", amount(l.HeJi)},
                      {"XX_SheKou", l.SheKou},
                      {"XX_ZhiBaoShiJian", l.ZhiBaoShiJian},
                      {"XX_BaoXiuRiQi", l.BaoXiuRiQi},
                      {"XX_ShuoMing", l.ShuoMing},
                      {"XX_BeiZhu", l.BeiZhu},
                      {"XX_ShiJian", TextFormats::now()},
                      {"XX_RiQi", TextFormats::today()}});
}

bool TGGShiWu::SW_ChuRuKuTongJi(Posting &posting, const StockStatistic &t)
{
    // Here the operator comes from the statistic passed in, not from the session.
    return insertRow(posting, QStringLiteral("XSYW_ChanPinChuRuKuTongJi_SJB"),
                     {{"TJ_DanHao", t.DanHao},
                      {"TJ_CaoZuoYuanID", t.CaoZuoYuanID},
                      {"TJ_KeHuID", t.KeHuID},
                      {"TJ_LeiBieID", t.LeiBieID},
                      {"TJ_BianHao", t.BianHao},
                      {"TJ_ShuLiang", amount(t.ShuLiang)},
                      {"TJ_DanJia", amount(t.DanJia)},
                      {"TJ_HeJi", amount(t.HeJi)},
                      {"TJ_Nian", TextFormats::yearText()},
                      {"TJ_Yue", TextFormats::monthText()},
                      {"TJ_Ri", TextFormats::dayText()},
                      {"TJ_ShuoMing", t.ShuoMing},
                      {"TJ_BeiZhu", t.BeiZhu},
                      {"TJ_ShiJian", TextFormats::now()},
                      {"TJ_RiQi", TextFormats::today()}});
}
