/*
 * Tests for the print window THXiTongDaYin and the print preparation around it. TGGShiWu::SW_DaYin
 * opens the modal window, preparePrint fills the header and lines tables in
 * TTData::instance().LSsjdb(), and PdfPrinter routes output so each print becomes a PDF in the
 * shop's data root. Because the window is modal, each test queues its key press with
 * pressOnPrintWindow before calling print or printSheet. init builds a fresh shop, message script
 * and PDF printer, then registers printing and sets the company data; cleanup destroys them in
 * reverse order, so the print environment is reset before the shop goes away.
 */
#include "app_paths.h"
#include "database.h"
#include "print_preparation.h"
#include "print_test_support.h"
#include "print_window.h"
#include "printing_module.h"
#include "report_preview.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "template_store.h"

#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Passed as the window's question; windowShowsTitleAndQuestion expects it on the LTiShi label.
const QString Prompt = QStringLiteral("是否打印当前选择产品详细信息");

// Reads one field from the first row of the header table; returns a null QVariant when there is no
// row.
QVariant headerValue(const QString &field)
{
    QSqlQuery query(TTData::instance().LSsjdb());
    query.exec(QStringLiteral("SELECT \"%1\" FROM \"数据内容打印临时数据表\"").arg(field));
    return query.next() ? query.value(0) : QVariant();
}

// Returns -1 when the query fails or yields no row.
int count(const QString &table)
{
    QSqlQuery query(TTData::instance().LSsjdb());
    query.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table));
    return query.next() ? query.value(0).toInt() : -1;
}

void pressOnPrintWindow(Qt::Key key)
{
    // The press is queued before the window exists and fires once the modal window is visible.
    PrintTest::whenModal<THXiTongDaYin>([key](THXiTongDaYin *window) { QTest::keyClick(window, key); });
}

// Calls SW_DaYin with code "001", title "您好" and Prompt; ShuJu1 is the number that
// eachPrintCarriesItsOwnCode finds again in the QR code.
bool print(const QString &MoBan, const QString &ShuJu1 = QString())
{
    return TGGShiWu::SW_DaYin(QStringLiteral("001"), MoBan, QStringLiteral("您好"), Prompt, ShuJu1, QString(),
                              QString());
}

} // namespace

class tst_PrintWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void listPrintReachesThePaper();
    void headerRowIsOverwrittenInPlace();
    void documentPrintCanKeepLinesAndSetItsRemark();
    void windowShowsTitleAndQuestion();
    void failuresBecomeFalse_data();
    void failuresBecomeFalse();
    void printerChoiceAsksAndCloses();
    void previewShowsTheReportAndCloses();
    void emptyTemplateNameIgnoresPrintAndPreview();
    void escapeClosesWithoutPrinting();
    void cancelledPdfFilePrintsNothing();
    void eachPrintCarriesItsOwnCode();
    void pdfIsProposedInAWritableFolder_data();
    void pdfIsProposedInAWritableFolder();

private:
    // Held by pointer so init and cleanup create and destroy them around each test function.
    std::unique_ptr<ShopFixture> m_shop;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<PrintTest::PdfPrinter> m_printer;
};

void tst_PrintWindow::init()
{
    m_shop = std::make_unique<ShopFixture>();
    m_messages = std::make_unique<ScriptedMessages>();
    m_printer = std::make_unique<PrintTest::PdfPrinter>(m_shop->dataRoot());
    registerPrinting();
    session().CaoZuoYuan = QStringLiteral("张小丽");
    // The short name is padded with spaces; the header must carry it trimmed, as
    // listPrintReachesThePaper checks.
    m_shop->exec(QStringLiteral("UPDATE XTWH_GongSiJiBenXinXi_SJB SET GS_JianCheng=?, GS_MingCheng=?, GS_DianHua=?, "
                                "GS_DiZhi=?, GS_ShuoMing=? WHERE GS_GongSiID=?"),
                 {QStringLiteral(" 青禾母婴 "), QStringLiteral("青禾母婴用品有限公司"), QStringLiteral("0571-88886666"),
                  QStringLiteral("文三路 88 号"), QStringLiteral("诚信经营"), QStringLiteral("GS001")});
}

void tst_PrintWindow::cleanup()
{
    m_printer.reset();
    m_messages.reset();
    m_shop.reset();
}

void tst_PrintWindow::listPrintReachesThePaper()
{
    PrintSheet sheet;
    sheet.subtitle = QStringLiteral("产品信息详细表");
    sheet.lines = {{QStringLiteral("CP001"), QStringLiteral("婴儿湿巾"), QStringLiteral("80抽")},
                   {QStringLiteral("CP002"), QStringLiteral("O'Brien 奶瓶"), QStringLiteral("240ml")}};
    // F3 prints at once, without the printer choice.
    pressOnPrintWindow(Qt::Key_F3);
    QVERIFY(printSheet(sheet, QStringLiteral("产品详细信息"), Prompt));

    QCOMPARE(headerValue(QStringLiteral("模块名称")).toString(), QStringLiteral("青禾打印模板"));
    QCOMPARE(headerValue(QStringLiteral("总标题名称")).toString(), QStringLiteral("青禾母婴"));
    QCOMPARE(headerValue(QStringLiteral("操作员")).toString(), QStringLiteral("张小丽"));
    QCOMPARE(headerValue(QStringLiteral("说明")).toString(), QStringLiteral("诚信经营"));
    // With no sheet number, 编号 gets a 14-digit value.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{14}$")).match(headerValue(QStringLiteral("编号")).toString()).hasMatch());
    QCOMPARE(m_printer->files().size(), 1);
    const QString text = PrintTest::pdfText(m_printer->files().first());
    for (const char *wanted : {"青禾母婴", "产品信息详细表", "张小丽", "0571-88886666", "O'Brien 奶瓶", "CP002", "240ml"})
        QVERIFY2(text.contains(QString::fromUtf8(wanted)), wanted);
    QVERIFY(m_messages->shown().isEmpty());
}

void tst_PrintWindow::headerRowIsOverwrittenInPlace()
{
    PrintSheet sale;
    sale.subtitle = QStringLiteral("产品销售单");
    sale.number = QStringLiteral("XS20241214093000");
    for (int n = 1; n <= 8; ++n)
        sale.contents.insert(n, QStringLiteral("销售%1").arg(n));
    sale.lines = {{QStringLiteral("CP001")}, {QStringLiteral("CP002")}, {QStringLiteral("CP003")}};
    // preparePrint returns the sheet's number on success.
    QCOMPARE(preparePrint(sale), std::optional<QString>(sale.number));

    PrintSheet refund;
    refund.subtitle = QStringLiteral("产品退货单");
    refund.number = QStringLiteral("TH20241214100000");
    refund.remark = QString();
    // The refund sets only contents 1-4 and 8. The header row is overwritten in place, so 5 and 7
    // keep the sale's values. A null remark clears 说明, and the three sale lines are replaced by
    // one line.
    for (int n : {1, 2, 3, 4, 8})
        refund.contents.insert(n, QStringLiteral("退货%1").arg(n));
    refund.lines = {{QStringLiteral("CP009")}};
    QVERIFY(preparePrint(refund));

    QCOMPARE(count(PrintTables::HeaderTable), 1);
    QCOMPARE(headerValue(QStringLiteral("内容4")).toString(), QStringLiteral("退货4"));
    QCOMPARE(headerValue(QStringLiteral("内容5")).toString(), QStringLiteral("销售5"));
    QCOMPARE(headerValue(QStringLiteral("内容7")).toString(), QStringLiteral("销售7"));
    QCOMPARE(headerValue(QStringLiteral("内容8")).toString(), QStringLiteral("退货8"));
    QCOMPARE(headerValue(QStringLiteral("说明")).toString(), QString());
    QCOMPARE(count(PrintTables::LinesTable), 1);
}

void tst_PrintWindow::documentPrintCanKeepLinesAndSetItsRemark()
{
    PrintSheet list;
    list.lines = {{QStringLiteral("a")}, {QStringLiteral("b")}};
    QVERIFY(preparePrint(list));
    PrintSheet label;
    label.number = QStringLiteral("CP001");
    label.remark = QStringLiteral("货架 A3");
    // keepLines keeps the list's two lines, while the number and remark still go into the header.
    label.keepLines = true;
    QCOMPARE(preparePrint(label), std::optional<QString>(QStringLiteral("CP001")));
    QCOMPARE(count(PrintTables::LinesTable), 2);
    QCOMPARE(headerValue(QStringLiteral("说明")).toString(), QStringLiteral("货架 A3"));
    QCOMPARE(headerValue(QStringLiteral("编号")).toString(), QStringLiteral("CP001"));
}

void tst_PrintWindow::windowShowsTitleAndQuestion()
{
    THXiTongDaYin window;
    window.BiaoTi = QStringLiteral("您好");
    // prepare reads BiaoTi and TiShi; with TiShi empty, the default question is shown.
    window.prepare();
    QCOMPARE(window.windowTitle(), QStringLiteral("您好"));
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("LTiShi"))->text(), QStringLiteral("是否打印当前信息"));
    window.TiShi = Prompt;
    window.prepare();
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("LTiShi"))->text(), Prompt);
    // Button texts must match exactly, spacing included.
    const QStringList buttons{QStringLiteral("选择打印  F1 "), QStringLiteral("预览  F2"), QStringLiteral("打印  F3"),
                              QStringLiteral("关闭  Ese")};
    for (const QString &text : buttons) {
        const auto found = window.findChildren<QPushButton *>();
        QVERIFY2(std::any_of(found.begin(), found.end(), [&text](QPushButton *b) { return b->text() == text; }),
                 qPrintable(text));
    }
}

void tst_PrintWindow::failuresBecomeFalse_data()
{
    QTest::addColumn<QString>("MoBan");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("message");
    // Each failure shows one message titled 提示 and makes print return false: a missing template, a
    // path leaving the folder, broken XML, or a non-template file.
    QTest::newRow("missing, print") << "没有的模板" << QByteArray() << int(Qt::Key_F3) << "找不到打印模板";
    QTest::newRow("missing, preview") << "没有的模板" << QByteArray() << int(Qt::Key_F2) << "找不到打印模板";
    QTest::newRow("outside the folder") << "../产品销售单" << QByteArray() << int(Qt::Key_F3) << "找不到打印模板";
    QTest::newRow("not xml") << "坏模板" << QByteArray("<report format=\"qh-report\"><band kind=")
                             << int(Qt::Key_F3) << "无法读取";
    QTest::newRow("not a template") << "坏模板" << QByteArray("\x89PNG\r\n") << int(Qt::Key_F2) << "无法读取";
}

void tst_PrintWindow::failuresBecomeFalse()
{
    QFETCH(QString, MoBan);
    QFETCH(QByteArray, content);
    QFETCH(int, key);
    QFETCH(QString, message);
    // Rows without content write no file, so the template is missing.
    if (!content.isEmpty()) {
        QDir().mkpath(TemplateStore::folder());
        QFile file(*TemplateStore::fileFor(MoBan));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    pressOnPrintWindow(Qt::Key(key));
    QVERIFY(!print(MoBan));
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown().first().title, QStringLiteral("提示"));
    QVERIFY2(m_messages->lastText().contains(message), qPrintable(m_messages->lastText()));
    QVERIFY(m_printer->files().isEmpty());
}

void tst_PrintWindow::printerChoiceAsksAndCloses()
{
    QString question;
    // The print window is the dialog's parent; its question label is read while the printer dialog
    // is open, and rejecting the dialog still lets print return true.
    PrintTest::whenModal<QPrintDialog>([&question](QPrintDialog *dialog) {
        question = qobject_cast<QWidget *>(dialog->parent())->findChild<QLabel *>(QStringLiteral("LTiShi"))->text();
        dialog->reject();
    });
    pressOnPrintWindow(Qt::Key_F1);
    QVERIFY(print(QStringLiteral("产品详细信息")));
    QCOMPARE(question, QStringLiteral("请选择打印机"));
    QVERIFY(m_messages->shown().isEmpty());
}

void tst_PrintWindow::previewShowsTheReportAndCloses()
{
    // One line and no kept lines, so the preview must show a single page.
    QVERIFY(preparePrint(PrintSheet{QStringLiteral("产品信息详细表"), {}, {}, {}, {{QStringLiteral("CP001")}}, false}));
    int pages = 0;
    PrintTest::whenModal<ReportPreviewDialog>([&pages](ReportPreviewDialog *dialog) {
        pages = dialog->findChild<ReportPreview *>()->pageCount();
        dialog->reject();
    });
    pressOnPrintWindow(Qt::Key_F2);
    QVERIFY(print(QStringLiteral("产品详细信息")));
    QCOMPARE(pages, 1);
    QVERIFY(m_printer->files().isEmpty());
}

void tst_PrintWindow::emptyTemplateNameIgnoresPrintAndPreview()
{
    // With no template name, F3 and F2 are ignored and the window stays open until Escape.
    bool stayedOpen = false;
    PrintTest::whenModal<THXiTongDaYin>([&stayedOpen](THXiTongDaYin *window) {
        QTest::keyClick(window, Qt::Key_F3);
        QTest::keyClick(window, Qt::Key_F2);
        stayedOpen = window->isVisible();
        QTest::keyClick(window, Qt::Key_Escape);
    });
    QVERIFY(print(QString()));
    QVERIFY(stayedOpen);
    QVERIFY(m_printer->files().isEmpty());
}

void tst_PrintWindow::escapeClosesWithoutPrinting()
{
    pressOnPrintWindow(Qt::Key_Escape);
    QVERIFY(print(QStringLiteral("产品销售单")));
    QVERIFY(m_printer->files().isEmpty());
}

void tst_PrintWindow::cancelledPdfFilePrintsNothing()
{
    // The next file request returns an empty name, so nothing is printed and no message appears.
    m_printer->cancelNext();
    pressOnPrintWindow(Qt::Key_F3);
    QVERIFY(print(QStringLiteral("产品销售单")));
    QVERIFY(m_printer->files().isEmpty());
    QVERIFY(m_messages->shown().isEmpty());
}

void tst_PrintWindow::eachPrintCarriesItsOwnCode()
{
    // Two prints with different numbers; each PDF's QR code, rendered at 200 dpi, must decode to
    // its own number.
    const QStringList numbers{QStringLiteral("XS20241214093000"), QStringLiteral("XS20241214093105")};
    for (const QString &number : numbers) {
        pressOnPrintWindow(Qt::Key_F3);
        QVERIFY(print(QStringLiteral("产品销售单"), number));
    }
    QCOMPARE(m_printer->files().size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QString image = PrintTest::pdfPageImage(m_printer->files().at(i), 1, 200);
        QCOMPARE(PrintTest::decodeQrCodes(image), QStringList{numbers.at(i)});
    }
    // The 213×209 bitmap holds the most recent number.
    const QString picture = AppPaths::dataFile(QStringLiteral("Data/QHErWeiMa.bmp"));
    QCOMPARE(QImage(picture).size(), QSize(213, 209));
    QCOMPARE(PrintTest::decodeQrCodes(picture), QStringList{numbers.last()});
}

void tst_PrintWindow::pdfIsProposedInAWritableFolder_data()
{
    QTest::addColumn<QString>("documents");   // the user's setting; empty: none
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");    // below the home folder
    QTest::newRow("usual folder missing, printer choice") << "" << int(Qt::Key_F1) << "Documents";
    QTest::newRow("usual folder missing, print") << "" << int(Qt::Key_F3) << "Documents";
    QTest::newRow("folder set elsewhere and missing") << "$HOME/我的文档" << int(Qt::Key_F1) << "";
}

// Without a printer a PDF is proposed in a folder that exists and can be written.
void tst_PrintWindow::pdfIsProposedInAWritableFolder()
{
    QFETCH(QString, documents);
    QFETCH(int, key);
    QFETCH(QString, expected);
    // HOME and XDG_CONFIG_HOME point into a temporary folder; the scope guard restores them even
    // when a QVERIFY returns early.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const bool configWasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        if (configWasSet)
            qputenv("XDG_CONFIG_HOME", oldConfig);
        else
            qunsetenv("XDG_CONFIG_HOME");
    });
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    if (!documents.isEmpty()) {
        QDir().mkpath(home.filePath(QStringLiteral(".config")));
        QFile settings(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        // Points the documents folder at a path that is never created.
        settings.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    }
    QString proposed;
    // Replaces PdfPrinter's environment for this test: the suggested path is recorded and the
    // request cancelled.
    PrintOutput::setEnvironment({[] { return false; }, [&proposed](QWidget *, const QString &, const QString &suggested) {
                                     proposed = suggested;
                                     return QString();
                                 }});
    // On the F1 path, the proposed name is the printer dialog's output file name.
    PrintTest::whenModal<QPrintDialog>([&proposed](QPrintDialog *dialog) {
        proposed = dialog->printer()->outputFileName();
        dialog->reject();
    });
    pressOnPrintWindow(Qt::Key(key));
    QVERIFY(print(QStringLiteral("产品详细信息")));

    // With no documents setting, the file is proposed in $HOME/Documents; with a missing folder
    // set elsewhere, it goes to $HOME itself. Either folder must exist and be writable, and the
    // name starts with the template name and "_".
    const QFileInfo folder(QFileInfo(proposed).absolutePath());
    QCOMPARE(folder.absoluteFilePath(), QDir::cleanPath(QDir(home.path()).filePath(expected)));
    QVERIFY(folder.isDir() && folder.isWritable());
    QVERIFY(QFileInfo(proposed).fileName().startsWith(QStringLiteral("产品详细信息_")));
}

QTEST_MAIN(tst_PrintWindow)
#include "tst_print_window.moc"
