/*
 * Tests the custom-name window, which lists the names of one category from the shared custom-info
 * table and lets the operator add, rename, delete or pick one. init seeds three names in the
 * custom-name category and one in another category, which must never appear in the list or be
 * touched. The mode is set as the Var_GongNeng property before the window is shown: "1" shows the
 * editing panel, while "0" picks a name and hands it back through the session's LinShi. Messages
 * are scripted, so each confirmation is answered and every text shown can be compared.
 */
#include "custom_names_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

namespace {

// Opens the window in a mode and waits for its list.
bool open(THZiDingMingChengGuanLi &window, const QString &mode)
{
    // The mode goes in before show, and the spy exists before show, so a loaded signal raised
    // while showing is not missed.
    window.setProperty("Var_GongNeng", mode);
    QSignalSpy loaded(&window, &THZiDingMingChengGuanLi::loaded);
    window.show();
    return loaded.wait(5000);
}

// Each row becomes its number, from column 1, and its name, from column 3, joined by a colon, for
// example 2 followed by the second seeded name.
QStringList names(const THZiDingMingChengGuanLi &window)
{
    const auto *list = window.findChild<QTableWidget *>("ListView1");
    QStringList texts;
    for (int row = 0; row < list->rowCount(); ++row)
        texts << list->item(row, 1)->text() + ":" + list->item(row, 3)->text();
    return texts;
}

// A press first, so the view treats the item as the one last pressed and accepts the double click
// on it.
void doubleClick(QTableWidget *table, int row)
{
    const QPoint at = table->visualItemRect(table->item(row, 3)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class tst_CustomNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void add_data();
    void add();
    void renameAcceptsANameAnotherRowHas();
    void deleteLeavesTheGapInTheNumbers();
    void refusedWithoutPermission();
    void pickHandsTheNameBack();

private:
    void press(THZiDingMingChengGuanLi &window, const char *button, bool answer = true);
    int rows(const QString &name);

    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ShopFixture> m_fixture;
};

void tst_CustomNames::init()
{
    session() = Session();
    session().CaoZuoYuanID = "YG001";
    m_messages = std::make_unique<ScriptedMessages>();
    m_fixture = std::make_unique<ShopFixture>();
    // The fourth row is in another category, so the list shows three names while the table holds
    // four rows.
    for (const char *name : {"颜色", "尺码", "产地"})
        m_fixture->exec("INSERT INTO GG_GongGongZiDingXinXi_SJB(ZD_LeiBieID,ZD_MingCheng) VALUES(?,?)", {"自定名称", name});
    m_fixture->exec("INSERT INTO GG_GongGongZiDingXinXi_SJB(ZD_LeiBieID,ZD_MingCheng) VALUES(?,?)", {"其它", "材质"});
}

void tst_CustomNames::cleanup()
{
    m_fixture.reset();
    m_messages.reset();
}

void tst_CustomNames::press(THZiDingMingChengGuanLi &window, const char *button, bool answer)
{
    // The answer is queued before the click because the confirmation is asked during the click
    // itself.
    m_messages->queueAnswer(answer);
    QTest::mouseClick(window.findChild<QPushButton *>(button), Qt::LeftButton);
}

int tst_CustomNames::rows(const QString &name)
{
    // Counts only rows in the custom-name category with that exact name.
    return m_fixture->value("SELECT COUNT(*) FROM GG_GongGongZiDingXinXi_SJB WHERE ZD_LeiBieID=? AND ZD_MingCheng=?",
                            {"自定名称", name}).toInt();
}

void tst_CustomNames::add_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("list");
    // The seeded names are numbered 1 to 3 in insertion order; a successful add appends number 4.
    const QStringList existing = {"1:颜色", "2:尺码", "3:产地"};
    QTest::newRow("new name, stored trimmed")
        << " 材质 " << QStringList{"是否添加当前自定名称", "自定名称添加成功"} << existing + QStringList{"4:材质"};
    QTest::newRow("existing name")
        << "尺码" << QStringList{"是否添加当前自定名称", "当前自定名称已存在，请更改其它名称"} << existing;
    QTest::newRow("existing name with a leading blank")
        << " 尺码" << QStringList{"是否添加当前自定名称", "当前自定名称已存在，请更改其它名称"} << existing;
    // Blanks alone get a prompt without the confirmation question, so only one text is shown.
    QTest::newRow("blanks only") << "   " << QStringList{"请输入自定名称"} << existing;
}

void tst_CustomNames::add()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, list);
    THZiDingMingChengGuanLi window;
    QVERIFY(open(window, "1"));
    QVERIFY(window.findChild<QWidget *>("Panel1")->isVisible());
    QVERIFY(!window.findChild<QWidget *>("Panel2")->isVisible());
    auto *edit = window.findChild<QLineEdit *>("Edit1");
    edit->setText(typed);
    m_messages->queueAnswer(true);
    // Return in the edit runs the add, just as the add button would.
    QTest::keyClick(edit, Qt::Key_Return);

    QCOMPARE(m_messages->texts(), messages);
    QCOMPARE(names(window), list);
    QCOMPARE(m_fixture->value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoQingKuang=?",
                              {"添加自定名称"}).toInt(), list.size() - 3);
    // The edit is cleared only after a successful add.
    QCOMPARE(edit->text().isEmpty(), list.size() == 4);
}

// Selecting a row fills the edit with its name. Renaming it to a name another row already has is
// accepted, leaving two rows with that name; the confirmation uses the same question as adding.
void tst_CustomNames::renameAcceptsANameAnotherRowHas()
{
    THZiDingMingChengGuanLi window;
    QVERIFY(open(window, "1"));
    auto *list = window.findChild<QTableWidget *>("ListView1");
    list->selectRow(2);
    QCOMPARE(window.findChild<QLineEdit *>("Edit1")->text(), QString("产地"));
    window.findChild<QLineEdit *>("Edit1")->setText(" 颜色 ");
    press(window, "SpeedButton2");
    QCOMPARE(m_messages->texts(), (QStringList{"是否添加当前自定名称", "自定名称修改成功"}));
    QCOMPARE(rows("颜色"), 2);
    QCOMPARE(rows("产地"), 0);
    QCOMPARE(names(window), (QStringList{"1:颜色", "2:尺码", "3:颜色"}));

    // In editing mode a double click picks nothing: the window stays open and LinShi stays empty.
    doubleClick(list, 1);
    QVERIFY(window.isVisible());
    QCOMPARE(session().LinShi, QString());
}

void tst_CustomNames::deleteLeavesTheGapInTheNumbers()
{
    THZiDingMingChengGuanLi window;
    QVERIFY(open(window, "1"));
    // With nothing selected, delete does nothing and shows no message.
    QTest::mouseClick(window.findChild<QPushButton *>("SpeedButton3"), Qt::LeftButton);
    QVERIFY(m_messages->shown().isEmpty());

    window.findChild<QTableWidget *>("ListView1")->selectRow(1);
    // A refused confirmation leaves the row in place.
    press(window, "SpeedButton3", false);
    QCOMPARE(rows("尺码"), 1);
    m_messages->clear();
    press(window, "SpeedButton3");
    QCOMPARE(m_messages->texts(), (QStringList{"是否确定删除：《尺码》信息", "自定名称删除成功"}));
    QCOMPARE(rows("尺码"), 0);
    // Rows keep their numbers after a delete, so removing the second leaves 1 and 3.
    QCOMPARE(names(window), (QStringList{"1:颜色", "3:产地"}));
    // Three rows remain in total because the other category's row is untouched.
    QCOMPARE(m_fixture->value("SELECT COUNT(*) FROM GG_GongGongZiDingXinXi_SJB").toInt(), 3);
}

void tst_CustomNames::refusedWithoutPermission()
{
    // For operator YG002, add, rename and delete each show only the #002 message, and nothing in
    // the table changes.
    session().CaoZuoYuanID = "YG002";
    THZiDingMingChengGuanLi window;
    QVERIFY(open(window, "1"));
    window.findChild<QTableWidget *>("ListView1")->selectRow(0);
    window.findChild<QLineEdit *>("Edit1")->setText("新名称");
    for (const char *button : {"SpeedButton1", "SpeedButton2", "SpeedButton3"}) {
        m_messages->clear();
        press(window, button);
        QCOMPARE(m_messages->texts(), QStringList{TGGShiWu::messageText("#002")});
    }
    QCOMPARE(m_fixture->value("SELECT COUNT(*) FROM GG_GongGongZiDingXinXi_SJB").toInt(), 4);
    QCOMPARE(rows("颜色"), 1);
}

void tst_CustomNames::pickHandsTheNameBack()
{
    // LinShi is preset so the test can show that cancelling leaves it as it was.
    session().LinShi = "之前";
    THZiDingMingChengGuanLi window;
    QVERIFY(open(window, "0"));
    QVERIFY(!window.findChild<QWidget *>("Panel1")->isVisible());
    // SpeedButton4 with nothing selected only prompts; SpeedButton5 then closes the window without
    // touching LinShi.
    press(window, "SpeedButton4");
    QCOMPARE(m_messages->texts(), QStringList{"请选择自定名称"});
    press(window, "SpeedButton5");
    QVERIFY(!window.isVisible());
    QCOMPARE(session().LinShi, QString("之前"));

    window.show();
    // A double click on the third row in pick mode puts that name in LinShi and closes the window.
    doubleClick(window.findChild<QTableWidget *>("ListView1"), 2);
    QCOMPARE(session().LinShi, QString("产地"));
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(tst_CustomNames)
#include "tst_custom_names.moc"
