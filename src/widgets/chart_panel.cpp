#include "chart_panel.h"

#include "direct_print.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHorizontalStackedBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPieSeries>
#include <QProgressBar>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

const QString Bars = QStringLiteral("条形图");
const QString HorizontalBars = QStringLiteral("横条图");
const QString Pie = QStringLiteral("饼型图");
const QString Line = QStringLiteral("拆线图");
const QString HorizontalLine = QStringLiteral("水平图");
const QString Area = QStringLiteral("区域图");
const QString Points = QStringLiteral("点型图");

// A category axis drops a repeated label; a zero-width space per earlier
// repetition keeps each point its own category while it reads the same.
QStringList categories(const QList<ChartPoint> &points)
{
    QStringList result;
    for (const ChartPoint &point : points) {
        QString label = point.label;
        while (result.contains(label))
            label += QChar(0x200B);
        result << label;
    }
    return result;
}

// The value axis reaches from below the lowest to above the highest figure
// and always includes 0; counts step by whole numbers.
QValueAxis *valueAxis(const QList<ChartPoint> &points, bool whole)
{
    double low = 0;
    double high = 0;
    for (const ChartPoint &point : points) {
        low = std::min(low, point.value);
        high = std::max(high, point.value);
    }
    if (low == high)
        high = 1;
    auto *axis = new QValueAxis;
    axis->setRange(low, high);
    axis->applyNiceNumbers();
    if (!whole) {
        axis->setLabelFormat(QStringLiteral("%.2f"));
        return axis;
    }
    const double step = std::max(1.0, std::ceil((axis->max() - axis->min()) / 5));
    axis->setRange(std::floor(axis->min() / step) * step, std::ceil(axis->max() / step) * step);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setLabelFormat(QStringLiteral("%d"));
    return axis;
}

// Many labels along the bottom (the days of a month) stand upright, so each
// stays readable instead of being cut short.
QBarCategoryAxis *categoryAxis(const QList<ChartPoint> &points, bool alongBottom)
{
    auto *axis = new QBarCategoryAxis;
    axis->append(categories(points));
    if (alongBottom && points.size() > 12)
        axis->setLabelsAngle(-90);
    return axis;
}

} // namespace

ChartPanel::ChartPanel(QWidget *parent)
    : QWidget(parent)
    , m_chart(new QChart)
{
    m_chart->legend()->setAlignment(Qt::AlignRight);
    m_view = new QChartView(m_chart);
    m_view->setObjectName(QStringLiteral("Chart1"));
    m_view->setRenderHint(QPainter::Antialiasing);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    m_busy = new QWidget(this);
    m_busy->setObjectName(QStringLiteral("PanelTongJi"));
    m_busy->setAutoFillBackground(true);
    m_busy->setStyleSheet(QStringLiteral("#PanelTongJi { border: 1px solid #8aa; background: #f4fbff; }"));
    auto *busyLayout = new QVBoxLayout(m_busy);
    auto *busyText = new QLabel(QStringLiteral("系统正在统计中，请等待......"));
    busyText->setAlignment(Qt::AlignCenter);
    auto *progress = new QProgressBar;
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    busyLayout->addWidget(busyText);
    busyLayout->addWidget(progress);
    m_busy->resize(300, 70);
    m_busy->hide();
}

QStringList ChartPanel::kinds()
{
    return {Bars, Pie, Line, Area, Points, HorizontalLine};
}

void ChartPanel::setTitle(const QString &title)
{
    m_chart->setTitle(title);
}

QString ChartPanel::title() const
{
    return m_chart->title();
}

void ChartPanel::draw(const QString &kind, const QList<ChartPoint> &points)
{
    m_chart->removeAllSeries();
    for (QAbstractAxis *axis : m_chart->axes()) {
        m_chart->removeAxis(axis);
        delete axis;
    }
    m_kind = kind;
    m_points = points;
    m_chart->legend()->setVisible(kind == Pie);
    if (kind == Bars || kind == HorizontalBars)
        drawBars(points, kind == HorizontalBars);
    else if (kind == Pie)
        drawPie(points);
    else
        drawLine(points, kind);
}

// A bar set has one colour: one set per colour on a stacked series, each
// holding its points' values and zeros elsewhere.
void ChartPanel::drawBars(const QList<ChartPoint> &points, bool horizontal)
{
    QAbstractBarSeries *series = horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalStackedBarSeries)
                                            : new QStackedBarSeries;
    QList<QColor> colours;
    for (const ChartPoint &point : points) {
        if (!colours.contains(point.colour))
            colours << point.colour;
    }
    for (const QColor &colour : colours) {
        auto *set = new QBarSet(colour.name());
        set->setColor(colour);
        set->setBorderColor(colour);
        for (const ChartPoint &point : points)
            set->append(point.colour == colour ? point.value : 0);
        series->append(set);
    }
    m_chart->addSeries(series);
    QAbstractAxis *labels = categoryAxis(points, !horizontal);
    QAbstractAxis *values = valueAxis(points, m_wholeValues);
    m_chart->addAxis(labels, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    m_chart->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(labels);
    series->attachAxis(values);
}

void ChartPanel::drawPie(const QList<ChartPoint> &points)
{
    auto *series = new QPieSeries;
    for (const ChartPoint &point : points) {
        // A pie cannot draw a negative slice; it shows as empty.
        QPieSlice *slice = series->append(point.label, std::max(point.value, 0.0));
        slice->setColor(point.colour);
        slice->setLabelVisible(point.value > 0);
    }
    m_chart->addSeries(series);
}

// Line, area and points run over the categories in order ("水平图": the
// categories upwards, the values across).
void ChartPanel::drawLine(const QList<ChartPoint> &points, const QString &kind)
{
    const bool laid = kind == HorizontalLine;
    QXYSeries *line = kind == Points ? static_cast<QXYSeries *>(new QScatterSeries) : new QLineSeries;
    for (int i = 0; i < points.size(); ++i)
        line->append(laid ? QPointF(points[i].value, i) : QPointF(i, points[i].value));
    line->setPointsVisible(true);
    line->setMarkerSize(9);
    for (int i = 0; i < points.size(); ++i)
        line->setPointConfiguration(i, {{QXYSeries::PointConfiguration::Color, points[i].colour}});
    QAbstractSeries *series = line;
    if (kind == Area) {
        auto *area = new QAreaSeries(static_cast<QLineSeries *>(line));
        if (!points.isEmpty())
            area->setColor(points.first().colour);
        series = area;
    }
    m_chart->addSeries(series);
    QAbstractAxis *labels = categoryAxis(points, !laid);
    QAbstractAxis *values = valueAxis(points, m_wholeValues);
    m_chart->addAxis(labels, laid ? Qt::AlignLeft : Qt::AlignBottom);
    m_chart->addAxis(values, laid ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(labels);
    series->attachAxis(values);
}

void ChartPanel::setBusy(bool busy)
{
    m_view->setEnabled(!busy);
    m_busy->setVisible(busy);
    if (busy) {
        placeBusyPanel();
        m_busy->raise();
    }
}

bool ChartPanel::isBusy() const
{
    return !m_busy->isHidden();
}

void ChartPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBusyPanel();
}

// Centred across, a little above the middle.
void ChartPanel::placeBusyPanel()
{
    m_busy->move((width() - m_busy->width()) / 2, std::max(0, height() / 2 - 100));
}

// The chart is laid out afresh at the page's proportions, so that a chart on
// a tab never shown prints as well as the one on screen.
bool ChartPanel::print() const
{
    // The axes of an earlier drawing leave the scene only once their deferred
    // deletion ran; a print right after a new drawing would show them too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return DirectPrint::print(title(), [this](QPagedPaintDevice &device) {
        QPainter painter;
        if (!painter.begin(&device))
            return false;
        const QRect page(0, 0, device.width(), device.height());
        const QRect target = page.adjusted(page.width() * 8 / 100, page.height() * 8 / 100,
                                           -page.width() * 8 / 100, -page.height() * 8 / 100);
        const QRectF shown = m_chart->geometry();
        const QRectF laid(shown.topLeft(), QSizeF(1000, 1000.0 * target.height() / std::max(1, target.width())));
        m_chart->setGeometry(laid);
        m_chart->layout()->activate();
        painter.setRenderHint(QPainter::Antialiasing);
        m_chart->scene()->render(&painter, target, laid, Qt::IgnoreAspectRatio);
        m_chart->setGeometry(shown);
        return painter.end();
    });
}
