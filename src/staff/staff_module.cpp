/*
 * Adds one factory per staff window to the WindowRegistry. Each is keyed by a string equal to the
 * object name that the window's constructor sets, as THCaoZuoQuanXianGuanLi and
 * THXiTongJiBenPeiZhi show.
 */
#include "staff_module.h"

#include "company_window.h"
#include "custom_names_window.h"
#include "employee_list_window.h"
#include "employee_picker_window.h"
#include "employee_record_window.h"
#include "operation_log_window.h"
#include "permission_window.h"
#include "system_options_window.h"
#include "window_registry.h"

void registerStaff()
{
    // Each lambda builds a fresh window with the caller's parent on every call, so the registry
    // holds only the means to make windows, not the windows themselves.
    WindowRegistry::add(QStringLiteral("THGongSiYuanGongXiangXi"),
                        [](QWidget *parent) { return new THGongSiYuanGongXiangXi(parent); });
    WindowRegistry::add(QStringLiteral("TQHCaoZuoJiLuChaXun"),
                        [](QWidget *parent) { return new TQHCaoZuoJiLuChaXun(parent); });
    WindowRegistry::add(QStringLiteral("THGongSiYuanGongGuanLi"),
                        [](QWidget *parent) { return new THGongSiYuanGongGuanLi(parent); });
    WindowRegistry::add(QStringLiteral("THGongSiYuanGongXuanZe"),
                        [](QWidget *parent) { return new THGongSiYuanGongXuanZe(parent); });
    WindowRegistry::add(QStringLiteral("THCaoZuoQuanXianGuanLi"),
                        [](QWidget *parent) { return new THCaoZuoQuanXianGuanLi(parent); });
    WindowRegistry::add(QStringLiteral("THGongSijiBenXinXi"),
                        [](QWidget *parent) { return new THGongSijiBenXinXi(parent); });
    WindowRegistry::add(QStringLiteral("THXiTongJiBenPeiZhi"),
                        [](QWidget *parent) { return new THXiTongJiBenPeiZhi(parent); });
    WindowRegistry::add(QStringLiteral("THZiDingMingChengGuanLi"),
                        [](QWidget *parent) { return new THZiDingMingChengGuanLi(parent); });
}
