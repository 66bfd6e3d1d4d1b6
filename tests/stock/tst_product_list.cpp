/*
 * Drives the product list window THChanPinXinXiGuanLi through widgets found by object name, on
 * products seeded by the local addProduct. Each test calls loadNow, acts on the list, the category
 * tree or a tool button, and checks the codes in column 2 of ListView1 along with the rows left in
 * the database. Printing goes through TGGShiWu's print handler, which init clears and some tests
 * replace with a lambda that records the request. A window the list opens by name is produced by a
 * WindowRegistry factory, and ScriptedMessages records every message and supplies queued answers.
 */
#include "database.h"
#include "print_tables.h"
#include "product_list_window.h"
#include "record_picture.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "window_registry.h"

#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString Products = "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB";

// Retail 12.5 and stock 7 are fixed; the picture defaults to a null byte array, so CP_ZhuTu is SQL
// NULL unless one is passed.
void addProduct(const ShopFixture &fixture, const QString &code, const QString &name, const QString &shortCode,
                const QString &category = {}, const QVariant &picture = QVariant(QMetaType(QMetaType::QByteArray)))
{
    fixture.exec("INSERT INTO " + Products
                     + "(CP_BianHao, CP_MingCheng, CP_JianMa, CP_GuiGe, CP_DanWei, CP_XiaoShouJia, CP_ShuLiang, "
                       "CP_ShuoMing, CP_LeiBieID, CP_ZhuTu) VALUES(?,?,?,?,?,?,?,?,?,?)",
                 {code, name, shortCode, "900g", "罐", "12.5", "7", "说明" + code, category, picture});
}

// Two names share 奶 for the name search, and CP00002's apostrophe exercises quoting in search,
// deletion and logging.
void addProducts(const ShopFixture &fixture)
{
    addProduct(fixture, "CP00001", "婴儿奶粉", "YENF");
    addProduct(fixture, "CP00002", "O'Brien 奶瓶", "OBNP");
    addProduct(fixture, "CP00003", "湿巾", "SJ");
}

QTableWidget *list(const QWidget &window)
{
    return window.findChild<QTableWidget *>("ListView1");
}

// Sorted, so checks ignore the window's row order.
QStringList shownCodes(const QWidget &window)
{
    QStringList codes;
    for (int row = 0; row < list(window)->rowCount(); ++row)
        codes << list(window)->item(row, 2)->text();
    codes.sort();
    return codes;
}

// Selects each row with that code; codes here are unique, so one row is selected, and the picture
// and description follow that selection.
void selectRow(const QWidget &window, const QString &code)
{
    for (int row = 0; row < list(window)->rowCount(); ++row) {
        if (list(window)->item(row, 2)->text() == code)
            list(window)->selectRow(row);
    }
}

// A 48 by 64 red image encoded as JPEG in memory; selectedRowShowsItsPicture compares stored bytes
// with a second call's, relying on the encoder giving the same bytes for the same image.
QByteArray jpeg()
{
    QImage image(48, 64, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

} // namespace

class tst_ProductList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void search_data();
    void search();
    void categoryListsOnlyItsDirectProducts();
    void deleteAsksWithTheNameLogsAndLeavesDocuments();
    void labelFillsTheHeaderAndLeavesTheLines();
    void selectedRowShowsItsPicture();
    void rowRefreshShowsTheStoredProduct();
    void codeColumnShowsThirteenDigits();
    void onlyGrantedFunctionsRun_data();
    void onlyGrantedFunctionsRun();
};

void tst_ProductList::init()
{
    session() = Session();
    session().CaoZuoYuanID = "YG001";
    // An empty handler, so no lambda set by an earlier test, with its captured locals, is still
    // called.
    TGGShiWu::setPrintHandler({});
}

// mode is the ComboBox1 index: 0 codes, 1 names, 2 short codes. Matches are substrings: P00002
// finds CP00002, nf finds YENF and o'brien finds O'Brien, so case is ignored; % finds nothing, so
// it is no wildcard.
void tst_ProductList::search_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("message");
    const QStringList all{"CP00001", "CP00002", "CP00003"};
    QTest::newRow("code") << 0 << "P00002" << QStringList{"CP00002"} << "";
    QTest::newRow("name") << 1 << "奶" << QStringList{"CP00001", "CP00002"} << "";
    QTest::newRow("apostrophe in a name") << 1 << "o'brien" << QStringList{"CP00002"} << "";
    QTest::newRow("short code fragment") << 2 << "nf" << QStringList{"CP00001"} << "";
    QTest::newRow("percent is literal") << 1 << "%" << QStringList{} << "";
    // A blank text or a text with a forbidden character raises a message and leaves all three
    // loaded rows listed.
    QTest::newRow("empty") << 0 << " " << all << "请输入要查询的信息";
    for (const QString forbidden : {"=", ",", "+", "-", "?", "/"})
        QTest::newRow(qPrintable("refused " + forbidden)) << 0 << "CP" + forbidden << all << "数据输入有非法字符";
}

void tst_ProductList::search()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    QFETCH(QString, message);
    ScriptedMessages messages;
    ShopFixture fixture;
    addProducts(fixture);
    THChanPinXinXiGuanLi window;
    window.loadNow();
    QCOMPARE(window.windowTitle(), "产品信息管理");
    window.findChild<QComboBox *>("ComboBox1")->setCurrentIndex(mode);
    window.findChild<QLineEdit *>("Edit2")->setText(text);
    QTest::mouseClick(window.findChild<QPushButton *>("BChaXun"), Qt::LeftButton);
    QCOMPARE(shownCodes(window), found);
    QCOMPARE(messages.lastText(), message);
    // Only when no message came: the label counts rows and pages of 30, so 2 rows give 1 page and
    // 0 rows give 0 pages.
    if (message.isEmpty())
        QCOMPARE(window.findChild<QLabel *>("LTiShi")->text(),
                 QString("系统提示：系统共查询到 %1 条产品信息，合计：%2 页，每页 30 条。 ")
                     .arg(found.size())
                     .arg(found.isEmpty() ? 0 : 1));
}

// Category 1 is a root and 2 its child; CP00002 is in 1, CP00001 and CP00003 in 2. Clicking the
// root lists only CP00002, so a category shows its own products and not its children's.
void tst_ProductList::categoryListsOnlyItsDirectProducts()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    fixture.exec("INSERT INTO GG_GongGongShuXing_SJB(ID, PID, LB_LeiBieID, LB_MingCheng) VALUES(1, 0, '产品', '母婴')");
    fixture.exec("INSERT INTO GG_GongGongShuXing_SJB(ID, PID, LB_LeiBieID, LB_MingCheng) VALUES(2, 1, '产品', '奶粉')");
    addProduct(fixture, "CP00001", "甲", "J", "2");
    addProduct(fixture, "CP00002", "乙", "Y", "1");
    addProduct(fixture, "CP00003", "丙", "B", "2");
    THChanPinXinXiGuanLi window;
    window.loadNow();
    auto *tree = window.findChild<QTreeWidget *>("TreeView1");
    // The tree stays empty until its tab is opened.
    QCOMPARE(tree->topLevelItemCount(), 0);
    window.findChild<QTabWidget *>()->setCurrentIndex(1);
    QCOMPARE(tree->topLevelItemCount(), 1);
    tree->setCurrentItem(tree->topLevelItem(0));
    // The click is sent to the viewport at the item's centre, as a user's click would arrive.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
    QCOMPARE(shownCodes(window), QStringList{"CP00002"});
    QTreeWidgetItem *child = tree->topLevelItem(0)->child(0);
    // A child of a collapsed item has an empty visual rectangle, so the tree is expanded before
    // clicking it.
    tree->expandAll();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(child).center());
    QCOMPARE(shownCodes(window), QStringList({"CP00001", "CP00003"}));
    QVERIFY(window.findChild<QLabel *>("LTiShi")->text().startsWith("系统提示：当前奶粉类别共有 2 条产品信息"));
}

void tst_ProductList::deleteAsksWithTheNameLogsAndLeavesDocuments()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addProducts(fixture);
    fixture.exec("INSERT INTO XSYW_ChanPinKuCunBianDingXiangXi_SJB(XX_DanHao, XX_BianHaoID) VALUES(?, ?)",
                 {"RK001", "CP00002"});
    THChanPinXinXiGuanLi window;
    window.loadNow();
    selectRow(window, "CP00002");
    window.findChild<QToolButton *>("ShanChu")->click();
    QCOMPARE(messages.lastText(), "是否确定删除当前《 O'Brien 奶瓶 》产品信息\r注意：系统将会自动删除当前产品全部信息");
    // With no answer queued the question isn't confirmed, and all three products remain.
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM " + Products).toInt(), 3);

    // Confirmed, the product leaves the table and the list and a log row names it, while stock
    // detail row RK001 that refers to it stays.
    messages.queueAnswer(true);
    window.findChild<QToolButton *>("ShanChu")->click();
    QCOMPARE(messages.lastText(), "产品信息删除成功");
    QCOMPARE(shownCodes(window), QStringList({"CP00001", "CP00003"}));
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM " + Products + " WHERE CP_BianHao = 'CP00002'").toInt(), 0);
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM XSYW_ChanPinKuCunBianDingXiangXi_SJB").toInt(), 1);
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoLeiBie=? AND "
                           "JL_CaoZuoQingKuang=? AND JL_ChuLiJieGuo=? AND JL_ShuoMing=?",
                           {"产品信息管理", "删除产品信息", "删除成功", "删除产品：O'Brien 奶瓶"})
                 .toInt(),
             1);
}

void tst_ProductList::labelFillsTheHeaderAndLeavesTheLines()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addProducts(fixture);
    // Print data live in a separate database; a line stored there beforehand must survive printing
    // a label, while the header is filled from the selected product.
    const QSqlDatabase print = TTData::instance().LSsjdb();
    QSqlQuery query(print);
    // Emptying the lines table first makes the later count of 1 exact.
    QVERIFY(query.exec("DELETE FROM " + PrintTables::LinesTable));
    QVERIFY(query.prepare("INSERT INTO " + PrintTables::LinesTable + "(内容1) VALUES(?)"));
    query.addBindValue("earlier line");
    QVERIFY(query.exec());
    PrintRequest received;
    // Records the request and reports it handled; received is declared before the window, so it
    // outlives every call.
    TGGShiWu::setPrintHandler([&received](const PrintRequest &request) {
        received = request;
        return true;
    });
    THChanPinXinXiGuanLi window;
    window.loadNow();
    selectRow(window, "CP00001");
    window.findChild<QToolButton *>("BiaoQian")->click();
    QCOMPARE(received.MoBan, "公司产品标签");
    QCOMPARE(received.TiShi, "是否打印当前产品标签信息");
    QCOMPARE(received.ShuJu1, "CP00001");
    const std::optional<PrintData> data = PrintData::load(print);
    QVERIFY(data);
    // The stored 12.5 is written with two decimals and a unit suffix.
    QCOMPARE(data->header.value("内容5"), "12.50元");
    QCOMPARE(data->header.value("内容2"), "婴儿奶粉");
    QCOMPARE(data->header.value("子标题名称"), "产品信息详细表");
    QCOMPARE(data->lines.size(), 1);
    QCOMPARE(data->lines.first().value("内容1"), "earlier line");
}

// QTRY polls because the picture may arrive after selectRow returns; selecting a product without
// one must empty the picture rather than keep the last.
void tst_ProductList::selectedRowShowsItsPicture()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addProduct(fixture, "CP00001", "甲", "J", {}, jpeg());
    addProduct(fixture, "CP00002", "乙", "Y");
    THChanPinXinXiGuanLi window;
    window.loadNow();
    auto *picture = window.findChild<RecordPicture *>("Image1");
    auto *description = window.findChild<QPlainTextEdit *>("Memo1");
    selectRow(window, "CP00001");
    QTRY_VERIFY(!picture->bytes().isEmpty());
    QCOMPARE(picture->bytes(), jpeg());
    QCOMPARE(description->toPlainText(), "说明CP00001");
    selectRow(window, "CP00002");
    QTRY_VERIFY(picture->bytes().isEmpty());
    QCOMPARE(description->toPlainText(), "说明CP00002");
    QVERIFY(messages.texts().isEmpty());
}

void tst_ProductList::rowRefreshShowsTheStoredProduct()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addProducts(fixture);
    THChanPinXinXiGuanLi window;
    window.loadNow();
    // The row changes in the database after loading; GengXin then shows the stored name in column
    // 3 and 13.8 as 13.80 in column 6 for the current row, raising no message.
    fixture.exec("UPDATE " + Products + " SET CP_MingCheng=?, CP_XiaoShouJia=? WHERE CP_BianHao=?",
                 {"O'Brien 宽口奶瓶", "13.8", "CP00002"});
    selectRow(window, "CP00002");
    window.findChild<QAction *>("GengXin")->trigger();
    const int row = list(window)->currentRow();
    QCOMPARE(list(window)->item(row, 3)->text(), "O'Brien 宽口奶瓶");
    QCOMPARE(list(window)->item(row, 6)->text(), "13.80");
    QVERIFY(messages.texts().isEmpty());
}

// Shop goods carry 13-digit barcodes that differ only at their end.
void tst_ProductList::codeColumnShowsThirteenDigits()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addProduct(fixture, "6901000000017", "婴儿奶粉", "YENF");
    THChanPinXinXiGuanLi window;
    // Shown before loading so column widths are laid out when compared.
    window.show();
    window.loadNow();
    QCOMPARE(shownCodes(window), QStringList{"6901000000017"});
    // sizeHintForColumn is public only through this base; reaching the hint keeps the 13-digit
    // code whole.
    const QAbstractItemView *view = list(window);
    QVERIFY(list(window)->columnWidth(2) >= view->sizeHintForColumn(2));
}

// YG002 holds only the right for XiangXi, so every other tool button must be refused.
void tst_ProductList::onlyGrantedFunctionsRun_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("granted");
    QTest::newRow("详细") << "XiangXi" << true;
    for (const char *refused : {"TianJia", "XiuGai", "ShanChu", "BiaoQian", "DaoChu", "DaYin"})
        QTest::newRow(refused) << refused << false;
}

void tst_ProductList::onlyGrantedFunctionsRun()
{
    QFETCH(QString, button);
    QFETCH(bool, granted);
    ScriptedMessages messages;
    ShopFixture fixture;
    addProducts(fixture);
    fixture.exec("INSERT INTO YGZL_YuanGongCaoZuoQuanXian_SJB(QX_YuanGongID,QX_CaoZuoMingCheng,QX_QuanXianMingCheng,"
                 "QX_QuanXianID) VALUES(?,?,?,?)",
                 {"YG002", "产品信息管理", "详细", "1"});
    session().CaoZuoYuanID = "YG002";
    bool opened = false;
    // The factory marks the opening and returns a dialog parented to the caller that accepts on
    // its first event-loop turn, so the list window gets control back.
    WindowRegistry::add("THChanPinXiangXiXinXi", [&opened](QWidget *parent) {
        opened = true;
        auto *record = new QDialog(parent);
        // With record as the timer's context, the accept is dropped if the dialog is deleted
        // first.
        QTimer::singleShot(0, record, &QDialog::accept);
        return record;
    });
    // Print requests are answered, so a print button that ran would not block the test.
    TGGShiWu::setPrintHandler([](const PrintRequest &) { return true; });
    THChanPinXinXiGuanLi window;
    window.loadNow();
    selectRow(window, "CP00002");
    window.findChild<QToolButton *>(button)->click();
    QCOMPARE(opened, granted);
    // A refused button raises only the text TGGShiWu holds for #002, and the count of 3 shows no
    // product was added or removed.
    QCOMPARE(messages.texts(), granted ? QStringList() : QStringList{TGGShiWu::messageText("#002")});
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM " + Products).toInt(), 3);
}

QTEST_MAIN(tst_ProductList)
#include "tst_product_list.moc"
