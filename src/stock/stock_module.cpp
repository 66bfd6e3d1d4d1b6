/*
 * Maps each stock window's class name to a factory that builds that window under a given parent,
 * so other code opens these windows through the window registry by name. The names match the names
 * the windows pass to their own bases, for example "THChanPinRuKuGuanLi" in the stock-in setup.
 */
#include "stock_module.h"

#include "low_stock_window.h"
#include "picture_viewer.h"
#include "product_list_window.h"
#include "product_record_window.h"
#include "stock_in_window.h"
#include "stock_movement_window.h"
#include "stocktake_window.h"
#include "window_registry.h"

void registerStock()
{
    // Each lambda creates a new window on every call; the window belongs to the parent it is
    // given.
    WindowRegistry::add(QStringLiteral("THChanPinXiangXiXinXi"),
                        [](QWidget *parent) { return new THChanPinXiangXiXinXi(parent); });
    WindowRegistry::add(QStringLiteral("THChanPinXinXiGuanLi"),
                        [](QWidget *parent) { return new THChanPinXinXiGuanLi(parent); });
    WindowRegistry::add(QStringLiteral("THChanPinRuKuGuanLi"),
                        [](QWidget *parent) { return new THChanPinRuKuGuanLi(parent); });
    WindowRegistry::add(QStringLiteral("THGongSiKuCunPanDian"),
                        [](QWidget *parent) { return new THGongSiKuCunPanDian(parent); });
    WindowRegistry::add(QStringLiteral("THKuCunChanPinYuJing"),
                        [](QWidget *parent) { return new THKuCunChanPinYuJing(parent); });
    WindowRegistry::add(QStringLiteral("THKuCunBianDongQingKuang"),
                        [](QWidget *parent) { return new THKuCunBianDongQingKuang(parent); });
    WindowRegistry::add(QStringLiteral("THTuPianXiangXi"), [](QWidget *parent) { return new THTuPianXiangXi(parent); });
}
