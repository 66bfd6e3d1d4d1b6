/*
 * Describes the four import windows as data. Each build function fills an ImportKind with its
 * texts, the staged sheet columns and the list of targets that gives every database column its
 * value source. Targets are kept in INSERT order: the category comes first where there is a tree,
 * then the sheet values, and stamped always appends time and date last. The public accessors build
 * each kind once, on first use, and hand out references; all() lists them in a fixed order.
 */
#include "import_kinds.h"

namespace {

ImportTarget category(const QString &column)
{
    // A category target has no sheet column (it stays -1). Its value is the chosen tree node's id.
    return {column, ImportSource::Category};
}

ImportTarget sheet(const QString &column, int index, ImportFormat format = ImportFormat::Text)
{
    // Text is the default format, so only number columns need to name one.
    return {column, ImportSource::Sheet, index, format};
}

// Sheet columns written in order, starting at the first staged value.
QList<ImportTarget> inOrder(const QStringList &columns, int first = 0)
{
    QList<ImportTarget> targets;
    // inOrder({"A", "B"}, 2) gives A from staged value 2 and B from staged value 3.
    for (int i = 0; i < columns.size(); ++i)
        targets << sheet(columns.at(i), first + i);
    return targets;
}

QList<ImportTarget> stamped(QList<ImportTarget> targets, const QString &time, const QString &date)
{
    // Because these go last, every kind's INSERT ends with its time and date columns.
    targets << ImportTarget{time, ImportSource::Time} << ImportTarget{date, ImportSource::Date};
    return targets;
}

ImportKind buildProducts()
{
    ImportKind kind;
    kind.className = QStringLiteral("THChanPinXinXiDaoRu");
    kind.windowName = QStringLiteral("产品信息导入");
    kind.treeKind = QStringLiteral("产品");
    kind.treeTab = QStringLiteral("类别");
    kind.emptyTreeText = QStringLiteral("产品类别为空，请添加产品类别信息");
    kind.noCategoryText = QStringLiteral("请选择导入产品类别");
    kind.sheetColumns = QStringList{"编号", "名称", "简码", "规格", "单位", "零售价", "进货价", "会员价",
                                    "库存数量", "库存下限", "积分", "简介"};
    // Captions mirror the staged columns one for one.
    kind.captions = kind.sheetColumns;
    kind.table = QStringLiteral("XSYW_ChanPinjiBenZiLiaoXiangXi_SJB");
    // The key column is also the target of staged value 0, the value the run trims and checks for
    // duplicates.
    kind.keyColumn = QStringLiteral("CP_BianHao");
    // The category comes first, then staged values 0–4 as text. Values 5–11 follow with explicit
    // formats: three prices as money, stock, lower limit and points as whole numbers, and the
    // description as text. This covers all twelve sheet columns.
    kind.targets = stamped(QList<ImportTarget>{category("CP_LeiBieID")}
                               + inOrder({"CP_BianHao", "CP_MingCheng", "CP_JianMa", "CP_GuiGe", "CP_DanWei"})
                               + QList<ImportTarget>{sheet("CP_XiaoShouJia", 5, ImportFormat::Money),
                                                     sheet("CP_JinHuoJia", 6, ImportFormat::Money),
                                                     sheet("CP_PiFaJia", 7, ImportFormat::Money),
                                                     sheet("CP_ShuLiang", 8, ImportFormat::Whole),
                                                     sheet("CP_XiaXian", 9, ImportFormat::Whole),
                                                     sheet("CP_JiFen", 10, ImportFormat::Whole),
                                                     sheet("CP_ShuoMing", 11)},
                           "CP_ShiJian", "CP_RiQi");
    kind.confirmation = QStringLiteral("是否确定导入选择产品信息");
    kind.readFailure = QStringLiteral("产品信息导入失败，请确定导入数据目录是否匹配");
    kind.readFailureTitle = QStringLiteral("您好");
    kind.statusPrefix = QStringLiteral("系统提示：共导入临时单位资料 ");
    kind.logCategory = QStringLiteral("产品信息导入");
    kind.logSituation = QStringLiteral("导入产品信息");
    return kind;
}

ImportKind buildPartners()
{
    ImportKind kind;
    kind.className = QStringLiteral("THWangLaiDanWeiDaoRu");
    kind.windowName = QStringLiteral("往来单位导入");
    kind.treeKind = QStringLiteral("往来单位");
    kind.treeTab = QStringLiteral("类别");
    kind.emptyTreeText = QStringLiteral("往来单位为空，请添加往来单位信息");
    kind.noCategoryText = QStringLiteral("请选择导入单位类别");
    kind.sheetColumns = QStringList{"编号", "单位名称", "联系人", "电话", "手机", "信箱", "传真", "网址",
                                    "经营范围", "地址", "银行账号", "说明"};
    kind.captions = kind.sheetColumns;
    kind.table = QStringLiteral("WLDW_WangLaiDanWeiXianXi_SJB");
    // DW_DanWeiID is fed by staged value 0, the first entry of inOrder below.
    kind.keyColumn = QStringLiteral("DW_DanWeiID");
    // The twelve staged values map one to one onto twelve columns, all as trimmed text.
    kind.targets = stamped(QList<ImportTarget>{category("DW_LeiBieID")}
                               + inOrder({"DW_DanWeiID", "DW_MingCheng", "DW_LianXiRen", "DW_DianHua", "DW_ShouJi",
                                          "DW_Email", "DW_ChuanZhen", "DW_WangZhi", "DW_JiangYingFanWei", "DW_DiZhi",
                                          "DW_YinHangZhangHao", "DW_ShuoMing"}),
                           "DW_ShiJian", "DW_RiQi");
    kind.confirmation = QStringLiteral("是否确定导入选择单位信息");
    kind.readFailure = QStringLiteral("往来单位导入失败！");
    kind.readFailureTitle = QStringLiteral("信息！");
    kind.statusPrefix = QStringLiteral("系统提示：共导入临时单位资料 ");
    kind.logCategory = QStringLiteral("往来单位导入");
    kind.logSituation = QStringLiteral("导入往来单位");
    return kind;
}

ImportKind buildMembers()
{
    ImportKind kind;
    kind.className = QStringLiteral("THKehuHuiYuanDaoRu");
    kind.windowName = QStringLiteral("客户会员导入");
    kind.treeKind = QStringLiteral("会员区域");
    kind.treeTab = QStringLiteral("区域");
    kind.emptyTreeText = QStringLiteral("会员区域为空，请添加会员区域信息");
    kind.noCategoryText = QStringLiteral("请选择导入会员类别");
    kind.sheetColumns = QStringList{"编号", "姓名", "性别", "电话", "传真", "手机", "QQ", "微信", "信箱",
                                    "身份证号", "邮编", "地址", "说明"};
    kind.captions = kind.sheetColumns;
    // The thirteenth staged column keeps its sheet name but is listed under a different caption.
    kind.captions.last() = QStringLiteral("备注");
    kind.table = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");
    // Staged value 0 feeds both this number and the card number. Value 1 feeds the name and the
    // password target, whose sheetColumn tells the run which name to pass to the password hook.
    // The eleven columns after it take staged values 2 to 12.
    kind.keyColumn = QStringLiteral("KH_BianHao");
    // The card number is the member number; the password is the name, kept as the initial-password marker.
    kind.targets = stamped(QList<ImportTarget>{category("KH_QuYuID"), sheet("KH_BianHao", 0), sheet("KH_KaHao", 0),
                                               sheet("KH_MingCheng", 1), {"KH_MiMa", ImportSource::InitialPassword, 1}}
                               + inOrder({"KH_XingBie", "KH_DianHua", "KH_ChuanZhen", "KH_ShouJi", "KH_QQ",
                                          "KH_WeiXin", "KH_Email", "KH_ShenFenZheng", "KH_YouZhengBianMa",
                                          "KH_DiZhi", "KH_ShuoMing"},
                                         2),
                           "KH_ShiJian", "KH_RiQi");
    kind.confirmation = QStringLiteral("是否确定导入选择会员信息");
    kind.readFailure = QStringLiteral("客户会员导入失败！");
    kind.readFailureTitle = QStringLiteral("信息！");
    kind.statusPrefix = QStringLiteral("系统提示：共导入临时客户会员信息 ");
    kind.logCategory = QStringLiteral("客户会员导入");
    kind.logSituation = QStringLiteral("导入客户会员");
    return kind;
}

ImportKind buildEmployees()
{
    // No treeKind is set, so hasTree() is false. The targets start directly with the ten sheet
    // columns, with no category target.
    ImportKind kind;
    kind.className = QStringLiteral("THGongSiYuanGongDaoRu");
    kind.windowName = QStringLiteral("公司员工导入");
    kind.sheetColumns = QStringList{"编号", "名称", "性别", "电话", "手机", "QQ", "信箱", "身份证号", "地址",
                                    "在职情况"};
    kind.captions = kind.sheetColumns;
    kind.table = QStringLiteral("YGZL_YuanGongJibenXinXi_SJB");
    kind.keyColumn = QStringLiteral("YG_YuanGongID");
    kind.targets = stamped(inOrder({"YG_YuanGongID", "YG_XingMing", "YG_XingBie", "YG_DianHua", "YG_ShouJi", "YG_QQ",
                                    "YG_Email", "YG_ShenFenZheng", "YG_DiZhi", "YG_ZaiZhiQingKuang"}),
                           "YG_ShiJian", "YG_RiQi");
    kind.confirmation = QStringLiteral("是否确定导入选择员工信息");
    kind.readFailure = QStringLiteral("员工数据导入失败！");
    kind.readFailureTitle = QStringLiteral("信息！");
    kind.statusPrefix = QStringLiteral("系统提示：共导入临时员工资料 ");
    kind.logCategory = QStringLiteral("公司员工导入");
    kind.logSituation = QStringLiteral("导入公司员工");
    return kind;
}

} // namespace

namespace ImportKinds {

const ImportKind &products()
{
    // A function-local static is built on the first call only, with initialisation guarded by the
    // language. The returned reference stays valid for the rest of the program.
    static const ImportKind kind = buildProducts();
    return kind;
}

const ImportKind &partners()
{
    static const ImportKind kind = buildPartners();
    return kind;
}

const ImportKind &members()
{
    static const ImportKind kind = buildMembers();
    return kind;
}

const ImportKind &employees()
{
    static const ImportKind kind = buildEmployees();
    return kind;
}

const QList<const ImportKind *> &all()
{
    // The pointers refer to the statics above, so they stay valid. The order is products,
    // partners, members, employees.
    static const QList<const ImportKind *> kinds = {&products(), &partners(), &members(), &employees()};
    return kinds;
}

} // namespace ImportKinds
