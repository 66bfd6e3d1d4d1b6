#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class QAbstractSeries;
class QChart;
class QChartView;
class QFont;
class QLabel;
class QPainter;
class QRectF;
class QSizeF;

// One figure of a chart: its label, value and colour.
struct ChartPoint
{
    QString label;
    double value = 0;
    QColor colour;
};

// A chart of one series whose kind is chosen by its text: "条形图" vertical
// bars, "横条图" horizontal bars, "饼型图" pie, "拆线图" line, "水平图" a
// line laid along the value axis, "区域图" area, "点型图" points. Each point
// keeps its own colour and label (two points of one label keep two bars); the
// value axis always includes 0, so negative figures show below it. Bars and
// slices show their values. While figures are gathered a busy panel covers
// the chart.
class ChartPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ChartPanel(QWidget *parent = nullptr);

    // The kinds of the chart-kind drop-downs, "条形图" first.
    static QStringList kinds();

    void setTitle(const QString &title);
    // Values that are counts: the value axis steps and labels in whole numbers.
    void setWholeValues(bool whole) { m_wholeValues = whole; }
    QString title() const;
    // Replaces the series with one of the kind drawing the points (none: an
    // empty chart of that kind).
    void draw(const QString &kind, const QList<ChartPoint> &points);
    QString kind() const { return m_kind; }
    QList<ChartPoint> points() const { return m_points; }
    QChart *chart() const { return m_chart; }

    // The panel "系统正在统计中，请等待......" over the chart, which is disabled meanwhile.
    void setBusy(bool busy);
    bool isBusy() const;

    // The chart's page (see chart_page.h) on the default printer, without a
    // dialog; false when printing failed.
    bool print() const;

    // A figure as bars, slices and printed tables show it.
    static QString valueText(double value, bool whole);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeBusyPanel();
    void paintForPage(QPainter &painter, const QRectF &target, const QSizeF &size, const QFont &font) const;

    QChart *m_chart = nullptr;
    QChartView *m_view = nullptr;
    QWidget *m_busy = nullptr;
    QString m_kind;
    QList<ChartPoint> m_points;
    bool m_wholeValues = false;
};
