/*
 * Renders every shipped template to PDF with sample data and checks the extracted text, page
 * counts and sizes against a table of what each template must show. Each expectations entry gives
 * a template's layout, the header fields it fills, whether it has a remark, its line columns and
 * the caption expected again on later pages. headerTexts turns an entry into the sample texts
 * PrintTest writes for those fields. Other tests build data or templates by hand to check roll
 * length, wrapping, row and page fields, label counts, write errors, unbroken list values and
 * lines left out when their field is empty. Every PDF goes to a temporary output folder and is
 * read back through PrintTest.
 */
#include "app_paths.h"
#include "print_output.h"
#include "print_test_support.h"
#include "qr_code.h"
#include "report_renderer.h"
#include "template_store.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Report;

namespace {

enum class Layout { Receipt, List, Labels };

// What each printing window fills, and so what its template must show: the
// header's 内容n and 说明, and the line columns.
struct Expectation
{
    // Template name, also used to look the entry up.
    const char16_t *name;
    Layout layout;
    // The n of each 内容n header field the template must print.
    QList<int> contents;
    // Whether the header's 说明 must be printed.
    bool remark;
    // The n of each 内容n line column; empty for templates without lines.
    QList<int> columns;
    // Caption that must reappear on page 2 of a long list; null where no such check runs.
    const char16_t *firstCaption;
};

QList<int> range(int from, int to)
{
    // Inclusive at both ends: range(1, 3) gives 1, 2, 3.
    QList<int> numbers;
    for (int n = from; n <= to; ++n)
        numbers << n;
    return numbers;
}

const QList<Expectation> &expectations()
{
    // Built once on first use and kept for the run.
    static const QList<Expectation> all{
        {u"产品销售单", Layout::Receipt, range(1, 8), false, {2, 3, 5, 6, 7, 8}, u"名称"},
        {u"产品退货单", Layout::Receipt, {1, 2, 3, 4, 6, 8}, false, {2, 3, 5, 6, 7, 8}, u"名称"},
        {u"会员充值单", Layout::Receipt, range(1, 8), true, {}, nullptr},
        {u"会员提现单", Layout::Receipt, range(1, 5), true, {}, nullptr},
        {u"收支单", Layout::Receipt, range(1, 3), true, {}, nullptr},
        {u"业务转账单", Layout::Receipt, range(1, 4), true, {}, nullptr},
        {u"交班详细单", Layout::Receipt, range(1, 8), true, {}, nullptr},
        {u"通话记录详细", Layout::List, {}, true, range(1, 11), u"类型"},
        {u"客户会员详细表", Layout::List, {}, true, range(1, 14), u"来源"},
        {u"操作记录详细", Layout::List, {}, true, range(1, 7), u"操作员"},
        {u"我的财务详细", Layout::List, {}, true, range(1, 7), u"单号"},
        {u"公司流水详细", Layout::List, {}, true, range(1, 9), u"单号"},
        {u"产品出入详细", Layout::List, {}, true, range(1, 4), u"编号"},
        {u"产品入库详细", Layout::List, range(1, 10), true, range(1, 8), u"编号"},
        {u"库存盘点详细", Layout::List, range(1, 2), true, range(1, 8), u"编号"},
        {u"产品预警详细", Layout::List, {}, true, range(1, 9), u"编号"},
        {u"库存变动信息", Layout::List, {}, true, range(1, 8), u"单号"},
        {u"库存变动详细", Layout::List, range(1, 7), true, range(1, 8), u"编号"},
        {u"公司员工详细", Layout::List, {}, true, range(1, 12), u"编号"},
        {u"往来单位详细", Layout::List, {}, true, range(1, 12), u"编号"},
        {u"产品详细信息", Layout::List, {}, true, range(1, 7), u"编号"},
        {u"会员消费记录", Layout::List, {}, true, range(1, 10), u"单号"},
        {u"会员消费详细", Layout::List, range(1, 10), true, range(1, 9), u"编号"},
        {u"公司产品标签", Layout::Labels, range(1, 5), false, {}, nullptr},
    };
    return all;
}

const Expectation &expectation(const QString &name)
{
    // The name must be in the table, because the found entry is dereferenced without a check.
    return *std::find_if(expectations().begin(), expectations().end(),
                         [&name](const Expectation &e) { return QStringView(e.name) == name; });
}

QStringList headerTexts(const Expectation &expected)
{
    // The company short name is expected on every template, labels included.
    QStringList texts{PrintTest::CompanyShortName};
    if (expected.layout != Layout::Labels) {
        // Labels carry no 子标题名称, 编号, 操作员 or 时间; every other layout does.
        for (const char *field : {"子标题名称", "编号", "操作员", "时间"})
            texts << PrintTest::headerMarker(QString::fromUtf8(field));
    }
    if (expected.layout == Layout::List) {
        // Lists also print the 名称, 电话 and 地址 header fields.
        for (const char *field : {"名称", "电话", "地址"})
            texts << PrintTest::headerMarker(QString::fromUtf8(field));
    }
    for (int n : expected.contents)
        texts << PrintTest::headerMarker(PrintTables::contentField(n));
    if (expected.remark)
        texts << PrintTest::headerMarker(QStringLiteral("说明"));
    return texts;
}

ReportTemplate loadTemplate(const QString &name)
{
    const TemplateStore::Loaded loaded = TemplateStore::load(name);
    if (!loaded.ok())
        qFatal("%s: %s", qPrintable(name), qPrintable(loaded.error));
    return loaded.report;
}

} // namespace

class tst_ReportRenderer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyTemplatePrints_data();
    void everyTemplatePrints();
    void receiptRollIsAsLongAsItsContent();
    void wrappedCellsTakeMoreRoom();
    void fieldsOfPagesAndRows();
    void labelSheetRepeatsTheLabel_data();
    void labelSheetRepeatsTheLabel();
    void unwritableFileIsAnError();
    void listValuesStayWhole_data();
    void listValuesStayWhole();
    void emptyFieldLeavesItsLineOut_data();
    void emptyFieldLeavesItsLineOut();

private:
    QString writePdf(const ReportRenderer &renderer, const QString &name);

    QTemporaryDir m_data;
    QTemporaryDir m_output;
};

void tst_ReportRenderer::initTestCase()
{
    QVERIFY(PrintTest::toolsAvailable());
    AppPaths::setDataRoot(m_data.path());
}

QString tst_ReportRenderer::writePdf(const ReportRenderer &renderer, const QString &name)
{
    const QString file = QDir(m_output.path()).filePath(name + QStringLiteral(".pdf"));
    QString error;
    // A failed write only warns; the path is still returned, so the text checks that follow fail
    // on the missing content.
    if (!PrintOutput::writePdf(renderer, file, &error))
        qWarning("%s", qPrintable(error));
    return file;
}

void tst_ReportRenderer::everyTemplatePrints_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("lines");
    for (const Expectation &expected : expectations()) {
        // Each template is printed with no lines, one line and sixty lines; the last needs several
        // list pages.
        for (int lines : {0, 1, 60}) {
            const QString name = QString::fromUtf16(expected.name);
            QTest::addRow("%s, %d lines", qPrintable(name), lines) << name << lines;
        }
    }
}

void tst_ReportRenderer::everyTemplatePrints()
{
    QFETCH(QString, name);
    QFETCH(int, lines);
    const Expectation &expected = expectation(name);
    const ReportRenderer renderer(loadTemplate(name), PrintTest::sampleData(lines), SW_ShengCheng(name));
    const QString pdf = writePdf(renderer, QStringLiteral("%1-%2").arg(name).arg(lines));
    const QString text = PrintTest::pdfText(pdf);
    // The PDF must have exactly as many pages as the renderer counted.
    QCOMPARE(PrintTest::pdfPageCount(pdf), renderer.pageCount());

    for (const QString &wanted : headerTexts(expected))
        QVERIFY2(text.contains(wanted), qPrintable(wanted + QStringLiteral(" missing in ") + name));
    for (int column : lines > 0 ? expected.columns : QList<int>()) {
        for (int line : {0, lines - 1}) {
            const QString wanted = PrintTest::lineMarker(line, lines, column);
            QVERIFY2(text.contains(wanted), qPrintable(wanted + QStringLiteral(" missing in ") + name));
        }
    }
    // No unresolved header or line placeholder may reach the page.
    QVERIFY(!text.contains(QStringLiteral("[NeiRong.")) && !text.contains(QStringLiteral("[XiangXi.")));

    if (expected.layout == Layout::Receipt) {
        QCOMPARE(renderer.pageCount(), 1);
        // Receipts print on a single page, 80 wide.
        QCOMPARE(renderer.pageSize().width(), 80.0);
    }
    if (expected.layout == Layout::List && lines == 60) {
        QVERIFY(renderer.pageCount() > 1);
        // The second page must repeat the column header, with 序号, and show the page total as 共 N
        // 页.
        const QString secondPage = PrintTest::pdfText(pdf, 2);
        QVERIFY2(secondPage.contains(QString::fromUtf16(expected.firstCaption))
                     && secondPage.contains(QStringLiteral("序号")),
                 "the column header is repeated on the next page");
        QVERIFY(secondPage.contains(QStringLiteral("共 %1 页").arg(renderer.pageCount())));
    }
}

void tst_ReportRenderer::receiptRollIsAsLongAsItsContent()
{
    const ReportTemplate sale = loadTemplate(QStringLiteral("产品销售单"));
    const ReportRenderer short_(sale, PrintTest::sampleData(1));
    const ReportRenderer long_(sale, PrintTest::sampleData(40));
    QCOMPARE(long_.pageCount(), 1);
    // Forty lines against one: the roll stays one page and grows by more than 4 for each added
    // line.
    QVERIFY(long_.pageSize().height() > short_.pageSize().height() + 39 * 4);
    const QPageLayout layout = long_.pageLayout();
    // The page layout in millimetres matches the page size, compared in whole units.
    QCOMPARE(layout.fullRect(QPageLayout::Millimeter).size().toSize(), long_.pageSize().toSize());
}

// A name longer than the page is wide wraps, however much room the other
// columns give up.
void tst_ReportRenderer::wrappedCellsTakeMoreRoom()
{
    const ReportTemplate list = loadTemplate(QStringLiteral("产品详细信息"));
    PrintData plain = PrintTest::sampleData(60);
    PrintData wrapped = plain;
    for (auto &line : wrapped.lines)
        line[QStringLiteral("内容2")] = QStringLiteral("婴儿有机米粉高铁配方第一阶段六个月以上适用的超长产品名称").repeated(3);
    const ReportRenderer short_(list, plain);
    const ReportRenderer tall(list, wrapped);
    // Wrapped cells make rows taller, so the same sixty lines need more pages.
    QVERIFY(tall.pageCount() > short_.pageCount());
    const QString text = PrintTest::pdfText(writePdf(tall, QStringLiteral("wrapped")));
    QVERIFY(text.contains(QStringLiteral("婴儿有机米粉")));
}

void tst_ReportRenderer::fieldsOfPagesAndRows()
{
    ReportTemplate report;
    // A bare template with one Detail band 8 high on pages 60 high, so ten rows (80) cannot fit on
    // one page.
    report.page.height = 60;
    Band &detail = report.ensureBand(BandKind::Detail);
    detail.height = 8;
    Element cell;
    cell.rect = QRectF(0, 0, 150, 8);
    // Row and page fields, a line field, an unknown bracket and a header field the data lacks, all
    // in one cell.
    cell.text = QStringLiteral("行[Row]/[RowCount] 页[Page]/[Pages] [XiangXi.内容1] [Unknown] [NeiRong.没有]。");
    detail.elements << cell;
    const ReportRenderer renderer(report, PrintTest::sampleData(10));
    QCOMPARE(renderer.pageCount(), 2);
    const QString text = PrintTest::pdfText(writePdf(renderer, QStringLiteral("fields")));
    // Row and page numbers are filled and the line field takes its sample value. [Unknown] stays
    // as written, and [NeiRong.没有] prints as nothing.
    QVERIFY(text.contains(QStringLiteral("行1/10 页1/2 @A1 [Unknown] 。")));
    // The tenth row lands on page 2.
    QVERIFY(text.contains(QStringLiteral("行10/10 页2/2 @Z1 [Unknown] 。")));
}

void tst_ReportRenderer::labelSheetRepeatsTheLabel_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pages");
    // A count of 0 fills one sheet; 30 labels overflow onto a second sheet.
    QTest::newRow("whole sheet") << 0 << 1;
    QTest::newRow("five labels") << 5 << 1;
    QTest::newRow("more than a sheet") << 30 << 2;
}

void tst_ReportRenderer::labelSheetRepeatsTheLabel()
{
    QFETCH(int, count);
    QFETCH(int, pages);
    ReportTemplate labels = loadTemplate(QStringLiteral("公司产品标签"));
    labels.page.labels.count = count;
    const ReportRenderer renderer(labels, PrintTest::sampleData(0));
    QCOMPARE(renderer.pageCount(), pages);
    const QString text = PrintTest::pdfText(writePdf(renderer, QStringLiteral("labels-%1").arg(count)));
    const int perSheet = labels.page.labels.columns * labels.page.labels.rows;
    // The 内容5 marker appears once per label: columns times rows for a full sheet, otherwise count.
    QCOMPARE(int(text.count(PrintTest::headerMarker(QStringLiteral("内容5")))), count == 0 ? perSheet : count);
}

void tst_ReportRenderer::unwritableFileIsAnError()
{
    const ReportRenderer renderer(loadTemplate(QStringLiteral("收支单")), PrintTest::sampleData(0));
    QString error;
    // A folder that does not exist makes the write fail and fills error.
    QVERIFY(!PrintOutput::writePdf(renderer, QStringLiteral("/nonexistent-folder/x.pdf"), &error));
    QVERIFY(!error.isEmpty());
}

// Numbers such as "0571-8081011" never wrap in a list: columns widen into the
// room others do not need, or the list's font shrinks; Chinese text may wrap.
void tst_ReportRenderer::listValuesStayWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("digits");
    for (const Expectation &expected : expectations()) {
        if (expected.layout != Layout::List)
            continue;
        const QString name = QString::fromUtf16(expected.name);
        // Each list is run twice, with 7-digit and with 16-digit values.
        QTest::addRow("%s, telephone numbers", qPrintable(name)) << name << 7;
        QTest::addRow("%s, long codes", qPrintable(name)) << name << 16;
    }
}

void tst_ReportRenderer::listValuesStayWhole()
{
    QFETCH(QString, name);
    QFETCH(int, digits);
    const Expectation &expected = expectation(name);
    PrintData data = PrintTest::sampleData(3);
    const QString address = QStringLiteral("浙江省杭州市西湖区文三路一百八十八号青禾大厦十二楼");
    QStringList values;
    for (int line = 0; line < data.lines.size(); ++line) {
        for (int column : expected.columns) {
            const QString value = QStringLiteral("%1%2-%3")
                                      .arg(line)
                                      .arg(column, 3, 10, QLatin1Char('0'))
                                      .arg(QString(digits, QLatin1Char('8')));
            data.lines[line][PrintTables::contentField(column)] = value;
            values << value;
        }
        // The last column gets a long address instead, which may wrap, so its value is dropped
        // from the values that must stay whole.
        data.lines[line][PrintTables::contentField(expected.columns.last())] = address;
        values.removeLast();
    }
    const ReportRenderer renderer(loadTemplate(name), data);
    const QString pdf = writePdf(renderer, QStringLiteral("whole-%1-%2").arg(name).arg(digits));
    QStringList words;
    for (int page = 1; page <= renderer.pageCount(); ++page) {
        // Words are gathered from every page; a value split across lines would show up as two
        // words and fail the check.
        for (const PrintTest::PdfWord &word : PrintTest::pdfWords(pdf, page))
            words << word.text;
    }
    for (const QString &value : std::as_const(values))
        QVERIFY2(words.contains(value), qPrintable(value + QStringLiteral(" is not whole in ") + words.join(u' ')));
    const QString text = PrintTest::pdfText(pdf);
    // The start of the address still prints, even if the rest wraps.
    QVERIFY(text.contains(address.left(6)));
    QVERIFY(text.contains(QString::fromUtf16(expected.firstCaption)));
}

void tst_ReportRenderer::emptyFieldLeavesItsLineOut_data()
{
    QTest::addColumn<QString>("points");
    QTest::addColumn<bool>("besideAnother");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<double>("closedUp");
    // With points, the line shows and the roll keeps its height. Without them the line goes and
    // the roll closes up by 4.6, unless another element shares that row, in which case nothing
    // closes up.
    QTest::newRow("points of a member") << "55" << false << true << 0.0;
    QTest::newRow("no member") << "" << false << false << 4.6;
    QTest::newRow("no member, a text beside") << "" << true << false << 0.0;
}

void tst_ReportRenderer::emptyFieldLeavesItsLineOut()
{
    QFETCH(QString, points);
    QFETCH(bool, besideAnother);
    QFETCH(bool, shown);
    QFETCH(double, closedUp);
    ReportTemplate sale = loadTemplate(QStringLiteral("产品销售单"));
    Band &summary = *sale.band(BandKind::Summary);
    if (besideAnother) {
        Element beside;
        // Occupies 21.3 to 25.9 vertically; with it present the expected close-up is 0, so a line
        // is removed only when nothing else lies on it.
        beside.rect = QRectF(50, 21.3, 24, 4.6);
        beside.text = QStringLiteral("旁注");
        summary.elements << beside;
    }
    PrintData data = PrintTest::sampleData(2);
    // Reference roll with the sample data's own 内容7, before that field is replaced.
    const ReportRenderer full(sale, data);
    data.header[QStringLiteral("内容7")] = points;
    const ReportRenderer renderer(sale, data);
    // The drop in page height must equal closedUp within 0.01.
    QVERIFY(qAbs(full.pageSize().height() - renderer.pageSize().height() - closedUp) < 0.01);
    const QString text = PrintTest::pdfText(writePdf(renderer, QStringLiteral("points-%1").arg(QTest::currentDataTag())));
    QCOMPARE(text.contains(QStringLiteral("本次积分")), shown);
    // Text after the removed line still prints.
    QVERIFY(text.contains(QStringLiteral("谢谢惠顾")));
    QCOMPARE(text.contains(QStringLiteral("旁注")), besideAnother);
}

QTEST_MAIN(tst_ReportRenderer)
#include "tst_report_renderer.moc"
