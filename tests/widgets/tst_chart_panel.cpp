/*
 * Checks the chart panel on screen and on paper. Printing is redirected by a DirectPrint handler
 * that paints each print into a new numbered PDF at 300 dpi in a temporary folder. The PDF's text
 * layer is then read back with the PrintTest helpers. The clock stays frozen for the whole run so
 * the printed time line is fixed, and every test starts from a reset session that carries a shop
 * name the page must show.
 */
#include "chart_panel.h"
#include "direct_print.h"
#include "print_test_support.h"
#include "session.h"
#include "text_formats.h"

#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QPdfWriter>
#include <QPieSeries>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The moment the frozen clock returns; the printed time line must show it to the second.
const QDateTime Frozen(QDate(2026, 3, 2), QTime(9, 30, 0));

// Labels whose characters the PDF text layer once named by their radicals.
QList<ChartPoint> figures()
{
    // A positive, a negative and a zero figure, so the tests see both signs and the zero case,
    // which shows no value label on screen.
    return {{QStringLiteral("日用品"), 1234.5, Qt::red},
            {QStringLiteral("入库"), -78.9, Qt::darkGreen},
            {QStringLiteral("住户"), 0, Qt::blue}};
}

QStringList texts(const QGraphicsItem *item)
{
    // Walks the item tree depth first and collects the text of every visible simple text item,
    // which is where the chart's value labels are found.
    QStringList found;
    for (const QGraphicsItem *child : item->childItems()) {
        if (const auto *text = dynamic_cast<const QGraphicsSimpleTextItem *>(child); text && text->isVisible())
            found << text->text();
        found << texts(child);
    }
    return found;
}

} // namespace

class tst_ChartPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void barsAndSlicesShowTheirValues_data();
    void barsAndSlicesShowTheirValues();
    void printedPageNamesShopTitleTimeAndFigures_data();
    void printedPageNamesShopTitleTimeAndFigures();
    void printedLabelsAreReadable();
    void printedLabelsAreWhole_data();
    void printedLabelsAreWhole();
    void manyFiguresContinueOnTheNextPage();

private:
    QString print(const ChartPanel &panel);

    QTemporaryDir m_folder;
    int m_prints = 0;
};

void tst_ChartPanel::initTestCase()
{
    // Every printing test reads its PDF with these tools, so the whole case stops at once when
    // they are missing.
    QVERIFY(PrintTest::toolsAvailable());
    TextFormats::setClock([] { return Frozen; });
}

void tst_ChartPanel::init()
{
    session() = Session();
    session().GS_MingCheng = QStringLiteral("青禾母婴生活馆");
}

void tst_ChartPanel::cleanupTestCase()
{
    // The clock and the print handler are process-wide, so both are reset after the last test.
    TextFormats::setClock({});
    DirectPrint::setHandler({});
}

QString tst_ChartPanel::print(const ChartPanel &panel)
{
    // Each print gets a new numbered file, so PDFs from earlier calls stay readable.
    const QString pdf = QDir(m_folder.path()).filePath(QStringLiteral("chart-%1.pdf").arg(++m_prints));
    DirectPrint::setHandler([&pdf](const QString &title, const DirectPrint::Painter &paint) {
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        writer.setTitle(title);
        // The painter's result is passed back, so a failed paint makes print() return an empty
        // path.
        return paint(writer);
    });
    return panel.print() ? pdf : QString();
}

void tst_ChartPanel::barsAndSlicesShowTheirValues_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("bars") << "条形图";
    QTest::newRow("horizontal bars") << "横条图";
    QTest::newRow("pie") << "饼型图";
}

void tst_ChartPanel::barsAndSlicesShowTheirValues()
{
    QFETCH(QString, kind);
    ChartPanel panel;
    panel.resize(800, 500);
    panel.show();
    panel.draw(kind, figures());
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    if (kind == QStringLiteral("饼型图")) {
        auto *pie = qobject_cast<QPieSeries *>(panel.chart()->series().value(0));
        QVERIFY(pie);
        // A slice carries its value in its label after the name, with two decimals: 1234.5 becomes
        // 1234.50.
        QCOMPARE(pie->slices().first()->label(), QStringLiteral("日用品：1234.50"));
        QVERIFY(pie->slices().first()->isLabelVisible());
        return;
    }
    const QStringList shown = texts(panel.chart());
    for (const char *value : {"1234.50", "-78.90"})
        QVERIFY2(shown.contains(QString::fromUtf8(value)), qPrintable(shown.join(u' ')));
    // The zero figure must add no label, unlike 1234.5 and -78.9.
    QVERIFY2(!shown.contains(QStringLiteral("0.00")), "a bar of 0 shows no value");
    // Redrawing the same figures as "拆线图" must remove the bar value labels.
    panel.draw(QStringLiteral("拆线图"), figures());
    QVERIFY(!texts(panel.chart()).contains(QStringLiteral("1234.50")));
}

void tst_ChartPanel::printedPageNamesShopTitleTimeAndFigures_data()
{
    QTest::addColumn<QString>("kind");
    // One row for every kind ChartPanel::kinds() lists.
    for (const QString &kind : ChartPanel::kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

void tst_ChartPanel::printedPageNamesShopTitleTimeAndFigures()
{
    QFETCH(QString, kind);
    ChartPanel panel;
    panel.setTitle(QStringLiteral("三月销售分析"));
    panel.draw(kind, figures());
    const QString pdf = print(panel);
    QVERIFY(!pdf.isEmpty());
    // Three figures fit on one page.
    QCOMPARE(PrintTest::pdfPageCount(pdf), 1);
    const QString text = PrintTest::pdfText(pdf);
    for (const char *wanted : {"青禾母婴生活馆", "三月销售分析", "打印时间：2026-03-02 09:30:00", "项目", "数值", "日用品",
                               "入库", "住户", "1234.50", "-78.90", "0.00"})
        QVERIFY2(text.contains(QString::fromUtf8(wanted)), wanted);
    // These are the CJK Radicals Supplement and Kangxi Radicals blocks. Any character from them
    // means a glyph in the text layer maps to a radical instead of the ideograph it draws.
    static const QRegularExpression radicals(QStringLiteral("[\\x{2E80}-\\x{2EFF}\\x{2F00}-\\x{2FDF}]"));
    QVERIFY2(!text.contains(radicals), qPrintable(text));
}

// Axis labels print at the size of the report's text, not shrunk with the chart.
void tst_ChartPanel::printedLabelsAreReadable()
{
    ChartPanel panel;
    panel.setTitle(QStringLiteral("三月销售分析"));
    QList<ChartPoint> days;
    // Eight bars labelled 1日 to 8日; only "3日" is measured, and any other label would serve.
    for (int day = 1; day <= 8; ++day)
        days << ChartPoint{QStringLiteral("%1日").arg(day), day * 10.0, Qt::red};
    panel.draw(QStringLiteral("条形图"), days);
    const QString pdf = print(panel);
    QList<PrintTest::PdfWord> labels;
    for (const PrintTest::PdfWord &word : PrintTest::pdfWords(pdf))
        if (word.text == QStringLiteral("3日"))
            labels << word;
    QCOMPARE(labels.size(), 2);   // under its bar and in the table
    for (const PrintTest::PdfWord &label : std::as_const(labels))
        QVERIFY2(label.box.height() >= 8, qPrintable(QString::number(label.box.height())));
}

void tst_ChartPanel::printedLabelsAreWhole_data()
{
    QTest::addColumn<QStringList>("labels");
    // Two ways to crowd the axis: nine long account names, and 31 short day labels.
    QTest::newRow("long names") << QStringList{"我的账户", "现金收入", "现金支出", "微信收入", "微信支出",
                                               "支付宝收入", "支付宝支出", "银联收入", "银联支出"};
    QStringList days;
    for (int day = 1; day <= 31; ++day)
        days << QStringLiteral("%1号").arg(day);
    QTest::newRow("a month of days") << days;
}

// Labels the chart cannot fit side by side stand upright instead of being cut short.
void tst_ChartPanel::printedLabelsAreWhole()
{
    QFETCH(QStringList, labels);
    ChartPanel panel;
    panel.setTitle(QStringLiteral("月度收入"));
    QList<ChartPoint> points;
    for (const QString &label : std::as_const(labels))
        points << ChartPoint{label, 10.0 * (points.size() + 1), Qt::red};
    panel.draw(QStringLiteral("条形图"), points);
    QStringList words;
    for (const PrintTest::PdfWord &word : PrintTest::pdfWords(print(panel)))
        words << word.text;
    for (const QString &label : std::as_const(labels))
        QVERIFY2(words.count(label) == 2, qPrintable(label + QStringLiteral(": ") + words.join(u' ')));
}

void tst_ChartPanel::manyFiguresContinueOnTheNextPage()
{
    ChartPanel panel;
    panel.setTitle(QStringLiteral("产品出库分析"));
    panel.setWholeValues(true);
    QList<ChartPoint> products;
    // 150 figures are more than one table page holds. Page 2 must carry the last figure and repeat
    // the "项目" heading.
    for (int i = 1; i <= 150; ++i)
        products << ChartPoint{QStringLiteral("产品%1").arg(i), double(i), Qt::red};
    panel.draw(QStringLiteral("拆线图"), products);
    const QString pdf = print(panel);
    QCOMPARE(PrintTest::pdfPageCount(pdf), 2);
    QVERIFY(PrintTest::pdfText(pdf, 2).contains(QStringLiteral("产品150")));
    QVERIFY(PrintTest::pdfText(pdf, 2).contains(QStringLiteral("项目")));
}

QTEST_MAIN(tst_ChartPanel)
#include "tst_chart_panel.moc"
