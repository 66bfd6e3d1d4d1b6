#include "chart_panel.h"

#include "chart_page.h"
#include "direct_print.h"
#include "session.h"
#include "text_formats.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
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
#include <limits>
#include <optional>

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

// What one drawing draws on: the panel's chart, or a chart made for the page.
struct Drawing
{
    QChart *chart;
    const QList<ChartPoint> &points;
    bool whole;
    std::optional<QFont> font;   // of every text; none: the chart theme's
};

// The values written at the end of the bars, above a rising bar and below a
// falling one; they follow the plot area when it moves.
class BarValues : public QGraphicsObject
{
public:
    BarValues(const Drawing &drawing, QAbstractSeries *series, bool horizontal)
        : QGraphicsObject(drawing.chart)
        , m_chart(drawing.chart)
        , m_series(series)
        , m_horizontal(horizontal)
        // Many upright bars leave room for upright numbers only.
        , m_upright(!horizontal && drawing.points.size() > 12)
    {
        setZValue(std::numeric_limits<int>::max());
        for (const ChartPoint &point : drawing.points) {
            auto *item = new QGraphicsSimpleTextItem(ChartPanel::valueText(point.value, drawing.whole), this);
            item->setFont(drawing.font.value_or(item->font()));
            item->setRotation(m_upright ? -90 : 0);
            // A bar of 0 is no bar: like an empty slice, it shows no value.
            item->setVisible(point.value != 0);
            m_values << point.value;
            m_items << item;
        }
        QObject::connect(m_chart, &QChart::plotAreaChanged, this, [this] { place(); });
        place();
    }

    QRectF boundingRect() const override { return {}; }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}

private:
    void place()
    {
        constexpr double Gap = 3;
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            const double value = m_values.at(i);
            const QPointF end = m_chart->mapToPosition(m_horizontal ? QPointF(value, i) : QPointF(i, value), m_series);
            const QSizeF size = m_items.at(i)->boundingRect().size();
            const bool rising = value >= 0;
            QPointF at;
            if (m_horizontal)
                at = QPointF(rising ? end.x() + Gap : end.x() - Gap - size.width(), end.y() - size.height() / 2);
            else if (m_upright)
                at = QPointF(end.x() - size.height() / 2, rising ? end.y() - Gap : end.y() + Gap + size.width());
            else
                at = QPointF(end.x() - size.width() / 2, rising ? end.y() - Gap - size.height() : end.y() + Gap);
            m_items.at(i)->setPos(at);
        }
    }

    QChart *m_chart;
    QAbstractSeries *m_series;
    bool m_horizontal;
    bool m_upright;
    QList<double> m_values;
    QList<QGraphicsSimpleTextItem *> m_items;
};

void attachAxes(const Drawing &drawing, QAbstractSeries *series, bool labelsLeft)
{
    QAbstractAxis *labels = categoryAxis(drawing.points, !labelsLeft);
    QAbstractAxis *values = valueAxis(drawing.points, drawing.whole);
    for (QAbstractAxis *axis : {labels, values}) {
        if (drawing.font)
            axis->setLabelsFont(*drawing.font);
    }
    drawing.chart->addAxis(labels, labelsLeft ? Qt::AlignLeft : Qt::AlignBottom);
    drawing.chart->addAxis(values, labelsLeft ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(labels);
    series->attachAxis(values);
}

// A bar set has one colour: one set per colour on a stacked series, each
// holding its points' values and zeros elsewhere.
void drawBars(const Drawing &drawing, bool horizontal)
{
    QAbstractBarSeries *series = horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalStackedBarSeries)
                                            : new QStackedBarSeries;
    QList<QColor> colours;
    for (const ChartPoint &point : drawing.points) {
        if (!colours.contains(point.colour))
            colours << point.colour;
    }
    for (const QColor &colour : colours) {
        auto *set = new QBarSet(colour.name());
        set->setColor(colour);
        set->setBorderColor(colour);
        for (const ChartPoint &point : drawing.points)
            set->append(point.colour == colour ? point.value : 0);
        series->append(set);
    }
    drawing.chart->addSeries(series);
    attachAxes(drawing, series, horizontal);
    new BarValues(drawing, series, horizontal);
}

// Each slice is labelled with its value; the legend names the same.
void drawPie(const Drawing &drawing)
{
    auto *series = new QPieSeries;
    for (const ChartPoint &point : drawing.points) {
        // A pie cannot draw a negative slice; it shows as empty.
        QPieSlice *slice = series->append(point.label + QStringLiteral("：") + ChartPanel::valueText(point.value, drawing.whole),
                                          std::max(point.value, 0.0));
        slice->setColor(point.colour);
        slice->setLabelVisible(point.value > 0);
        if (drawing.font)
            slice->setLabelFont(*drawing.font);
    }
    drawing.chart->addSeries(series);
}

// Line, area and points run over the categories in order ("水平图": the
// categories upwards, the values across).
void drawLine(const Drawing &drawing, const QString &kind)
{
    const QList<ChartPoint> &points = drawing.points;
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
    drawing.chart->addSeries(series);
    attachAxes(drawing, series, laid);
}

// Labels along the bottom that the page's chart cuts short stand upright
// instead, and are never cut once upright.
void standUprightWhenCut(QChart *chart)
{
    auto *axis = qobject_cast<QBarCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
    if (!axis)
        return;
    if (axis->labelsAngle() == 0 && !axis->labelsTruncated())
        return;
    axis->setLabelsAngle(-90);
    axis->setTruncateLabels(false);
    chart->layout()->activate();
}

// Replaces whatever the chart showed.
void drawChart(const Drawing &drawing, const QString &kind)
{
    QChart *chart = drawing.chart;
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    for (QGraphicsItem *item : chart->childItems()) {
        if (dynamic_cast<BarValues *>(item))
            delete item;
    }
    chart->legend()->setVisible(kind == Pie);
    if (kind == Bars || kind == HorizontalBars)
        drawBars(drawing, kind == HorizontalBars);
    else if (kind == Pie)
        drawPie(drawing);
    else
        drawLine(drawing, kind);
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
    m_kind = kind;
    m_points = points;
    drawChart({m_chart, m_points, m_wholeValues, std::nullopt}, kind);
}

QString ChartPanel::valueText(double value, bool whole)
{
    return whole ? QString::number(std::llround(value)) : QString::number(value, 'f', 2);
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

bool ChartPanel::print() const
{
    const ChartPage::Content content{session().GS_MingCheng.trimmed(), title(), TextFormats::now(), m_points,
                                     m_wholeValues};
    return DirectPrint::print(title(), [this, &content](QPagedPaintDevice &device) {
        return ChartPage::paint(device, content,
                                [this](QPainter &painter, const QRectF &target, const QSizeF &size, const QFont &font) {
                                    paintForPage(painter, target, size, font);
                                });
    });
}

// The chart is drawn afresh for the page, so that neither the size nor the
// fonts of the screen decide how it prints, and a chart on a tab never shown
// prints as well as the one on screen.
void ChartPanel::paintForPage(QPainter &painter, const QRectF &target, const QSizeF &size, const QFont &font) const
{
    QGraphicsScene scene;
    auto *chart = new QChart;
    scene.addItem(chart);
    chart->setBackgroundRoundness(0);
    drawChart({chart, m_points, m_wholeValues, font}, m_kind);
    // The slices are labelled and the table below lists every figure: a legend
    // would only take the room of the slices' labels.
    chart->legend()->setVisible(false);
    chart->setGeometry(QRectF(QPointF(), size));
    chart->layout()->activate();
    standUprightWhenCut(chart);
    scene.render(&painter, target, QRectF(QPointF(), size), Qt::IgnoreAspectRatio);
}
