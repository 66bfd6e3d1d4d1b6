/*
 * Fills the window registry at start-up: each area's register function runs in turn, then
 * THShuJuBeiFenHuiFu is added directly under its own name, with a factory that creates it as a
 * child of the given parent.
 */
#include "areas.h"

#include "accounts_module.h"
#include "analysis_module.h"
#include "backup_window.h"
#include "import_module.h"
#include "members_module.h"
#include "messaging_module.h"
#include "partners_module.h"
#include "printing_module.h"
#include "sales_module.h"
#include "staff_module.h"
#include "stock_module.h"
#include "window_registry.h"

void registerAreas()
{
    registerPrinting();
    registerStaff();
    registerMembers();
    registerMessaging();
    registerImport();
    registerStock();
    registerSales();
    registerPartners();
    registerAccounts();
    registerAnalysis();
    WindowRegistry::add(QStringLiteral("THShuJuBeiFenHuiFu"), [](QWidget *parent) { return new THShuJuBeiFenHuiFu(parent); });
}
