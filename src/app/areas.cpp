#include "areas.h"

#include "accounts_module.h"
#include "analysis_module.h"
#include "import_module.h"
#include "members_module.h"
#include "messaging_module.h"
#include "partners_module.h"
#include "printing_module.h"
#include "sales_module.h"
#include "staff_module.h"
#include "stock_module.h"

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
}
