/*
 * Registers the sale, return and cash drawer log windows with WindowRegistry, each under its class
 * name, with a factory that builds the window on the given parent.
 */
#include "sales_module.h"

#include "cash_drawer_log_window.h"
#include "return_window.h"
#include "sale_window.h"
#include "window_registry.h"

void registerSales()
{
    WindowRegistry::add(QStringLiteral("THChanPinXiaoShouGuanLi"),
                        [](QWidget *parent) { return new THChanPinXiaoShouGuanLi(parent); });
    WindowRegistry::add(QStringLiteral("THChanPinTuiHuoGuanLi"),
                        [](QWidget *parent) { return new THChanPinTuiHuoGuanLi(parent); });
    WindowRegistry::add(QStringLiteral("CashDrawerLogWindow"),
                        [](QWidget *parent) { return new CashDrawerLogWindow(parent); });
}
