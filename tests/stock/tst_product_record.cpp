/*
 * Tests the product record window THChanPinXiangXiXinXi, which open() starts in add mode "1" or
 * change mode "2" with a code in Edit2. Tests fill the name in Edit3 and the six numeric boxes
 * Edit5 to Edit10, press BQueDing with a queued yes answer, and read the stored row back through
 * column(). Windows the record opens by name come from WindowRegistry factories, and a second
 * connection made with the fixture's settings changes the database while a window is open, to show
 * what a save keeps or refuses. init resets the global session to operator YG001 before each test.
 */
#include "database.h"
#include "product_record_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shop_fixture.h"
#include "widget_steps.h"
#include "window_registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

const QString Products = "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB";

// Stands in for the custom-name window in pick mode: hands back its name, or
// closes without a choice when the name is empty.
class NamePicker : public QDialog
{
public:
    // Decides on a zero-delay timer, so accept or reject runs once exec() has started its loop; a
    // chosen name goes to session().LinShi before accepting.
    NamePicker(const QString &name, QWidget *parent)
        : QDialog(parent)
    {
        // name is captured by value, since the reference parameter does not outlive the
        // constructor.
        QTimer::singleShot(0, this, [this, name] {
            if (!name.isEmpty())
                session().LinShi = name;
            name.isEmpty() ? reject() : accept();
        });
    }
};

// Tests register again with another name before the next double click and get the new behaviour,
// so a later registration replaces the earlier one.
void registerNamePicker(const QString &name)
{
    WindowRegistry::add("THZiDingMingChengGuanLi", [name](QWidget *parent) { return new NamePicker(name, parent); });
}


// CP_ID is set explicitly because the proposed code follows it; limit 1 and points 2 fill the
// other numeric columns.
void addProduct(const ShopFixture &fixture, qint64 id, const QString &code, const QString &name,
                const QString &quantity = "5")
{
    fixture.exec("INSERT INTO " + Products
                     + "(CP_ID, CP_BianHao, CP_MingCheng, CP_JianMa, CP_XiaoShouJia, CP_JinHuoJia, CP_PiFaJia, "
                       "CP_ShuLiang, CP_XiaXian, CP_JiFen) VALUES(?,?,?,?,?,?,?,?,?,?)",
                 {id, code, name, "X", "12.50", "8", "11", quantity, "1", "2"});
}

// name is pasted into the SQL and must be a column name; the code is bound. A missing row gives an
// invalid QVariant whose toString is empty, which the scale test reads as nothing saved.
QVariant column(const ShopFixture &fixture, const QString &name, const QString &code)
{
    return fixture.value("SELECT " + name + " FROM " + Products + " WHERE CP_BianHao=?", {code});
}

// Mode and code are set, and the spy made, before show, because the window applies its mode on
// showing and then emits modeApplied; false if no signal comes within 5 seconds.
bool open(THChanPinXiangXiXinXi &window, const QString &mode, const QString &code = {})
{
    window.setProperty("Var_GongNeng", mode);
    window.findChild<QLineEdit *>("Edit2")->setText(code);
    QSignalSpy applied(&window, &THChanPinXiangXiXinXi::modeApplied);
    window.show();
    return applied.wait(5000);
}

QLineEdit *edit(const QWidget &window, const QString &name)
{
    return window.findChild<QLineEdit *>(name);
}

// Edit5 to Edit10 are retail, purchase and member price, quantity, low-stock limit and points, in
// that order as requiredBoxesInOrder_data shows; 3.5 passes each check.
void fillNumbers(const QWidget &window)
{
    for (int i = 5; i <= 10; ++i)
        edit(window, QString("Edit%1").arg(i))->setText("3.5");
}

// Opens the panel, selects the item with that exact name at any depth and confirms it; a failing
// QVERIFY here returns from this helper only.
void chooseCategory(const QWidget &window, const QString &name)
{
    click(window, "BLeiBie");
    auto *tree = window.findChild<QTreeWidget *>("TreeView1");
    const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY(!found.isEmpty());
    tree->setCurrentItem(found.first());
    click(window, "BXuanZe");
}

// Chinese reaches a box through the input method, not as key presses.
void typeChinese(QLineEdit *box, const QString &text)
{
    // A commit string enters text as an input method does; the short code NFA1 checked later comes
    // from this 奶粉 followed by the key presses A1.
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(box, &event);
}

// The save result isn't checked here; callers check what setPictureFromFile returns.
QString writePicture(const QTemporaryDir &dir, const QString &file, const char *format)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = dir.filePath(file);
    image.save(path, format);
    return path;
}

} // namespace

class tst_ProductRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void proposesTheNextCode_data();
    void proposesTheNextCode();
    void requiredBoxesInOrder_data();
    void requiredBoxesInOrder();
    void addStoresTheNameVerbatimWithItsShortCode();
    void duplicateCodeIsRefusedBeforeTheQuestion();
    void continuousAddKeepsCategoryTitlesAndPicture();
    void changeLeavesStockPostedMeanwhile();
    void picturesAreStoredAsSmallJpegs_data();
    void picturesAreStoredAsSmallJpegs();
    void codeSavedMeanwhileElsewhereShowsExists();
    void categoryPanelGivesBackItsRoom_data();
    void categoryPanelGivesBackItsRoom();
    void longNameShowsWhole();
    void scaleItemCodeNamesOneProduct_data();
    void scaleItemCodeNamesOneProduct();
};

// 457 is free, 456 belongs to CP00001 and is refused, and an empty box saves the product with no
// scale code.
void tst_ProductRecord::scaleItemCodeNamesOneProduct_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("message");
    QTest::newRow("free") << "457" << "是否添加当前产品信息";
    QTest::newRow("another product's") << "456" << "当前秤码已存在，请更改其它秤码";
    QTest::newRow("none") << "" << "是否添加当前产品信息";
}

// A weighed product with its scale item code; a code another product has is
// refused before the question.
void tst_ProductRecord::scaleItemCodeNamesOneProduct()
{
    QFETCH(QString, item);
    QFETCH(QString, message);
    ScriptedMessages messages;
    ShopFixture fixture;
    // An id clear of PostgreSQL's sequence, which the new product draws from.
    addProduct(fixture, 1000, "CP00001", "散装米");
    // The only product becomes a weighed one holding scale code 456.
    fixture.exec("UPDATE " + Products + " SET CP_ChengMa=456, CP_ChengZhong=1");
    THChanPinXiangXiXinXi window;
    QVERIFY(open(window, "1"));
    // Cleared, the window closes after saving, as addStoresTheNameVerbatimWithItsShortCode checks
    // through result(); left set, as in the continuous-add test, it stays open for the next
    // product.
    window.findChild<QCheckBox *>("CheckBox1")->setChecked(false);
    edit(window, "Edit3")->setText("散装豆");
    fillNumbers(window);
    window.findChild<QCheckBox *>("CChengZhong")->setChecked(true);
    edit(window, "EChengMa")->setText(item);
    messages.queueAnswer(true);
    click(window, "BQueDing");
    // first(), because a saved product raises a success message after the question.
    QCOMPARE(messages.texts().first(), message);
    const QString code = edit(window, "Edit2")->text();
    // Saved cases are those that reached the question; when refused, no row has the proposed code,
    // so the name reads empty.
    const bool saved = message.startsWith("是否");
    QCOMPARE(column(fixture, "CP_MingCheng", code).toString(), saved ? "散装豆" : "");
    if (!saved)
        return;
    QCOMPARE(column(fixture, "CP_ChengZhong", code).toInt(), 1);
    // An empty box stores NULL, not an empty string.
    QCOMPARE(column(fixture, "CP_ChengMa", code).isNull(), item.isEmpty());
    if (!item.isEmpty())
        QCOMPARE(column(fixture, "CP_ChengMa", code).toString(), item);
}

void tst_ProductRecord::init()
{
    // A fresh Session also drops the LinShi a picker wrote in an earlier test.
    session() = Session();
    session().CaoZuoYuanID = "YG001";
}

// The proposal is CP plus the largest CP_ID plus one, padded to five digits and widened past them:
// 41 gives CP00042, 99999 gives CP100000, an empty table CP00001. The seeded code P1 plays no
// part, so the proposal follows the id.
void tst_ProductRecord::proposesTheNextCode_data()
{
    QTest::addColumn<int>("largestId");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("empty table") << 0 << "CP00001";
    QTest::newRow("after 41") << 41 << "CP00042";
    QTest::newRow("after 99999") << 99999 << "CP100000";
    QTest::newRow("after 100000") << 100000 << "CP100001";
}

void tst_ProductRecord::proposesTheNextCode()
{
    QFETCH(int, largestId);
    QFETCH(QString, proposed);
    ScriptedMessages messages;
    ShopFixture fixture;
    // 0 seeds nothing, giving the empty-table case.
    if (largestId > 0)
        addProduct(fixture, largestId, "P1", "甲");
    THChanPinXiangXiXinXi window;
    QVERIFY(open(window, "1"));
    QCOMPARE(edit(window, "Edit2")->text(), proposed);
    QCOMPARE(window.windowTitle(), "产品信息添加");
}

// Each row spoils one box with the rest filled, and the message names the box that fails; text
// that isn't a number, such as 1.2. or a lone point, counts as empty, while 0 passes on to the
// question.
void tst_ProductRecord::requiredBoxesInOrder_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("code") << "Edit2" << " " << "请输入产品编号";
    QTest::newRow("name") << "Edit3" << "" << "请输入产品名称";
    QTest::newRow("retail price") << "Edit5" << "" << "请输入零售价";
    QTest::newRow("purchase price") << "Edit6" << "" << "请输入进货价";
    QTest::newRow("member price") << "Edit7" << "" << "请输入会员价";
    QTest::newRow("quantity") << "Edit8" << "" << "请输入库存数量";
    QTest::newRow("low-stock limit") << "Edit9" << "" << "请输入库存下限";
    QTest::newRow("points") << "Edit10" << "" << "请输入积分";
    QTest::newRow("retail price not a number") << "Edit5" << "1.2." << "请输入零售价";
    QTest::newRow("limit only a point") << "Edit9" << "." << "请输入库存下限";
    QTest::newRow("zero passes") << "Edit7" << "0" << "是否添加当前产品信息";
}

void tst_ProductRecord::requiredBoxesInOrder()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    ScriptedMessages messages;
    ShopFixture fixture;
    THChanPinXiangXiXinXi window;
    QVERIFY(open(window, "1"));
    edit(window, "Edit3")->setText("奶瓶");
    fillNumbers(window);
    edit(window, box)->setText(text);
    // No answer is queued, so even the zero case declines the question and nothing is saved.
    click(window, "BQueDing");
    QCOMPARE(messages.lastText(), message);
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM " + Products).toInt(), 0);
}

void tst_ProductRecord::addStoresTheNameVerbatimWithItsShortCode()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    THChanPinXiangXiXinXi window;
    QVERIFY(open(window, "1"));
    window.findChild<QCheckBox *>("CheckBox1")->setChecked(false);
    // The short code is built while the name is typed; replacing the name later by setText leaves
    // NFA1, and the stored name keeps its apostrophes.
    typeChinese(edit(window, "Edit3"), "奶粉");
    QTest::keyClicks(edit(window, "Edit3"), "A1");
    QCOMPARE(edit(window, "Edit4")->text(), "NFA1");
    edit(window, "Edit3")->setText("O'Brien's 奶粉");
    fillNumbers(window);
    // Overrides fillNumbers' retail 3.5, while quantity stays 3.5.
    edit(window, "Edit5")->setText("12.5");
    messages.queueAnswer(true);
    click(window, "BQueDing");
    QCOMPARE(messages.lastText(), "产品信息添加成功");
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(column(fixture, "CP_MingCheng", "CP00001").toString(), "O'Brien's 奶粉");
    QCOMPARE(column(fixture, "CP_JianMa", "CP00001").toString(), "NFA1");
    QCOMPARE(column(fixture, "CP_XiaoShouJia", "CP00001").toDouble(), 12.5);
    QCOMPARE(column(fixture, "CP_ShuLiang", "CP00001").toDouble(), 3.5);
    // No picture was chosen, yet CP_ZhuTu is not empty, so the window stores a picture of its own.
    QVERIFY(!column(fixture, "CP_ZhuTu", "CP00001").toByteArray().isEmpty());
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoLeiBie=? AND "
                           "JL_CaoZuoQingKuang=? AND JL_ShuoMing=?",
                           {"产品信息管理", "添加产品信息", "添加产品O'Brien's 奶粉"})
                 .toInt(),
             1);
}

// CP00009 exists, so the save stops with one message before any question and the table keeps its
// single row.
void tst_ProductRecord::duplicateCodeIsRefusedBeforeTheQuestion()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addProduct(fixture, 1, "CP00009", "甲");
    THChanPinXiangXiXinXi window;
    QVERIFY(open(window, "1"));
    edit(window, "Edit2")->setText("CP00009");
    edit(window, "Edit3")->setText("乙");
    fillNumbers(window);
    click(window, "BQueDing");
    QCOMPARE(messages.texts(), QStringList{"当前产品编号已存在"});
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM " + Products).toInt(), 1);
}

void tst_ProductRecord::continuousAddKeepsCategoryTitlesAndPicture()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    fixture.exec("INSERT INTO GG_GongGongShuXing_SJB(PID, LB_LeiBieID, LB_MingCheng) VALUES(0, ?, ?)", {"产品", "奶粉"});
    // The category id is generated, so it is read back for comparison.
    const QString categoryId = fixture.value("SELECT ID FROM GG_GongGongShuXing_SJB").toString();
    QTemporaryDir dir;
    THChanPinXiangXiXinXi window;
    QVERIFY(open(window, "1"));
    chooseCategory(window, "奶粉");
    QCOMPARE(edit(window, "Edit1")->text(), "奶粉");
    registerNamePicker("保质期");
    QTest::mouseDClick(window.findChild<QLabel *>("Label11"), Qt::LeftButton);
    // An empty name makes the picker reject, so Label14's title keeps its default.
    registerNamePicker({});
    QTest::mouseDClick(window.findChild<QLabel *>("Label14"), Qt::LeftButton);
    QVERIFY(window.setPictureFromFile(writePicture(dir, "a.png", "PNG")));
    edit(window, "Edit3")->setText("甲");
    edit(window, "Edit11")->setText("12个月");
    fillNumbers(window);
    messages.queueAnswer(true);
    click(window, "BQueDing");
    QCOMPARE(messages.lastText(), "产品信息添加成功");
    QVERIFY(window.isVisible());
    QCOMPARE(edit(window, "Edit2")->text(), "CP00002");
    QCOMPARE(edit(window, "Edit3")->text(), "");
    QCOMPARE(edit(window, "Edit5")->text(), "0");
    QCOMPARE(edit(window, "Edit11")->text(), "");

    // After the first save the window proposed CP00002 and cleared name, retail price and Edit11;
    // only a name is entered for the second product.
    edit(window, "Edit3")->setText("乙");
    messages.queueAnswer(true);
    click(window, "BQueDing");
    QCOMPARE(messages.lastText(), "产品信息添加成功");
    for (const QString code : {"CP00001", "CP00002"}) {
        QCOMPARE(column(fixture, "CP_LeiBieID", code).toString(), categoryId);
        QCOMPARE(column(fixture, "CP_ZiDingBiaoTi1", code).toString(), "保质期");
        QCOMPARE(column(fixture, "CP_ZiDingBiaoTi2", code).toString(), "自定名称");
    }
    // Category, titles and picture carry over, while the 12个月 typed for the first product does
    // not.
    QCOMPARE(column(fixture, "CP_ZhuTu", "CP00002").toByteArray(), column(fixture, "CP_ZhuTu", "CP00001").toByteArray());
    QCOMPARE(column(fixture, "CP_NeiRong1", "CP00002").toString(), "");
}

void tst_ProductRecord::changeLeavesStockPostedMeanwhile()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addProduct(fixture, 3, "CP00003", "甲", "5");
    THChanPinXiangXiXinXi window;
    QVERIFY(open(window, "2", "CP00003"));
    QCOMPARE(window.windowTitle(), "产品信息修改");
    QCOMPARE(edit(window, "Edit8")->text(), "5.00");
    QVERIFY(!edit(window, "Edit8")->isEnabled());
    QVERIFY(!edit(window, "Edit2")->isEnabled());
    {
        const QString other = "second-workstation";
        QVERIFY(openShopConnection(other, fixture.settings()));
        QSqlQuery query(QSqlDatabase::database(other));
        QVERIFY(query.exec("UPDATE " + Products + " SET CP_ShuLiang = 9 WHERE CP_BianHao = 'CP00003'"));
    }
    closeConnection("second-workstation");
    edit(window, "Edit3")->setText("甲'二");
    messages.queueAnswer(true);
    click(window, "BQueDing");
    QCOMPARE(messages.lastText(), "产品信息修改成功");
    QCOMPARE(column(fixture, "CP_MingCheng", "CP00003").toString(), "甲'二");
    QCOMPARE(column(fixture, "CP_ShuLiang", "CP00003").toDouble(), 9.0);
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoQingKuang=? AND JL_ShuoMing=?",
                           {"修改产品信息", "修改产品甲'二"})
                 .toInt(),
             1);
}

void tst_ProductRecord::picturesAreStoredAsSmallJpegs_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("bitmap") << "chosen.BMP" << QByteArray("BMP");
    QTest::newRow("png") << "chosen.png" << QByteArray("PNG");
}

// A missing file is refused. Either format is stored as JPEG, starting with the SOI marker FF D8,
// at 480 by 680 whatever the 200 by 100 source.
void tst_ProductRecord::picturesAreStoredAsSmallJpegs()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, format);
    ScriptedMessages messages;
    ShopFixture fixture;
    addProduct(fixture, 1, "CP00001", "甲");
    QTemporaryDir dir;
    THChanPinXiangXiXinXi window;
    QVERIFY(open(window, "2", "CP00001"));
    QVERIFY(!window.setPictureFromFile(dir.filePath("missing.jpg")));
    QVERIFY(window.setPictureFromFile(writePicture(dir, file, format.constData())));
    messages.queueAnswer(true);
    click(window, "BQueDing");
    QCOMPARE(messages.lastText(), "产品信息修改成功");
    const QByteArray stored = column(fixture, "CP_ZhuTu", "CP00001").toByteArray();
    QVERIFY(stored.startsWith("\xFF\xD8"));
    QCOMPARE(QImage::fromData(stored).size(), QSize(480, 680));
}

// beforeNextAnswer runs just before the queued yes answers the question, inserting CP00001 from a
// second connection. The save then finds the proposed code taken: it reports it, stays open with
// the typed name, and the other row keeps its name.
void tst_ProductRecord::codeSavedMeanwhileElsewhereShowsExists()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    const QString other = "second-workstation";
    QVERIFY(openShopConnection(other, fixture.settings()));
    messages.beforeNextAnswer([&other] {
        QSqlQuery query(QSqlDatabase::database(other));
        QVERIFY(query.exec("INSERT INTO " + Products + "(CP_BianHao, CP_MingCheng) VALUES('CP00001', 'elsewhere')"));
    });
    messages.queueAnswer(true);
    {
        THChanPinXiangXiXinXi window;
        QVERIFY(open(window, "1"));
        edit(window, "Edit3")->setText("here");
        fillNumbers(window);
        click(window, "BQueDing");
        QCOMPARE(messages.texts(), QStringList({"是否添加当前产品信息", "当前产品编号已存在"}));
        QVERIFY(window.isVisible());
        QCOMPARE(edit(window, "Edit3")->text(), "here");
        QCOMPARE(column(fixture, "CP_MingCheng", "CP00001").toString(), "elsewhere");
        window.setProperty("Var_GongNeng", "0");
    }
    closeConnection(other);
}

void tst_ProductRecord::categoryPanelGivesBackItsRoom_data()
{
    QTest::addColumn<QString>("closedBy");
    QTest::newRow("choosing") << "BXuanZe";
    QTest::newRow("giving up") << "BFangQiLeiBie";
}

// The window grows to show the category tree and shrinks back once it closes.
void tst_ProductRecord::categoryPanelGivesBackItsRoom()
{
    QFETCH(QString, closedBy);
    ScriptedMessages messages;
    ShopFixture fixture;
    fixture.exec("INSERT INTO GG_GongGongShuXing_SJB(PID, LB_LeiBieID, LB_MingCheng) VALUES(0, ?, ?)", {"产品", "奶粉"});
    THChanPinXiangXiXinXi window;
    QVERIFY(open(window, "1"));
    const QSize closed = window.size();
    click(window, "BLeiBie");
    auto *tree = window.findChild<QTreeWidget *>("TreeView1");
    // An item is selected so BXuanZe has one to choose.
    tree->setCurrentItem(tree->topLevelItem(0));
    QTRY_VERIFY(window.height() > closed.height());
    click(window, qPrintable(closedBy));
    QVERIFY(window.findChild<QWidget *>("PLeiBie")->isHidden());
    QTRY_COMPARE(window.size(), closed);
}

// Product names run long ("贝亲宽口径玻璃奶瓶自然实感240ml"); the box shows them whole.
void tst_ProductRecord::longNameShowsWhole()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    THChanPinXiangXiXinXi window;
    QVERIFY(open(window, "1"));
    QLineEdit *name = edit(window, "Edit3");
    const QString longName = "贝亲宽口径玻璃奶瓶自然实感240ml";
    name->setText(longName);
    // Frame and text margins take a few pixels on either side.
    QVERIFY2(name->fontMetrics().horizontalAdvance(longName) < name->width() - 12,
             qPrintable(QString::number(name->width())));
}

// QTEST_MAIN builds the application and runs each private slot, with init before every test; the
// moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_ProductRecord)
#include "tst_product_record.moc"
