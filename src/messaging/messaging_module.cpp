/*
 * Maps each messaging window's class name to a factory that builds that window under a given
 * parent.
 */
#include "messaging_module.h"

#include "account_window.h"
#include "call_records_window.h"
#include "sending_window.h"
#include "template_window.h"
#include "window_registry.h"

// Each key matches the class name of the window its factory creates, and each call returns a new
// window under the parent passed in.
void registerMessaging()
{
    WindowRegistry::add(QStringLiteral("THTongXinPeiZhi"),
                        [](QWidget *parent) { return new THTongXinPeiZhi(parent); });
    WindowRegistry::add(QStringLiteral("THZaiXianDuanXinFaSong"),
                        [](QWidget *parent) { return new THZaiXianDuanXinFaSong(parent); });
    WindowRegistry::add(QStringLiteral("THDuanXinMoBanGuanLi"),
                        [](QWidget *parent) { return new THDuanXinMoBanGuanLi(parent); });
    WindowRegistry::add(QStringLiteral("THTongHuaJiLuGuanLi"),
                        [](QWidget *parent) { return new THTongHuaJiLuGuanLi(parent); });
}
