#include "stock_module.h"

#include "picture_viewer.h"
#include "product_list_window.h"
#include "product_record_window.h"
#include "window_registry.h"

void registerStock()
{
    WindowRegistry::add(QStringLiteral("THChanPinXiangXiXinXi"),
                        [](QWidget *parent) { return new THChanPinXiangXiXinXi(parent); });
    WindowRegistry::add(QStringLiteral("THChanPinXinXiGuanLi"),
                        [](QWidget *parent) { return new THChanPinXinXiGuanLi(parent); });
    WindowRegistry::add(QStringLiteral("THTuPianXiangXi"), [](QWidget *parent) { return new THTuPianXiangXi(parent); });
}
