/*
 * Builds the fixed permission tree: window groups, each holding windows and the functions each
 * window can grant. plain makes windows with no functions, each gives several windows the same
 * list of functions, and buildTree joins these lists with + in a fixed order. permissionTree
 * builds the tree once in a function-local static and returns a reference to it.
 */
#include "permission_tree.h"

namespace {

// For example, {"A", "B"} gives two windows, each with an empty function list.
QList<PermissionWindow> plain(const QStringList &names)
{
    QList<PermissionWindow> windows;
    for (const QString &name : names)
        windows << PermissionWindow{name, {}};
    return windows;
}

// Every window gets the same function list.
QList<PermissionWindow> each(const QStringList &names, const QStringList &functions)
{
    QList<PermissionWindow> windows;
    for (const QString &name : names)
        windows << PermissionWindow{name, functions};
    return windows;
}

QList<PermissionGroup> buildTree()
{
    // recordFunctions is shared by 会员信息管理 and 往来单位管理, and exportPrint is used by 会员消费记录.
    const QStringList recordFunctions = {"添加", "修改", "删除", "详细", "联系", "短信", "导出", "打印"};
    const QStringList exportPrint = {"导出", "打印"};
    // Groups appear in the order listed, and + keeps the windows of each group in the order they
    // are written.
    return {
        {"系统维护",
         plain({"公司基本信息", "系统基本配置", "通信账户配置"}) + QList<PermissionWindow>{{"打印模板管理", {"打印", "设计"}}, {"数据备份与恢复", {"备份", "恢复"}}}
             + each({"公司员工导入", "客户会员导入", "往来单位导入", "产品信息导入"}, {"临时导入", "选择导入"})},
        {"办公中心",
         QList<PermissionWindow>{{"在线短信发送", {}}, {"通话记录管理", {"详细", "删除", "联系", "短信", "导出", "打印"}}}
             + plain({"员工交班管理", "业务转账管理"})},
        {"消费收银", plain({"现金收支管理"})
                         + QList<PermissionWindow>{{"产品销售管理", {"打开钱箱", "删除挂单"}}, {"产品退货管理", {"无单退货"}}}
                         + plain({"会员充值管理", "会员提现管理"})
                         + QList<PermissionWindow>{{"日结报表", {"全部员工", "导出", "打印"}}}},
        {"会员管理",
         QList<PermissionWindow>{{"会员信息登记", {}}, {"会员信息管理", recordFunctions}}
             + plain({"会员密码管理", "会员区域管理", "会员类别管理"})},
        {"库存管理",
         plain({"产品入库管理", "公司库存盘点"})
             + QList<PermissionWindow>{{"库存产品预警", {"分析", "导出", "打印"}}, {"库存变动情况", {"删除", "导出", "打印"}}}},
        {"决策分析",
         QList<PermissionWindow>{{"操作记录查询", {"删除", "导出", "打印"}},
                                 {"我的财务分析", {"统计", "导出", "打印"}},
                                 {"公司账户流水", {"统计", "导出", "打印"}},
                                 {"会员消费记录", exportPrint},
                                 {"钱箱记录", {"导出"}}}
             + each({"月度财务分析", "年度财务分析", "会员区域分布", "会员类别分布", "会员增长趋势"}, {"统计", "打印"})
             + QList<PermissionWindow>{{"产品出入分析", {"出库分析", "入库分析", "导出", "打印"}}}},
        {"基本资料",
         QList<PermissionWindow>{{"公司员工管理", {"添加", "修改", "删除", "详细", "权限", "联系", "短信", "导出", "打印"}},
                                 {"单位类别管理", {}},
                                 {"往来单位管理", recordFunctions},
                                 {"产品类别管理", {}},
                                 {"产品信息管理", {"添加", "修改", "删除", "详细", "标签", "导出", "打印"}},
                                 {"自定名称管理", {"添加", "修改", "删除"}},
                                 {"短信模板管理", {"添加", "修改", "删除", "短信"}}}},
    };
}

} // namespace

const QList<PermissionGroup> &permissionTree()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // C++ makes the initialisation of a function-local static happen only once, even across
    // threads.
    static const QList<PermissionGroup> tree = buildTree();
    return tree;
}
