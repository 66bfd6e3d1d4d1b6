/*
 * Checks the QR picture maker SW_ShengCheng on its own and inside printed reports. Each picture is
 * saved, or printed to a PDF page image, and then read back with PrintTest's external decoder.
 * initTestCase requires that decoder before anything runs. The picture has a fixed size, with a
 * white border around the code. It stays blank when there is nothing codable, and a template
 * without a place for the picture prints no code.
 */
#include "app_paths.h"
#include "print_output.h"
#include "print_test_support.h"
#include "qr_code.h"
#include "report_renderer.h"
#include "template_store.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Scans every pixel of the inclusive rectangle; true only if all of them are pure white.
bool isWhite(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) != Qt::white)
                return false;
        }
    }
    return true;
}

} // namespace

class tst_QrCode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pictureDecodesToTheText_data();
    void pictureDecodesToTheText();
    void codeFillsItsSquareOnly();
    void textWithoutCodeLeavesThePictureWhite_data();
    void textWithoutCodeLeavesThePictureWhite();
    void printedReceiptScans();
    void templateWithoutPicture1PrintsNoCode();

private:
    QString printToImage(const QString &templateName, const QString &code);

    QTemporaryDir m_folder;
};

void tst_QrCode::initTestCase()
{
    QVERIFY(PrintTest::toolsAvailable());
    // Templates and output then live in the temporary folder, not in real application data.
    AppPaths::setDataRoot(m_folder.path());
}

void tst_QrCode::pictureDecodesToTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("document number") << "XS20241214093000";
    QTest::newRow("chinese") << "青禾母婴用品店 XS001";
    QTest::newRow("stamp") << "20241214093000";
    QTest::newRow("long mixed") << QStringLiteral("会员充值单-").repeated(12) + QStringLiteral("END");
}

void tst_QrCode::pictureDecodesToTheText()
{
    QFETCH(QString, text);
    const QImage picture = SW_ShengCheng(text);
    // The size is the same whatever the text, from the 16-character number to the 75-character
    // mixed row.
    QCOMPARE(picture.size(), QSize(213, 209));
    const QString file = m_folder.filePath(QStringLiteral("code.png"));
    QVERIFY(picture.save(file));
    // Exactly one code must be found, and it must carry the text unchanged, Chinese characters
    // included.
    QCOMPARE(PrintTest::decodeQrCodes(file), QStringList{text});
}

void tst_QrCode::codeFillsItsSquareOnly()
{
    const QImage picture = SW_ShengCheng(QStringLiteral("XS20241214093000"));
    // The four strips confine the code to the square from 10 to 199 on each axis: the right strip
    // starts at 200 and runs 13 pixels to the edge at 213, and the bottom one runs 9 pixels to
    // 209.
    QVERIFY(isWhite(picture, QRect(0, 0, 213, 10)));
    QVERIFY(isWhite(picture, QRect(0, 0, 10, 209)));
    QVERIFY(isWhite(picture, QRect(200, 0, 13, 209)));
    QVERIFY(isWhite(picture, QRect(0, 200, 213, 9)));
    // The finder patterns sit in three corners of the square.
    QCOMPARE(picture.pixelColor(10, 10), QColor(Qt::black));
    QCOMPARE(picture.pixelColor(199, 10), QColor(Qt::black));
    QCOMPARE(picture.pixelColor(10, 199), QColor(Qt::black));
}

void tst_QrCode::textWithoutCodeLeavesThePictureWhite_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    // 8000 digits exceed what one code can hold; both rows expect a full-size white picture rather
    // than a failure.
    QTest::newRow("too long for a code") << QString(8000, QLatin1Char('9'));
}

void tst_QrCode::textWithoutCodeLeavesThePictureWhite()
{
    QFETCH(QString, text);
    const QImage picture = SW_ShengCheng(text);
    QCOMPARE(picture.size(), QSize(213, 209));
    QVERIFY(isWhite(picture, picture.rect()));
}

QString tst_QrCode::printToImage(const QString &templateName, const QString &code)
{
    const TemplateStore::Loaded loaded = TemplateStore::load(templateName);
    const ReportRenderer renderer(loaded.report, PrintTest::sampleData(3), SW_ShengCheng(code));
    const QString pdf = m_folder.filePath(templateName + QStringLiteral(".pdf"));
    // An empty path is returned when the PDF cannot be written, so the caller's decoding finds
    // nothing.
    if (!PrintOutput::writePdf(renderer, pdf))
        return {};
    // Page 1 is rasterised, with 200 as the resolution argument, and the image path is returned.
    return PrintTest::pdfPageImage(pdf, 1, 200);
}

void tst_QrCode::printedReceiptScans()
{
    const QString text = QStringLiteral("XS20241214093000青禾");
    QCOMPARE(PrintTest::decodeQrCodes(printToImage(QStringLiteral("产品销售单"), text)), QStringList{text});
}

void tst_QrCode::templateWithoutPicture1PrintsNoCode()
{
    const QString image = printToImage(QStringLiteral("客户会员详细表"), QStringLiteral("20241214093000"));
    // The image must exist, so an empty decode cannot come from a failed print.
    QVERIFY(QFile::exists(image));
    QVERIFY(PrintTest::decodeQrCodes(image).isEmpty());
}

QTEST_MAIN(tst_QrCode)
#include "tst_qr_code.moc"
