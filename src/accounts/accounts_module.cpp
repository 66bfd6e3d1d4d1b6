/*
 * Registers the five accounts windows with WindowRegistry, each under its own class name with a
 * factory that builds it for the given parent.
 */
#include "accounts_module.h"

#include "cash_window.h"
#include "company_journal_window.h"
#include "day_close_window.h"
#include "handover_window.h"
#include "transfer_window.h"
#include "window_registry.h"

void registerAccounts()
{
    // The key strings are the class names exactly as spelled, so lookups must use the same
    // strings.
    WindowRegistry::add(QStringLiteral("THGongsiLiuShuiGuanLi"),
                        [](QWidget *parent) { return new THGongsiLiuShuiGuanLi(parent); });
    WindowRegistry::add(QStringLiteral("THRiJieBaoBiao"), [](QWidget *parent) { return new THRiJieBaoBiao(parent); });
    WindowRegistry::add(QStringLiteral("THShouZhiGuanLi"), [](QWidget *parent) { return new THShouZhiGuanLi(parent); });
    WindowRegistry::add(QStringLiteral("THYeWuZhuanZhangGuanLi"),
                        [](QWidget *parent) { return new THYeWuZhuanZhangGuanLi(parent); });
    WindowRegistry::add(QStringLiteral("THYuanGongJiaoBanGuinLi"),
                        [](QWidget *parent) { return new THYuanGongJiaoBanGuinLi(parent); });
}
