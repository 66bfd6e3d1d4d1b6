/*
 * Builds the member analysis windows, each with a chart-kind list and one chart. A count button
 * checks the "统计" permission and hands its counting function to startCount, which passes it on
 * with the chart to AnalysisWindow::startCount. Each count sets the chart title and feeds
 * AnalysisFigures results to drawCounts. drawCounts turns every CountFigure into a bar or, when
 * there are no figures, draws an empty chart and shows "#005". The two distribution windows differ
 * only by their Source record; the growth window adds start and end pickers whose range analyse
 * checks before counting.
 */
#include "member_analysis_windows.h"

#include "analysis_figures.h"
#include "chart_panel.h"
#include "database.h"
#include "messages.h"
#include "shared_routines.h"
#include "text_formats.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QToolBar>

namespace {

// Longest accepted growth range in days, both ends counted; analyse compares start.daysTo(end) + 1
// against it.
constexpr int LongestRange = 31;
const QColor BarColour(0x33, 0x66, 0xCC);

} // namespace

MemberAnalysisWindow::MemberAnalysisWindow(const QString &className, const QString &caption, const QStringList &kinds,
                                           QWidget *parent)
    : AnalysisWindow(className, caption, parent)
{
    m_kind = new QComboBox;
    m_kind->setObjectName(QStringLiteral("LeiXing"));
    m_kind->addItems(kinds);
    toolBar()->addWidget(new QLabel(QStringLiteral("图形类型 ")));
    toolBar()->addWidget(m_kind);
    m_chart = new ChartPanel;
    m_chart->setObjectName(QStringLiteral("Chart1"));
    m_chart->setWholeValues(true);
    layout()->addWidget(m_chart);
}

void MemberAnalysisWindow::startCount(std::function<void()> count)
{
    // Each member window has a single chart, so it goes to AnalysisWindow::startCount both on its
    // own and as the one-element chart list.
    AnalysisWindow::startCount(100, m_chart, {m_chart}, std::move(count));
}

void MemberAnalysisWindow::addPrintAndExit(const QString &question)
{
    // The question is captured by value, so the lambda keeps its own copy after addPrintAndExit
    // returns.
    addButton(QStringLiteral("打印"), QStringLiteral("DaYin"), [this, question] { printChart(m_chart, question); });
    addButton(QStringLiteral("退出"), QStringLiteral("TuiChu"), [this] { askToClose(); });
}

void MemberAnalysisWindow::drawCounts(const std::optional<QList<CountFigure>> &figures)
{
    // No figures means the query failed: the chart is redrawn in the current kind with an empty
    // point list before "#005" is shown.
    if (!figures) {
        m_chart->draw(m_kind->currentText(), {});
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        return;
    }
    QList<ChartPoint> points;
    // Figures keep their order; each becomes one bar in BarColour with its count converted to
    // double.
    for (const CountFigure &figure : *figures)
        points.append({figure.label, double(figure.count), BarColour});
    m_chart->draw(m_kind->currentText(), points);
}

MemberDistributionWindow::MemberDistributionWindow(const Source &source, QWidget *parent)
    : MemberAnalysisWindow(source.className, source.caption,
                           [] {
                               // Distribution windows offer every chart kind except "横条图"; the
                               // growth window keeps the full list.
                               QStringList kinds = ChartPanel::kinds();
                               kinds.removeAll(QStringLiteral("横条图"));
                               return kinds;
                           }(),
                           parent)
    , m_source(source)
{
    addButton(QStringLiteral("统计"), QStringLiteral("TongJi"), [this] {
        // A refused permission check leaves the press without effect.
        if (allowed(QStringLiteral("统计")))
            startCount([this] { count(); });
    });
    addPrintAndExit(QStringLiteral("是否打印当前分布图"));
}

void MemberDistributionWindow::count()
{
    chart()->setTitle(m_source.title);
    // For 会员区域分布 this counts members by KH_QuYuID against the list "会员区域"; the title is set before
    // the figures are fetched.
    drawCounts(AnalysisFigures::distribution(TTData::instance().Adata(), m_source.list, m_source.memberColumn));
}

THKeHuQuYuFenBu::THKeHuQuYuFenBu(QWidget *parent)
    : MemberDistributionWindow({QStringLiteral("THKeHuQuYuFenBu"), QStringLiteral("会员区域分布"),
                                QStringLiteral("会员区域分布图"), QStringLiteral("会员区域"), QStringLiteral("KH_QuYuID")},
                               parent)
{
}

THHuiYuanDengJiFenBu::THHuiYuanDengJiFenBu(QWidget *parent)
    : MemberDistributionWindow({QStringLiteral("THHuiYuanDengJiFenBu"), QStringLiteral("会员类别分布"),
                                QStringLiteral("会员类别分布图"), QStringLiteral("会员类别"),
                                QStringLiteral("KH_LeiBieID")},
                               parent)
{
}

THHuiYuanZengZhangQuShi::THHuiYuanZengZhangQuShi(QWidget *parent)
    : MemberAnalysisWindow(QStringLiteral("THHuiYuanZengZhangQuShi"), QStringLiteral("会员增长趋势"),
                           ChartPanel::kinds(), parent)
{
    const QDate today = QDate::currentDate();
    // The default range is the last eleven days, today included: today minus 10 through today,
    // well within LongestRange.
    m_start = new QDateEdit(today.addDays(-10));
    m_start->setObjectName(QStringLiteral("KaiShi"));
    m_end = new QDateEdit(today);
    m_end->setObjectName(QStringLiteral("JieShu"));
    for (QDateEdit *picker : {m_start, m_end}) {
        picker->setDisplayFormat(QLatin1String(TextFormats::DateFormat));
        picker->setCalendarPopup(true);
    }
    toolBar()->addWidget(new QLabel(QStringLiteral(" 开始 ")));
    toolBar()->addWidget(m_start);
    toolBar()->addWidget(new QLabel(QStringLiteral(" 结束 ")));
    toolBar()->addWidget(m_end);
    addButton(QStringLiteral("分析"), QStringLiteral("FenXi"), [this] { analyse(); });
    addPrintAndExit(QStringLiteral("是否打印当前会员增长趋势图"));
}

void THHuiYuanZengZhangQuShi::analyse()
{
    if (!allowed(QStringLiteral("统计")))
        return;
    const QDate start = m_start->date();
    const QDate end = m_end->date();
    // Both ends count: 1 to 31 January is the longest range accepted.
    if (start.daysTo(end) + 1 > LongestRange) {
        Messages::warning(QStringLiteral("分析日期最多为31天"));
        m_start->setFocus();
        return;
    }
    // Checked after the length test because a reversed range passes that test: start on the 10th
    // and end on the 5th give daysTo -5, plus 1 is -4, not above 31, so only this test catches it.
    if (start > end) {
        Messages::warning(QStringLiteral("您输入的开始日期大于结束日期"));
        m_start->setFocus();
        return;
    }
    // The dates are captured at the press, so editing the pickers while the count waits does not
    // change what is counted.
    startCount([this, start, end] { count(start, end); });
}

void THHuiYuanZengZhangQuShi::count(QDate start, QDate end)
{
    chart()->setTitle(TextFormats::dateText(start) + QStringLiteral("日 到 ") + TextFormats::dateText(end) +
                      QStringLiteral("日会员增长趋势图"));
    drawCounts(AnalysisFigures::growth(TTData::instance().Adata(), start, end));
}
