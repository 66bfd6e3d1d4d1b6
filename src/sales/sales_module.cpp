#include "sales_module.h"

#include "sale_window.h"
#include "window_registry.h"

void registerSales()
{
    WindowRegistry::add(QStringLiteral("THChanPinXiaoShouGuanLi"),
                        [](QWidget *parent) { return new THChanPinXiaoShouGuanLi(parent); });
}
