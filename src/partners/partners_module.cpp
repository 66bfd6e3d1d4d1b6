/*
 * Maps the three partner window class names to factories that create each window with the parent
 * the registry passes.
 */
#include "partners_module.h"

#include "partner_list_window.h"
#include "partner_picker.h"
#include "partner_record_window.h"
#include "window_registry.h"

void registerPartners()
{
    // Each factory builds a new window on every call.
    WindowRegistry::add(QStringLiteral("THWangLaiDanWeiGuanLi"),
                        [](QWidget *parent) { return new THWangLaiDanWeiGuanLi(parent); });
    WindowRegistry::add(QStringLiteral("THWangLaiDanWeiXiangXi"),
                        [](QWidget *parent) { return new THWangLaiDanWeiXiangXi(parent); });
    WindowRegistry::add(QStringLiteral("THWangLaiDanWeiXuanZe"),
                        [](QWidget *parent) { return new THWangLaiDanWeiXuanZe(parent); });
}
