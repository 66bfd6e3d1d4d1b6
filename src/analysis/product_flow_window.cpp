/*
 * Shows "产品出入分析": a ListWindow over the operator's rows of the scratch table, with date pickers,
 * order buttons and analysis buttons in the toolbar, plus a chart tab. An analysis press checks
 * the lock, the permission and a confirmation, shows the busy panel, then on a timer runs
 * ProductFlow::collect for the chosen range and reloads. load lists nothing until this window has
 * analysed once. Each loaded page passes through SW_XianShi, which fills the list and draws the
 * same rows as bars. analysed is emitted once each press ends.
 */
#include "product_flow_window.h"

#include "chart_panel.h"
#include "database.h"
#include "messages.h"
#include "money.h"
#include "session.h"
#include "shared_routines.h"
#include "text_formats.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("产品出入分析");
const QString Table = QStringLiteral("GG_GongGongTongJiLinShi_SJB");
// The four listed columns sit at table columns 2 to 5; 说明, the last, is column 5, the one passed
// to setFillingColumn.
const QList<int> ListedColumns = {2, 3, 4, 5};
constexpr int DescriptionColumn = 5;
constexpr int OtherColumnsWidth = 462;
// Most totals are 0: the key keeps equal totals in one order, so that each
// product appears on exactly one page.
const QString LargestFirst = QStringLiteral("TJ_ShuLiang DESC, TJ_ID ASC");
// Ascending order uses the same TJ_ID tie-breaker as LargestFirst.
const QString SmallestFirst = QStringLiteral("TJ_ShuLiang ASC, TJ_ID ASC");
const QColor BarColour(0x20, 0x9f, 0xdf);

// A quantity as its shortest decimal text: "2", "1.5".
QString quantityText(const QVariant &value)
{
    // Money's text here has two decimals, so "2.00" drops to "2", "1.50" to "1.5", and "1.25" is
    // kept as it is.
    QString text = Money::fromSql(value).value_or(Money()).toString();
    if (text.endsWith(QLatin1String(".00")))
        return text.chopped(3);
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

} // namespace

THChanPinChuRuFenXi::THChanPinChuRuFenXi(QWidget *parent)
    : ListWindow(QStringLiteral("THChanPinChuRuFenXi"), Caption, parent)
{
    setSource({QStringLiteral("TJ_ID"), QStringLiteral("TJ_ID,TJ_BianHao,TJ_MingCheng,TJ_ShuLiang,TJ_ShuoMing"), Table,
               LargestFirst, Table});
    setColumns({{QStringLiteral("编号"), 120, QStringLiteral("TJ_BianHao")},
                {QStringLiteral("名称"), 200, QStringLiteral("TJ_MingCheng")},
                {QStringLiteral("数量"), 80, QStringLiteral("TJ_ShuLiang"), CellFormat::Quantity},
                {QStringLiteral("说明"), 200, QStringLiteral("TJ_ShuoMing")}});
    setFillingColumn(DescriptionColumn, 120, OtherColumnsWidth);
    hideSearchPane();
    setRowsPerPageReloads(false);
    buildTopBar();
    keepToolBarAboveTabs();
    m_chart = new ChartPanel;
    m_chart->setObjectName(QStringLiteral("Chart1"));
    m_tabs = detailTabs();
    m_tabs->addTab(m_chart, QStringLiteral("图形分析"));

    // The busy panel is a child of the window and stays hidden until showBusy; a range of 0 to 0
    // makes the progress bar a busy indicator with no end.
    m_busy = new QWidget(this);
    m_busy->setObjectName(QStringLiteral("Panel3"));
    m_busy->setAutoFillBackground(true);
    m_busy->setStyleSheet(QStringLiteral("#Panel3 { border: 1px solid #8aa; background: #f4fbff; }"));
    auto *progress = new QProgressBar;
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    auto *busyLayout = new QVBoxLayout(m_busy);
    busyLayout->addWidget(progress);
    m_busy->resize(220, 40);
    m_busy->hide();
}

void THChanPinChuRuFenXi::buildTopBar()
{
    m_descending = new QRadioButton(QStringLiteral("降序"));
    m_descending->setObjectName(QStringLiteral("JiangXu"));
    m_descending->setChecked(true);
    m_ascending = new QRadioButton(QStringLiteral("升序"));
    m_ascending->setObjectName(QStringLiteral("ShengXu"));
    // One connection covers both buttons: checking 升序 unchecks 降序, which also emits toggled.
    connect(m_descending, &QRadioButton::toggled, this, &THChanPinChuRuFenXi::orderChosen);

    QToolBar *bar = toolBar();
    QAction *update = bar->actions().value(0);
    // The date pickers, labels and order buttons go in before the first toolbar action, 更新, which
    // is then hidden.
    for (QWidget *widget : QList<QWidget *>{new QLabel(QStringLiteral("日期 ")), m_range.from(),
                                            new QLabel(QStringLiteral(" 至 ")), m_range.to(), new QLabel(QStringLiteral("  ")), m_ascending, m_descending})
        bar->insertWidget(update, widget);
    // The list is refilled by an analysis, not by "更新".
    update->setVisible(false);
    addToolButton(QStringLiteral("出库分析"), QStringLiteral("ChuKuFenXi"), false,
                  [this] { startAnalysis(ProductFlow::Direction::Out); });
    addToolButton(QStringLiteral("入库分析"), QStringLiteral("RuKuFenXi"), false,
                  [this] { startAnalysis(ProductFlow::Direction::In); });
    addToolButton(QStringLiteral("导出"), QStringLiteral("DaoChu"), false,
                  [this] { exportChecked(Caption, ListedColumns); });
    addToolButton(QStringLiteral("打印"), QStringLiteral("DaYin"), false, [this] {
        printChecked(Caption, tabCaption() + QStringLiteral("详细表"), QStringLiteral("产品出入详细"),
                     QStringLiteral("是否打印当前选择分析记录"), ListedColumns);
    });
}

// Takes effect at the next page load.
void THChanPinChuRuFenXi::orderChosen()
{
    // Rebuilds the same source with only the order key switched, following the checked state of
    // 降序.
    setSource({QStringLiteral("TJ_ID"), QStringLiteral("TJ_ID,TJ_BianHao,TJ_MingCheng,TJ_ShuLiang,TJ_ShuoMing"), Table,
               m_descending->isChecked() ? LargestFirst : SmallestFirst, Table});
}

QString THChanPinChuRuFenXi::tabCaption() const
{
    // startAnalysis sets tab 1's caption to the analysis being run, so the chart title and the
    // printed title follow it.
    return m_tabs->tabText(1);
}

// The list stays empty until this window has analysed; then the operator's snapshot.
bool THChanPinChuRuFenXi::load()
{
    // Before the first successful analysis in this window, the load succeeds with nothing listed,
    // so rows left in the scratch table from earlier are not shown.
    if (!m_analysed)
        return true;
    return search(QStringLiteral("TJ_CaoZuoYuanID = ?"), {session().operatorId()}, [](qint64 rows, qint64 pages) {
        return QStringLiteral("系统提示：共有 %1 条产品分析数据，合计：%2 页，每页%3 条。 ")
            .arg(rows)
            .arg(pages)
            .arg(session().Xing_shu);
    });
}

QStringList THChanPinChuRuFenXi::rowTexts(const PageRecord &record) const
{
    QStringList texts = ListWindow::rowTexts(record);
    // Index 2 is 数量, counting from the first listed column.
    texts[2] = quantityText(record.value(QStringLiteral("TJ_ShuLiang")));
    return texts;
}

// The chart draws the page the list shows.
void THChanPinChuRuFenXi::SW_XianShi(const QList<PageRecord> &rows)
{
    ListWindow::SW_XianShi(rows);
    QList<ChartPoint> points;
    // Each row of the page becomes one bar named after its product, with its quantity taken as
    // cents divided by 100, and the chart is always drawn as 条形图.
    for (const PageRecord &record : rows)
        points.append({record.value(QStringLiteral("TJ_MingCheng")).toString(),
                       double(Money::fromSql(record.value(QStringLiteral("TJ_ShuLiang"))).value_or(Money()).cents()) / 100.0,
                       BarColour});
    m_chart->setTitle(tabCaption());
    m_chart->draw(QStringLiteral("条形图"), points);
}

void THChanPinChuRuFenXi::startAnalysis(ProductFlow::Direction direction)
{
    const bool in = direction == ProductFlow::Direction::In;
    const QString name = in ? QStringLiteral("入库分析") : QStringLiteral("出库分析");
    // analysed is emitted even when the press is refused or another analysis is running, so every
    // press ends with one signal.
    if (m_running || !permitted(name)
        || !Messages::ask(QStringLiteral("是否确定进行产品") + name)) {
        Q_EMIT analysed();
        return;
    }
    m_running = true;
    // Ticks are cleared before the list is replaced.
    checkAllBox()->setChecked(false);
    m_tabs->setTabText(1, in ? QStringLiteral("产品入库分析") : QStringLiteral("产品出库分析"));
    showBusy(true);
    // A 1 ms timer lets the busy state show before collect blocks; the lambda clears it and emits
    // analysed however analyse ends.
    QTimer::singleShot(1, this, [this, direction] {
        analyse(direction);
        showBusy(false);
        m_running = false;
        Q_EMIT analysed();
    });
}

void THChanPinChuRuFenXi::analyse(ProductFlow::Direction direction)
{
    const ProductFlow::Collection collection =
        ProductFlow::collect(TTData::instance().Adata(), session().operatorId(), direction,
                             TextFormats::dateText(m_range.from()->date()),
                             TextFormats::dateText(m_range.to()->date()));
    // No products and failures both leave m_analysed and the listed rows as they were.
    if (collection == ProductFlow::Collection::NoProducts) {
        Messages::warning(QStringLiteral("当前无分析数据"));
        return;
    }
    if (collection == ProductFlow::Collection::Failed) {
        TGGShiWu::SW_TiShi(QStringLiteral("#009"));
        return;
    }
    // Set before load, which lists nothing while it is false.
    m_analysed = true;
    if (!load())
        TGGShiWu::SW_TiShi(QStringLiteral("#009"));
}

void THChanPinChuRuFenXi::showBusy(bool busy)
{
    m_tabs->setEnabled(!busy);
    toolBar()->setEnabled(!busy);
    setWindowTitle(busy ? Caption + QStringLiteral("--正在数据分析中，请等待。。。。") : Caption);
    // Places the 220 by 40 panel near the centre, clamped at 0; in an 800 by 600 window it lands
    // at 300, 100.
    m_busy->move(std::max(0, width() / 2 - 100), std::max(0, height() / 2 - 200));
    m_busy->setVisible(busy);
    m_busy->raise();
}
