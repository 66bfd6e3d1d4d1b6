#include "sales_module.h"

#include "return_window.h"
#include "sale_window.h"
#include "window_registry.h"

void registerSales()
{
    WindowRegistry::add(QStringLiteral("THChanPinXiaoShouGuanLi"),
                        [](QWidget *parent) { return new THChanPinXiaoShouGuanLi(parent); });
    WindowRegistry::add(QStringLiteral("THChanPinTuiHuoGuanLi"),
                        [](QWidget *parent) { return new THChanPinTuiHuoGuanLi(parent); });
}
