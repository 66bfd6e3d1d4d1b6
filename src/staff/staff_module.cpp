#include "staff_module.h"

#include "employee_record_window.h"
#include "operation_log_window.h"
#include "window_registry.h"

void registerStaff()
{
    WindowRegistry::add(QStringLiteral("THGongSiYuanGongXiangXi"),
                        [](QWidget *parent) { return new THGongSiYuanGongXiangXi(parent); });
    WindowRegistry::add(QStringLiteral("TQHCaoZuoJiLuChaXun"),
                        [](QWidget *parent) { return new TQHCaoZuoJiLuChaXun(parent); });
}
