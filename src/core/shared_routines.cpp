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

const QString Administrator = QStringLiteral("YG001");
const QString CompanyId = QStringLiteral("GS001");

struct CodeMessage
{
    const char16_t *code;
    const char16_t *title;
    Messages::Icon icon;
    const char16_t *text;
};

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
    const QString contact = AppSettings::value(QStringLiteral("Vendor/Contact")).toString().trimmed();
    return contact.isEmpty() ? QString() : QLatin1Char('\n') + contact;
}

std::function<bool(const PrintRequest &)> &printHandler()
{
    static std::function<bool(const PrintRequest &)> handler;
    return handler;
}

QSqlDatabase shop()
{
    return TTData::instance().Adata();
}

// Runs one statement of a posting on the shop connection; the query is
// finished afterwards so that nothing stays open across the commit. Once a
// step failed, nothing more is written.
std::optional<int> post(Posting &posting, const QString &statement, const QVariantList &values)
{
    if (!posting.isOpen() || posting.hasFailed())
        return std::nullopt;
    QSqlQuery *query = Sql::prepared(posting.database(), statement);
    if (!Sql::run(query, values)) {
        posting.fail(query ? query->lastError().text() : QStringLiteral("cannot prepare: ") + statement);
        if (query)
            query->finish();
        return std::nullopt;
    }
    const int affected = query->numRowsAffected();
    query->finish();
    return affected;
}

bool rowExists(const QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    QSqlQuery *query = Sql::prepared(db, statement);
    const bool found = Sql::run(query, values) && query->next();
    if (query)
        query->finish();
    return found;
}

// A numeric argument for a numeric column: empty is NULL, anything else must
// be a decimal number.
struct NumberArgument
{
    QVariant value;
    bool valid = true;
};

NumberArgument numberArgument(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {QVariant(), true};
    const std::optional<Money> amount = Money::parse(text);
    if (!amount)
        return {QVariant(), false};
    return {amount->toString(), true};
}

struct Column
{
    const char *name;
    QString value;
    bool numeric = false;
};

bool insertRow(Posting &posting, const QString &table, std::initializer_list<Column> columns)
{
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (const Column &column : columns) {
        names << QLatin1String(column.name);
        marks << QStringLiteral("?");
        if (!column.numeric) {
            values << column.value;
            continue;
        }
        const NumberArgument number = numberArgument(column.value);
        if (!number.valid) {
            posting.fail(QStringLiteral("%1 is not a number: %2").arg(QLatin1String(column.name), column.value));
            return false;
        }
        values << number.value;
    }
    const QString statement = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                                  .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    return post(posting, statement, values).has_value();
}

bool failBalance(Posting &posting, const QString &message)
{
    posting.rollback();
    Messages::warning(message);
    return false;
}

// Signed delta of a "收入"/"支出" pair; nothing for any other kind.
std::optional<Money> signedAmount(const QString &kind, Money amount)
{
    if (kind == u"收入")
        return amount;
    if (kind == u"支出")
        return -amount;
    return std::nullopt;
}

// Which arguments each member mode adds to or takes from which column.
enum class Source { Points, Money, Uses };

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
    if (kind == u"现金") return QStringLiteral("GS_XianJin");
    if (kind == u"银联") return QStringLiteral("GS_YinLian");
    if (kind == u"微信") return QStringLiteral("GS_WeiXin");
    if (kind == u"支付宝") return QStringLiteral("GS_ZhiFuBao");
    if (kind == u"其它") return QStringLiteral("GS_QiTa");
    return {};
}

bool memberExists(const Posting &posting, const QString &number)
{
    return rowExists(posting.database(), QStringLiteral("SELECT 1 FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE KH_BianHao=?"),
                     {number});
}

bool employeeExists(const Posting &posting, const QString &id)
{
    return rowExists(posting.database(), QStringLiteral("SELECT 1 FROM YGZL_YuanGongJibenXinXi_SJB WHERE YG_YuanGongID=?"),
                     {id});
}

bool companyExists(const Posting &posting)
{
    return rowExists(posting.database(), QStringLiteral("SELECT 1 FROM XTWH_GongSiJiBenXinXi_SJB WHERE GS_GongSiID=?"),
                     {CompanyId});
}

// Stock quantity change of one product; false when the statement failed.
std::optional<int> changeStock(Posting &posting, const QString &code, Money delta)
{
    return post(posting,
                QStringLiteral("UPDATE XSYW_ChanPinjiBenZiLiaoXiangXi_SJB SET %1,CP_ShiJian=? WHERE CP_BianHao=?")
                    .arg(addTo(QStringLiteral("CP_ShuLiang"))),
                {delta.toString(), TextFormats::now(), code.trimmed()});
}

bool createProduct(Posting &posting, const QString &code, const QString &name, Money quantity,
                   const QString &price, const QString &description)
{
    return insertRow(posting, QStringLiteral("XSYW_ChanPinjiBenZiLiaoXiangXi_SJB"),
                     {{"CP_BianHao", code},
                      {"CP_MingCheng", name},
                      {"CP_ShuLiang", quantity.toString(), true},
                      {"CP_JinHuoJia", price, true},
                      {"CP_ShuoMing", description},
                      {"CP_ShiJian", TextFormats::now()},
                      {"CP_RiQi", TextFormats::today()}});
}

bool rejectNumber(Posting &posting, const QString &what, const QString &text)
{
    posting.fail(QStringLiteral("%1 is not a number: %2").arg(what, text));
    return false;
}

} // namespace

bool TGGShiWu::SW_FangZhuRu(const QString &BianMa)
{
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
    if (BianMa == QLatin1String("#001") || BianMa == QLatin1String("#010"))
        text += contactSuffix();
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

bool TGGShiWu::SW_ChuangKouQuanXian(const QString &MuCanShu)
{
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
    return rowExists(shop(),
                     QStringLiteral("SELECT ID FROM YGZL_YuanGongCaoZuoQuanXian_SJB WHERE QX_YuanGongID=? "
                                    "AND QX_CaoZuoMingCheng=? AND QX_QuanXianMingCheng=? AND QX_QuanXianID=?"),
                     {session().operatorId(), MuCanShu.trimmed(), ZiCanShu.trimmed(), QStringLiteral("1")});
}

bool TGGShiWu::SW_DaYin(const QString &GongNeng, const QString &MoBan, const QString &BiaoTi,
                        const QString &TiShi, const QString &ShuJu1, const QString &ShuJu2,
                        const QString &ShuJu3)
{
    const auto &handler = printHandler();
    if (!handler)
        return false;
    return handler({GongNeng, MoBan, BiaoTi, TiShi, ShuJu1, ShuJu2, ShuJu3});
}

void TGGShiWu::setPrintHandler(std::function<bool(const PrintRequest &)> handler)
{
    printHandler() = std::move(handler);
}

bool TGGShiWu::SW_XiuGqiHuiYuanYuE(Posting &posting, const QString &BiaoZhi, const QString &BianHao,
                                   const QString &DangQianJiFen, const QString &DangQianYuCun,
                                   const QString &ShengYuCiShu, const QString &)
{
    const QString number = BianHao.trimmed();
    const QString failed = QStringLiteral("会员金额处理失败");
    const QString missing = QStringLiteral("会员不存在");

    const std::vector<MemberChange> changes = memberChanges(BiaoZhi);
    QStringList assignments;
    QVariantList values;
    bool parsed = !changes.empty();
    for (const MemberChange &change : changes) {
        const QString &text = change.source == Source::Points ? DangQianJiFen
                              : change.source == Source::Money ? DangQianYuCun
                                                               : ShengYuCiShu;
        const std::optional<Money> amount = Money::parse(text);
        if (!amount) {
            parsed = false;
            break;
        }
        assignments << addTo(QLatin1String(change.column));
        values << (change.sign > 0 ? *amount : -*amount).toString();
    }
    if (!parsed || !posting.isOpen())
        return failBalance(posting, posting.isOpen() && !memberExists(posting, number) ? missing : failed);

    values << number;
    const std::optional<int> affected = post(
        posting,
        QStringLiteral("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET %1 WHERE KH_BianHao=?").arg(assignments.join(QLatin1Char(','))),
        values);
    if (!affected)
        return failBalance(posting, failed);
    if (*affected == 0)
        return failBalance(posting, missing);
    return true;
}

bool TGGShiWu::SW_XiuGaiCaoZuoYuanJinE(Posting &posting, const QString &LeiBie, const QString &BianHao,
                                       const QString &JinE)
{
    const QString id = BianHao.trimmed();
    const QString failed = QStringLiteral("操作员金额处理失败");
    if (!posting.isOpen())
        return failBalance(posting, failed);
    const std::optional<Money> amount = Money::parse(JinE);
    if (!amount)
        return employeeExists(posting, id) ? failBalance(posting, failed) : true;
    const std::optional<Money> delta = signedAmount(LeiBie, *amount);
    if (!delta)
        return true;
    const bool ok = post(posting,
                         QStringLiteral("UPDATE YGZL_YuanGongJibenXinXi_SJB SET %1 WHERE YG_YuanGongID=?")
                             .arg(addTo(QStringLiteral("YG_YeWuJinE"))),
                         {delta->toString(), id})
                        .has_value();
    return ok ? true : failBalance(posting, failed);
}

bool TGGShiWu::SW_YuanGongLiuShui(Posting &posting, const QString &DanHao, const QString &LelBie,
                                  const QString &YuanGongID, const QString &FaPiaoHaoMa,
                                  const QString &MingCheng, const QString &ShouRuJinE,
                                  const QString &ZhiChuJine, const QString &JieSuanFangShi,
                                  const QString &KaiPiaoRiQi, const QString &KaiPiaoJine,
                                  const QString &ShuoMing, const QString &BeiZhu)
{
    return insertRow(posting, QStringLiteral("YGZL_YuanGongShouZhi_SJB"),
                     {{"SH_DanHao", DanHao},
                      {"SH_LeiBie", LelBie},
                      {"SH_YuanGongID", YuanGongID},
                      {"SH_FaPiaoHaoMa", FaPiaoHaoMa},
                      {"SH_MingCheng", MingCheng},
                      {"SH_ShouRuJinE", ShouRuJinE, true},
                      {"SH_ZhiChuJinE", ZhiChuJine, true},
                      {"SH_JieSuanFangShi", JieSuanFangShi},
                      {"SH_KaiPiaoRiQi", KaiPiaoRiQi},
                      {"SH_KaiPiaoJine", KaiPiaoJine, true},
                      {"SH_ShuoMing", ShuoMing},
                      {"SH_ShiJian", TextFormats::now()},
                      {"SH_RiQi", TextFormats::today()},
                      {"SH_BeiZhu", BeiZhu}});
}

bool TGGShiWu::SW_XiuGaiGongSiZhangHuJinE(Posting &posting, const QString &ShouZhi, const QString &LeiBie,
                                          const QString &JinE)
{
    const QString failed = QStringLiteral("公司账户结算失败");
    if (!posting.isOpen())
        return failBalance(posting, failed);
    const QString column = companyColumn(LeiBie);
    const std::optional<Money> amount = Money::parse(JinE);
    const std::optional<Money> delta = amount ? signedAmount(ShouZhi, *amount) : std::nullopt;
    if (column.isEmpty() || !delta) {
        const bool changesNothing = column.isEmpty() || (amount && !delta);
        return companyExists(posting) && changesNothing ? true : failBalance(posting, failed);
    }
    const std::optional<int> affected =
        post(posting,
             QStringLiteral("UPDATE XTWH_GongSiJiBenXinXi_SJB SET %1 WHERE GS_GongSiID=?").arg(addTo(column)),
             {delta->toString(), CompanyId});
    if (!affected || *affected == 0)
        return failBalance(posting, failed);
    return true;
}

bool TGGShiWu::SW_GongSiLiuShui(Posting &posting, const QString &DanHao, const QString &LeiBie,
                                const QString &MingCheng, const QString &JSMingCheng,
                                const QString &ShouRuJinE, const QString &ZhiChuJine,
                                const QString &ChengBenJinE, const QString &JSFangShi,
                                const QString &ShuoMing)
{
    return insertRow(posting, QStringLiteral("XTWH_GongSiLiuShuiXiangXi_SJB"),
                     {{"LS_YuanGongID", session().operatorId()},
                      {"LS_DanHao", DanHao},
                      {"LS_LeiBie", LeiBie},
                      {"LS_MingCheng", MingCheng},
                      {"LS_JSMingCheng", JSMingCheng},
                      {"LS_ShouRuJinE", ShouRuJinE, true},
                      {"LS_ZhiChuJine", ZhiChuJine, true},
                      {"LS_ChengBenJinE", ChengBenJinE, true},
                      {"LS_JSFangShi", JSFangShi},
                      {"LS_ShuoMing", ShuoMing},
                      {"LS_NianFen", TextFormats::yearText()},
                      {"LS_YueDu", TextFormats::monthText()},
                      {"LS_LRiQi", TextFormats::dayText()},
                      {"LS_ShiJian", TextFormats::now()},
                      {"LS_RiQi", TextFormats::today()}});
}

bool TGGShiWu::SW_ChanPinKuCunBianDong(Posting &posting, const QString &LeiBie, const QString &BianHao,
                                       const QString &MingCheng, const QString &ShuLiang,
                                       const QString &DanJia, const QString &ShuoMing)
{
    const bool stockIn = LeiBie == u"入库";
    if (!stockIn && LeiBie != u"出库")
        return true;
    const std::optional<Money> quantity = Money::parse(ShuLiang);
    if (!quantity)
        return rejectNumber(posting, QStringLiteral("ShuLiang"), ShuLiang);
    const std::optional<int> affected = changeStock(posting, BianHao, stockIn ? *quantity : -*quantity);
    if (!affected)
        return false;
    if (*affected > 0 || !stockIn)
        return true;
    return createProduct(posting, BianHao, MingCheng, *quantity, DanJia, ShuoMing);
}

bool TGGShiWu::SW_ChanPinKuCunXiuGai(Posting &posting, const QString &BianHao, const QString &MingCheng,
                                     const QString &ShuLiang, const QString &DanJia, const QString &ShuoMing)
{
    const std::optional<Money> quantity = Money::parse(ShuLiang);
    if (!quantity)
        return rejectNumber(posting, QStringLiteral("ShuLiang"), ShuLiang);
    const std::optional<int> affected =
        post(posting,
             QStringLiteral("UPDATE XSYW_ChanPinjiBenZiLiaoXiangXi_SJB SET CP_ShuLiang=?,CP_ShiJian=? WHERE CP_BianHao=?"),
             {quantity->toString(), TextFormats::now(), BianHao.trimmed()});
    if (!affected)
        return false;
    if (*affected > 0)
        return true;
    return createProduct(posting, BianHao, MingCheng, *quantity, DanJia, ShuoMing);
}

bool TGGShiWu::SW_KuCunDan(Posting &posting, const QString &DanHao, const QString &LeiXing,
                           const QString &YeWuYuanID, const QString &YeWuID, const QString &FaHuoFangShi,
                           const QString &FaHuoRiQi, const QString &ZhiFuFangShi, const QString &YouHuiLu,
                           const QString &YouHuiJinE, const QString &FeiYong, const QString &ShuiShou,
                           const QString &ShouKuanZhangHu, const QString &HeJiShuLiAng,
                           const QString &HeJiJinE, const QString &YouHuiHouJinE, const QString &ShiShouJinE,
                           const QString &KaiPiaoJinE, const QString &JieSuanQiXian, const QString &JiFen,
                           const QString &ShuoMing, const QString &BeiZhu)
{
    return insertRow(posting, QStringLiteral("XSYW_KuCunBianDing_SJB"),
                     {{"BD_DanHao", DanHao},
                      {"BD_LeiXing", LeiXing},
                      {"BD_CaoZuoYuanID", session().operatorId()},
                      {"BD_YeWuYuanID", YeWuYuanID},
                      {"BD_YeWuID", YeWuID},
                      {"BD_FaHuoFangShi", FaHuoFangShi},
                      {"BD_FaHuoRiQi", FaHuoRiQi},
                      {"BD_ZhiFuFangShi", ZhiFuFangShi},
                      {"BD_YouHuiLu", YouHuiLu, true},
                      {"BD_YouHuiJinE", YouHuiJinE, true},
                      {"BD_FeiYong", FeiYong, true},
                      {"BD_ShuiShou", ShuiShou, true},
                      {"BD_ShouKuanZhangHu", ShouKuanZhangHu},
                      {"BD_HeJiShuLiAng", HeJiShuLiAng, true},
                      {"BD_HeJiJinE", HeJiJinE, true},
                      {"BD_YouHuiHouJinE", YouHuiHouJinE, true},
                      {"BD_ShiShouJinE", ShiShouJinE, true},
                      {"BD_KaiPiaoJinE", KaiPiaoJinE, true},
                      {"BD_JieSuanQiXian", JieSuanQiXian},
                      {"BD_JiFen", JiFen, true},
                      {"BD_ShuoMing", ShuoMing},
                      {"BD_BeiZhu", BeiZhu},
                      {"BD_ShiJian", TextFormats::now()},
                      {"BD_RiQi", TextFormats::today()}});
}

bool TGGShiWu::SW_BianDongDanXiangXi(Posting &posting, const QString &DanHao, const QString &BianHao,
                                     const QString &ShuLiang, const QString &DanJia, const QString &HeJi,
                                     const QString &SheKou, const QString &ZhiBaoShiJian,
                                     const QString &BaoXiuRiQi, const QString &ShuoMing,
                                     const QString &BeiZhu)
{
    return insertRow(posting, QStringLiteral("XSYW_ChanPinKuCunBianDingXiangXi_SJB"),
                     {{"XX_DanHao", DanHao},
                      {"XX_BianHaoID", BianHao},
                      {"XX_ShuLiang", ShuLiang, true},
                      {"XX_DanJia", DanJia, true},
                      {"XX_HeJi", HeJi, true},
                      {"XX_SheKou", SheKou},
                      {"XX_ZhiBaoShiJian", ZhiBaoShiJian},
                      {"XX_BaoXiuRiQi", BaoXiuRiQi},
                      {"XX_ShuoMing", ShuoMing},
                      {"XX_BeiZhu", BeiZhu},
                      {"XX_ShiJian", TextFormats::now()},
                      {"XX_RiQi", TextFormats::today()}});
}

bool TGGShiWu::SW_ChuRuKuTongJi(Posting &posting, const QString &DanHao, const QString &CaoZuoYuanID,
                                const QString &KeHuID, const QString &LeiBieID, const QString &BianHao,
                                const QString &ShuLiang, const QString &DanJia, const QString &HeJi,
                                const QString &ShuoMing, const QString &BeiZhu)
{
    return insertRow(posting, QStringLiteral("XSYW_ChanPinChuRuKuTongJi_SJB"),
                     {{"TJ_DanHao", DanHao},
                      {"TJ_CaoZuoYuanID", CaoZuoYuanID},
                      {"TJ_KeHuID", KeHuID},
                      {"TJ_LeiBieID", LeiBieID},
                      {"TJ_BianHao", BianHao},
                      {"TJ_ShuLiang", ShuLiang, true},
                      {"TJ_DanJia", DanJia, true},
                      {"TJ_HeJi", HeJi, true},
                      {"TJ_Nian", TextFormats::yearText()},
                      {"TJ_Yue", TextFormats::monthText()},
                      {"TJ_Ri", TextFormats::dayText()},
                      {"TJ_ShuoMing", ShuoMing},
                      {"TJ_BeiZhu", BeiZhu},
                      {"TJ_ShiJian", TextFormats::now()},
                      {"TJ_RiQi", TextFormats::today()}});
}
