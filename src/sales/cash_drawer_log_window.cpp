/*
 * Lists cash-drawer openings through ListWindow. The constructor supplies the query source, the
 * columns and an export button. load builds the condition from the date range, the employee combo
 * and the checkbox. The same condition and values feed CashDrawer::count and then the list search,
 * so the summary counts exactly the rows the filters match. The employee list is filled on the
 * first load, and any refill keeps the chosen employee.
 */
#include "cash_drawer_log_window.h"

#include "cash_drawer.h"
#include "database.h"
#include "shared_routines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString WindowName = QStringLiteral("钱箱记录");
const QList<int> ExportedColumns{3, 4, 5, 6, 7, 8, 9};

} // namespace

CashDrawerLogWindow::CashDrawerLogWindow(QWidget *parent)
    : ListWindow(QStringLiteral("CashDrawerLogWindow"), WindowName, parent)
{
    setObjectName(QStringLiteral("CashDrawerLogWindow"));
    setStartDelay(100);
    setLeftPaneWidth(300);
    // The LEFT JOIN keeps openings whose QJ_YuanGongID matches no employee row; their YG_XingMing
    // is null. Rows come newest first by QJ_ID.
    setSource({QStringLiteral("QJ_ID"),
               QStringLiteral("QJ_ID,QJ_ShiJian,QJ_YuanGongID,YG_XingMing,QJ_ShouYinTai,QJ_FangShi,QJ_YuanYin,"
                              "QJ_DanHao,QJ_JieGuo"),
               QStringLiteral("XSYW_QianXiangJiLu_SJB LEFT JOIN YGZL_YuanGongJibenXinXi_SJB ON "
                              "XSYW_QianXiangJiLu_SJB.QJ_YuanGongID=YGZL_YuanGongJibenXinXi_SJB.YG_YuanGongID"),
               QStringLiteral("QJ_ID desc"), QStringLiteral("XSYW_QianXiangJiLu_SJB")});
    setColumns({{QStringLiteral("ID"), 0, QStringLiteral("QJ_ID")},
                {QStringLiteral("时间"), 140, QStringLiteral("QJ_ShiJian")},
                {QStringLiteral("员工"), 80, QStringLiteral("YG_XingMing")},
                {QStringLiteral("收银台"), 100, QStringLiteral("QJ_ShouYinTai")},
                {QStringLiteral("方式"), 50, QStringLiteral("QJ_FangShi")},
                {QStringLiteral("原因"), 160, QStringLiteral("QJ_YuanYin")},
                {QStringLiteral("单号"), 150, QStringLiteral("QJ_DanHao")},
                {QStringLiteral("结果"), 220, QStringLiteral("QJ_JieGuo")}});
    searchPane()->addTab(buildSearchPage(), QStringLiteral("记录查询"));
    addToolButton(QStringLiteral("导出"), QStringLiteral("DaoChu"), true,
                  [this] { exportChecked(WindowName, ExportedColumns); });
}

QWidget *CashDrawerLogWindow::buildSearchPage()
{
    auto *search = new QPushButton(QStringLiteral("查询"));
    search->setObjectName(QStringLiteral("BChaXun"));
    search->setAutoDefault(false);
    // The query button reruns load with the current filters.
    connect(search, &QPushButton::clicked, this, [this] { load(); });
    m_opener = new QComboBox;
    m_opener->setObjectName(QStringLiteral("CBYuanGong"));
    m_withoutDocument = new QCheckBox(QStringLiteral("只看无单打开"));
    m_withoutDocument->setObjectName(QStringLiteral("CWuDan"));
    auto *group = new QGroupBox(QStringLiteral("查询方式"));
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(m_range.panel(search));
    layout->addWidget(m_opener);
    layout->addWidget(m_withoutDocument);
    layout->addStretch();
    return group;
}

void CashDrawerLogWindow::fillOpeners()
{
    // The chosen employee's id is kept so the refill can reselect it.
    const QString chosen = m_opener->currentData().toString();
    m_opener->clear();
    m_opener->addItem(QStringLiteral("全部员工"), QString());
    // If CashDrawer::openers fails, only the 全部员工 entry remains. Each employee shows as name（id）,
    // or as the id alone when the name is empty.
    for (const auto &[id, name] : CashDrawer::openers(TTData::instance().Adata()).value_or(QList<std::pair<QString, QString>>()))
        m_opener->addItem(name.isEmpty() ? id : name + QStringLiteral("（") + id + QStringLiteral("）"), id);
    // findData gives -1 when the chosen id is gone, and max turns that into index 0, 全部员工.
    m_opener->setCurrentIndex(std::max(0, m_opener->findData(chosen)));
}

// The dates, the employee and "只看无单打开" together; the count of
// openings without a document always beside all of them.
bool CashDrawerLogWindow::load()
{
    const std::optional<std::pair<QString, QString>> range = m_range.texts();
    if (!range)
        return false;
    // The list is filled only once, and later loads keep it as it was.
    if (m_opener->count() == 0)
        fillOpeners();
    // The ? placeholders and values stay in step: the two dates first, then the employee id when
    // one is chosen. The without-document condition adds no value.
    QStringList conditions{QStringLiteral("QJ_RiQi >= ?"), QStringLiteral("QJ_RiQi <= ?")};
    QVariantList values{range->first, range->second};
    // An empty id (全部员工) adds no employee filter.
    if (const QString opener = m_opener->currentData().toString(); !opener.isEmpty()) {
        conditions << QStringLiteral("QJ_YuanGongID = ?");
        values << opener;
    }
    if (m_withoutDocument->isChecked())
        conditions << CashDrawer::withoutDocumentCondition();
    const QString condition = conditions.join(QStringLiteral(" AND "));
    const std::optional<CashDrawer::Counts> counts = CashDrawer::count(TTData::instance().Adata(), condition, values);
    // When counting fails, prompt #005 is shown and no search runs.
    if (!counts) {
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        return false;
    }
    // The two numbers handed to the text are ignored, and the summary uses the counts captured
    // above.
    return search(condition, values, [counts](qint64, qint64) {
        return QStringLiteral("系统提示：共打开钱箱 %1 次，其中无单打开 %2 次").arg(counts->all).arg(counts->withoutDocument);
    });
}
