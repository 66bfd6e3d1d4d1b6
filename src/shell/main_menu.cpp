/*
 * Describes the whole main menu bar as data: each group is a menu title with sections of entries,
 * and each entry names the window class to open, how it opens, and an optional field and value
 * that window receives. The three helpers fill a MenuEntry for the three ways of opening, and
 * mainMenu builds the list once and returns that same list on every later call. The main window
 * walks this list to create its menu actions. A command entry also needs a handler registered in
 * the main window under exactly the same caption.
 */
#include "main_menu.h"

namespace {

// The permission check name is the trimmed caption. A padded caption such as "在线短信发送 " therefore
// checks as "在线短信发送", while the menu still shows the padded text.
MenuEntry modal(const QString &caption, const QString &className, const QString &field = {},
                const QString &value = {})
{
    return {caption, caption.trimmed(), className, MenuOpens::Modal, field, value};
}

// Unlike modal, the check name keeps the caption untrimmed. It is also the text openPage compares
// with the tab texts when it looks for a page that is already open.
MenuEntry page(const QString &caption, const QString &className)
{
    return {caption, caption, className, MenuOpens::Page, {}, {}};
}

// Commands carry no check name and no class. The main window finds their handler by caption alone,
// so the caption must match a registered command character for character.
MenuEntry command(const QString &caption)
{
    return {caption, {}, {}, MenuOpens::Command, {}, {}};
}

// These are field names handed to the opened window before it shows. Category together with
// CategoryWindow lets four entries share one window class that differs only in the value given.
const QString Mode = QStringLiteral("Var_GongNeng");
const QString Category = QStringLiteral("LeiBieID");
const QString CategoryWindow = QStringLiteral("THShuXingLeiBieGuanLi");

// A category entry passes CategoryWindow, Category and a value. A register entry passes Mode with
// "1".
QList<MenuGroup> buildMainMenu()
{
    // Groups appear on the menu bar in this order, and each inner list becomes a block separated
    // from the next. For example, the first group has five sections and so gets four separators.
    return {
        {QStringLiteral("【系统维护】"),
         {{modal(QStringLiteral("公司基本信息"), QStringLiteral("THGongSijiBenXinXi")),
           modal(QStringLiteral("系统基本配置"), QStringLiteral("THXiTongJiBenPeiZhi")),
           modal(QStringLiteral("通信账户配置"), QStringLiteral("THTongXinPeiZhi"))},
          {page(QStringLiteral("打印模板管理"), QStringLiteral("THDaYinMoBanGuanLi")),
           modal(QStringLiteral("数据备份与恢复"), QStringLiteral("THShuJuBeiFenHuiFu"))},
          {page(QStringLiteral("公司员工导入"), QStringLiteral("THGongSiYuanGongDaoRu")),
           page(QStringLiteral("客户会员导入"), QStringLiteral("THKehuHuiYuanDaoRu")),
           page(QStringLiteral("往来单位导入"), QStringLiteral("THWangLaiDanWeiDaoRu")),
           page(QStringLiteral("产品信息导入"), QStringLiteral("THChanPinXinXiDaoRu"))},
          {command(QStringLiteral("电脑拨号")), command(QStringLiteral("计算器"))},
          {command(QStringLiteral("注销")), command(QStringLiteral("退出"))}}},
        {QStringLiteral("【办公中心】"),
         {{modal(QStringLiteral("在线短信发送 "), QStringLiteral("THZaiXianDuanXinFaSong")),
           page(QStringLiteral("通话记录管理"), QStringLiteral("THTongHuaJiLuGuanLi"))},
          {modal(QStringLiteral("员工交班管理"), QStringLiteral("THYuanGongJiaoBanGuinLi")),
           modal(QStringLiteral("业务转账管理"), QStringLiteral("THYeWuZhuanZhangGuanLi"))}}},
        {QStringLiteral("【消费收银】"),
         {{modal(QStringLiteral("现金收支管理"), QStringLiteral("THShouZhiGuanLi"))},
          {page(QStringLiteral("产品销售管理"), QStringLiteral("THChanPinXiaoShouGuanLi")),
           page(QStringLiteral("产品退货管理"), QStringLiteral("THChanPinTuiHuoGuanLi"))},
          {modal(QStringLiteral("会员充值管理"), QStringLiteral("THHuiYuanChongZhiGuanLi")),
           modal(QStringLiteral("会员提现管理"), QStringLiteral("THHuiYuanTiXianGuanLi"))},
          {page(QStringLiteral("日结报表"), QStringLiteral("THRiJieBaoBiao"))}}},
        {QStringLiteral("【会员管理】"),
         {{modal(QStringLiteral("会员信息登记"), QStringLiteral("THKeHuHuiYuanXiangXi"), Mode, QStringLiteral("1")),
           page(QStringLiteral("会员信息管理"), QStringLiteral("THKeHuHuiYuanGuanLi")),
           modal(QStringLiteral("会员密码管理"), QStringLiteral("THHuiYuanMiMaGuanLi"))},
          {modal(QStringLiteral("会员区域管理"), CategoryWindow, Category, QStringLiteral("会员区域")),
           modal(QStringLiteral("会员类别管理"), CategoryWindow, Category, QStringLiteral("会员类别"))}}},
        {QStringLiteral("【仓库管理】"),
         {{page(QStringLiteral("产品入库管理"), QStringLiteral("THChanPinRuKuGuanLi")),
           page(QStringLiteral("公司库存盘点"), QStringLiteral("THGongSiKuCunPanDian"))},
          {page(QStringLiteral("库存产品预警"), QStringLiteral("THKuCunChanPinYuJing")),
           page(QStringLiteral("库存变动情况"), QStringLiteral("THKuCunBianDongQingKuang"))}}},
        {QStringLiteral("【决策分析】"),
         {{page(QStringLiteral("操作记录查询"), QStringLiteral("TQHCaoZuoJiLuChaXun"))},
          {page(QStringLiteral("我的财务分析"), QStringLiteral("THWoDeCaoWiFemXi")),
           page(QStringLiteral("公司账户流水"), QStringLiteral("THGongsiLiuShuiGuanLi")),
           page(QStringLiteral("会员消费记录"), QStringLiteral("THHuiYuanXiaoFeiJiLu")),
           page(QStringLiteral("钱箱记录"), QStringLiteral("CashDrawerLogWindow"))},
          {page(QStringLiteral("月度财务分析"), QStringLiteral("THYueDuCaiWuFenXi")),
           page(QStringLiteral("年度财务分析"), QStringLiteral("THNianDuCaiWuFenXi"))},
          {page(QStringLiteral("会员区域分布"), QStringLiteral("THKeHuQuYuFenBu")),
           page(QStringLiteral("会员类别分布"), QStringLiteral("THHuiYuanDengJiFenBu")),
           page(QStringLiteral("会员增长趋势"), QStringLiteral("THHuiYuanZengZhangQuShi"))},
          {page(QStringLiteral("产品出入分析"), QStringLiteral("THChanPinChuRuFenXi"))}}},
        {QStringLiteral("【基本资料】"),
         {{page(QStringLiteral("公司员工管理"), QStringLiteral("THGongSiYuanGongGuanLi"))},
          {modal(QStringLiteral("单位类别管理"), CategoryWindow, Category, QStringLiteral("往来单位")),
           page(QStringLiteral("往来单位管理"), QStringLiteral("THWangLaiDanWeiGuanLi"))},
          {modal(QStringLiteral("产品类别管理"), CategoryWindow, Category, QStringLiteral("产品")),
           page(QStringLiteral("产品信息管理"), QStringLiteral("THChanPinXinXiGuanLi"))},
          {modal(QStringLiteral("自定名称管理"), QStringLiteral("THZiDingMingChengGuanLi"), Mode, QStringLiteral("1")),
           modal(QStringLiteral("短信模板管理"), QStringLiteral("THDuanXinMoBanGuanLi"))}}},
        {QStringLiteral("【帮助】"),
         {{command(QStringLiteral("系统帮助")), command(QStringLiteral("公司网站")),
           command(QStringLiteral("联系我们"))},
          {command(QStringLiteral("在线升级"))},
          {command(QStringLiteral("关于"))}}},
    };
}

} // namespace

const QList<MenuGroup> &mainMenu()
{
    // The list is built on the first call only. The static local lives for the rest of the
    // program, so callers may keep the returned reference.
    static const QList<MenuGroup> menu = buildMainMenu();
    return menu;
}
