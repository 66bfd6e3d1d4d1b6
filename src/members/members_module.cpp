/*
 * Registers nine member-area window classes with WindowRegistry. Each is filed under its class
 * name, and its factory lambda builds the window on the parent it is handed. Nothing here opens a
 * window; the registry's callers decide when a factory runs.
 */
#include "members_module.h"

#include "category_picker.h"
#include "category_window.h"
#include "consumption_records_window.h"
#include "member_list_window.h"
#include "member_password_window.h"
#include "member_picker.h"
#include "member_record_window.h"
#include "top_up_window.h"
#include "withdrawal_window.h"
#include "window_registry.h"

// Each key is the class name of the window its factory builds. For example, the call records
// window opens THKeHuHuiYuanXiangXi by that text through WindowOpening::showModal.
void registerMembers()
{
    WindowRegistry::add(QStringLiteral("THShuXingLeiBieGuanLi"),
                        [](QWidget *parent) { return new THShuXingLeiBieGuanLi(parent); });
    WindowRegistry::add(QStringLiteral("THShuXingXinXiXuanZe"),
                        [](QWidget *parent) { return new THShuXingXinXiXuanZe(parent); });
    WindowRegistry::add(QStringLiteral("THKeHuHuiYuanXiangXi"),
                        [](QWidget *parent) { return new THKeHuHuiYuanXiangXi(parent); });
    WindowRegistry::add(QStringLiteral("THKeHuHuiYuanGuanLi"),
                        [](QWidget *parent) { return new THKeHuHuiYuanGuanLi(parent); });
    WindowRegistry::add(QStringLiteral("THHuiYuanMiMaGuanLi"),
                        [](QWidget *parent) { return new THHuiYuanMiMaGuanLi(parent); });
    WindowRegistry::add(QStringLiteral("THKeHuHuiYuanXuanZe"),
                        [](QWidget *parent) { return new THKeHuHuiYuanXuanZe(parent); });
    WindowRegistry::add(QStringLiteral("THHuiYuanChongZhiGuanLi"),
                        [](QWidget *parent) { return new THHuiYuanChongZhiGuanLi(parent); });
    WindowRegistry::add(QStringLiteral("THHuiYuanXiaoFeiJiLu"),
                        [](QWidget *parent) { return new THHuiYuanXiaoFeiJiLu(parent); });
    WindowRegistry::add(QStringLiteral("THHuiYuanTiXianGuanLi"),
                        [](QWidget *parent) { return new THHuiYuanTiXianGuanLi(parent); });
}
