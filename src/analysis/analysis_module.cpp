/*
 * Registers the analysis windows in WindowRegistry; each entry maps a class-name key to a factory
 * that builds the window under the given parent. Whoever opens a window looks it up by exactly
 * these strings, so a key must stay spelled as it is here.
 */
#include "analysis_module.h"

#include "finance_analysis_windows.h"
#include "member_analysis_windows.h"
#include "my_finance_window.h"
#include "product_flow_window.h"
#include "window_registry.h"

void registerAnalysis()
{
    WindowRegistry::add(QStringLiteral("THChanPinChuRuFenXi"),
                        [](QWidget *parent) { return new THChanPinChuRuFenXi(parent); });
    // The key is spelled exactly like the class, and lookups must use this same spelling.
    WindowRegistry::add(QStringLiteral("THWoDeCaoWiFemXi"), [](QWidget *parent) { return new THWoDeCaoWiFemXi(parent); });
    WindowRegistry::add(QStringLiteral("THYueDuCaiWuFenXi"), [](QWidget *parent) { return new THYueDuCaiWuFenXi(parent); });
    WindowRegistry::add(QStringLiteral("THNianDuCaiWuFenXi"), [](QWidget *parent) { return new THNianDuCaiWuFenXi(parent); });
    WindowRegistry::add(QStringLiteral("THKeHuQuYuFenBu"), [](QWidget *parent) { return new THKeHuQuYuFenBu(parent); });
    WindowRegistry::add(QStringLiteral("THHuiYuanDengJiFenBu"),
                        [](QWidget *parent) { return new THHuiYuanDengJiFenBu(parent); });
    WindowRegistry::add(QStringLiteral("THHuiYuanZengZhangQuShi"),
                        [](QWidget *parent) { return new THHuiYuanZengZhangQuShi(parent); });
}
