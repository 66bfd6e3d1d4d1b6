/*
 * Builds jobs for the till's receipt printer. queueIfRouted decides whether a template goes to
 * that printer, prefers a narrow twin on paper up to 384 dots, loads the current print data and
 * queues a job. The printer later calls that job with its device settings, and the job calls make.
 * make returns text-mode bytes when the mode is Text and the text layout succeeds; otherwise it
 * returns raster bytes of picture. rollTemplates lists the templates whose page follows its
 * content, and testPage with testPageData builds a test receipt sized to the paper.
 */
#include "receipt_jobs.h"

#include "database.h"
#include "receipt_printer.h"
#include "receipt_raster.h"
#include "receipt_text.h"
#include "report_renderer.h"
#include "template_store.h"

#include <QDir>

namespace ReceiptJobs {

namespace {

constexpr int NarrowDots = 384;

std::optional<Report::ReportTemplate> roll(const QString &name)
{
    const TemplateStore::Loaded loaded = TemplateStore::load(name);
    // Only a template that loads and whose page follows its content counts as a roll; anything
    // else gives nullopt.
    if (!loaded.ok() || !loaded.report.page.followsContent())
        return std::nullopt;
    return loaded.report;
}

Report::Element text(double y, double width, double height, const QString &content, double size = 0, bool bold = false,
                     Qt::Alignment align = Qt::AlignLeft)
{
    Report::Element e;
    e.kind = Report::ElementKind::Text;
    e.rect = QRectF(0, y, width, height);
    e.text = content;
    e.font.size = size;
    e.font.bold = bold;
    // Vertical centring is always added to the given horizontal alignment, and the text wraps and
    // grows with its content.
    e.alignment = align | Qt::AlignVCenter;
    e.wordWrap = true;
    e.grow = true;
    return e;
}

} // namespace

Queued queueIfRouted(const QString &templateName, const QString &ShuJu1, QString *error)
{
    const TillDevices devices = TillDevices::load();
    const QString name = templateName.trimmed();
    if (!devices.routes(name))
        return Queued::NotRouted;
    std::optional<Report::ReportTemplate> report;
    // A narrow twin that is missing, or whose page is not a roll, leaves report empty, so the
    // named template is used instead.
    if (devices.paper().dots <= NarrowDots)
        report = roll(TemplateStore::narrowTwin(name));
    if (!report) {
        const TemplateStore::Loaded loaded = TemplateStore::load(name);
        // A routed template with a fixed page is not treated as a receipt, so the caller prints it
        // through the normal window.
        if (loaded.ok() && !loaded.report.page.followsContent())
            return Queued::NotRouted;
        if (!loaded.ok()) {
            *error = loaded.error;
            return Queued::Failed;
        }
        report = loaded.report;
    }
    QString reason;
    std::optional<PrintData> data = PrintData::load(TTData::instance().LSsjdb(), &reason);
    if (!data) {
        *error = QStringLiteral("无法读取打印数据：") + reason;
        return Queued::Failed;
    }
    // With name "Sale" and an empty ShuJu1, the label is "Sale", with no trailing space.
    const QString label = (name + QLatin1Char(' ') + ShuJu1.trimmed()).trimmed();
    // The lambda keeps its own copies of report, data and ShuJu1, so the queued job does not
    // depend on this call's variables.
    ReceiptPrinter::instance().print(label, [report = *report, data = *data, ShuJu1](const TillDevices &set) {
        return make(report, data, ShuJu1, set);
    });
    return Queued::Queued;
}

QByteArray make(const Report::ReportTemplate &report, const PrintData &data, const QString &qrText,
                const TillDevices &devices)
{
    if (devices.mode == TillDevices::Mode::Text) {
        // When ReceiptText returns nothing, make falls through to the raster path below.
        const ReportRenderer columns(report, data, {}, ReportRenderer::Columns::AsDesigned);
        if (const std::optional<QByteArray> text = ReceiptText::bytes(columns, qrText, devices.paper(), devices.cut))
            return *text;
    }
    return ReceiptRaster::bytes(picture(report, data, qrText, devices), devices.cut);
}

QImage picture(const Report::ReportTemplate &report, const PrintData &data, const QString &qrText,
               const TillDevices &devices)
{
    return ReceiptRaster::render(ReportRenderer(report, data), qrText, devices.paper().dots);
}

QStringList rollTemplates()
{
    QStringList names = TemplateStore::shippedNames();
    const QFileInfoList files = QDir(TemplateStore::folder())
                                    .entryInfoList({QStringLiteral("*.") + TemplateStore::Extension}, QDir::Files);
    for (const QFileInfo &file : files) {
        if (!names.contains(file.completeBaseName()))
            names << file.completeBaseName();
    }
    // Names ending in "-58" are removed, along with every template that is not a roll.
    names.removeIf([](const QString &name) { return name.endsWith(QLatin1String("-58")) || !roll(name); });
    names.sort();
    return names;
}

Report::ReportTemplate testPage(const TillDevices &devices)
{
    const TillDevices::Paper &paper = devices.paper();
    // The printable width in millimetres comes from the paper's dot count.
    const double printable = paper.dots / ReceiptRaster::DotsPerMillimetre;
    Report::ReportTemplate page;
    page.title = QStringLiteral("打印测试页");
    page.page.size = QStringLiteral("custom");
    page.page.width = printable;
    page.page.height = 0;
    page.page.margins = QMarginsF(0, 2, 0, 4);
    Report::Band &band = page.ensureBand(Report::BandKind::Summary);
    band.elements << text(0, printable, 7, QStringLiteral("打印测试页"), 12, true, Qt::AlignHCenter)
                  << text(7, printable, 5, QStringLiteral("[NeiRong.内容1]"))
                  << text(12, printable, 5, QStringLiteral("[NeiRong.内容2]"))
                  << text(17, printable, 5, QStringLiteral("中文：青禾母婴用品，谢谢惠顾"))
                  << text(22, printable, 5, QStringLiteral("[NeiRong.内容3]"), 7.5);
    Report::Element bar;
    bar.kind = Report::ElementKind::Frame;
    bar.rect = QRectF(0, 28, printable, 3);
    bar.fill = Qt::black;
    band.elements << bar;
    Report::Element code;
    code.kind = Report::ElementKind::Picture;
    code.name = Report::QrPictureName;
    code.rect = QRectF(printable / 2 - 12, 33, 24, 24);
    band.elements << code;
    band.height = 58;
    return page;
}

PrintData testPageData(const TillDevices &devices)
{
    const TillDevices::Paper &paper = devices.paper();
    QString ruler;
    // 12 columns give "123456789012", so the printed ruler shows how many characters fit on one
    // line.
    for (int column = 1; column <= paper.columns; ++column)
        ruler += QString::number(column % 10);
    PrintData data;
    data.header.insert(PrintTables::contentField(1), QStringLiteral("纸宽：") + paper.caption);
    data.header.insert(PrintTables::contentField(2), devices.mode == TillDevices::Mode::Text
                                                         ? QStringLiteral("打印方式：文字")
                                                         : QStringLiteral("打印方式：图像"));
    data.header.insert(PrintTables::contentField(3), ruler);
    return data;
}

} // namespace ReceiptJobs
