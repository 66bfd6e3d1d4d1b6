/*
 * Maps each import window's class name to a factory that creates a new window under the given
 * parent. The four names match the className fields of the import kinds.
 */
#include "import_module.h"

#include "import_window.h"
#include "window_registry.h"

void registerImport()
{
    // Each call of a lambda allocates a fresh window, owned through its QWidget parent.
    WindowRegistry::add(QStringLiteral("THChanPinXinXiDaoRu"),
                        [](QWidget *parent) { return new THChanPinXinXiDaoRu(parent); });
    WindowRegistry::add(QStringLiteral("THWangLaiDanWeiDaoRu"),
                        [](QWidget *parent) { return new THWangLaiDanWeiDaoRu(parent); });
    WindowRegistry::add(QStringLiteral("THKehuHuiYuanDaoRu"),
                        [](QWidget *parent) { return new THKehuHuiYuanDaoRu(parent); });
    WindowRegistry::add(QStringLiteral("THGongSiYuanGongDaoRu"),
                        [](QWidget *parent) { return new THGongSiYuanGongDaoRu(parent); });
}
