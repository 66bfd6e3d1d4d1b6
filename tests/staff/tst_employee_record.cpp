/*
 * Tests the employee record window in its add ("1"), change ("2") and view ("0") modes against a
 * fresh shop database for each test. Each test opens the window through the file's open helper and
 * fills the edits by object name. Scripted message boxes record every text shown and answer the
 * queued questions. The test then checks the stored rows, the hash, the photo and the operation
 * log. The global session is reset before each test, so the operator is YG001 unless a test sets
 * another.
 */
#include "employee_record_window.h"
#include "password_hash.h"
#include "scripted_messages.h"
#include "session.h"
#include "shop_fixture.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Opens the record window in a mode, as an opener does, and waits until the
// mode has been applied.
bool open(THGongSiYuanGongXiangXi &window, const QString &mode, const QString &id = {})
{
    // The mode and ID are set before show() because the window reads them while it is being shown.
    window.setProperty("Var_GongNeng", mode);
    window.findChild<QLineEdit *>("Edit1")->setText(id);
    // The spy must exist before show(), or a modeApplied emitted during show() would be missed.
    // The signal also counts when the mode closes the window again, as in the view and refusal
    // tests.
    QSignalSpy applied(&window, &THGongSiYuanGongXiangXi::modeApplied);
    window.show();
    return applied.wait(5000);
}

// Returns null when the form has no edit of that name, so a renamed edit fails at the first call
// on the result.
QLineEdit *edit(const THGongSiYuanGongXiangXi &window, const char *name)
{
    return window.findChild<QLineEdit *>(name);
}

// Types any text key by key (QTest::keyClicks takes Latin-1 only).
void typeText(QWidget *widget, const QString &text)
{
    // Each character goes in as its own key event, so the edit receives typing rather than a
    // programmatic setText. Names with Chinese characters can therefore reach the edit through key
    // events.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void save(const THGongSiYuanGongXiangXi &window)
{
    // Save is SpeedButton2 in every mode. Any question it raises is answered from the
    // ScriptedMessages queue, so an answer must be queued before this call.
    QTest::mouseClick(window.findChild<QPushButton *>("SpeedButton2"), Qt::LeftButton);
}

void addEmployee(const ShopFixture &fixture, const QString &id, const QString &name, const QString &password)
{
    // The password goes in already hashed, and the amount is bound as the text "12.5" and read
    // back by tests as the double 12.5.
    fixture.exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_MiMa,YG_YeWuJinE) "
                 "VALUES(?,?,?,?)",
                 {id, name, PasswordHash::hash(password), "12.5"});
}

int logRows(const ShopFixture &fixture, const QString &action)
{
    // Counts log rows by their action text alone, so the counts hold only because each test starts
    // from an empty fixture.
    return fixture.value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoQingKuang=?", {action})
        .toInt();
}

} // namespace

// Each slot builds its own ScriptedMessages and ShopFixture as locals. The window is declared
// after them, so it is destroyed before the database and the message hook are torn down.
class tst_EmployeeRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void proposesTheNextId_data();
    void proposesTheNextId();
    void pinyinInitials_data();
    void pinyinInitials();
    void saveRefusals_data();
    void saveRefusals();
    void addStoresAHashAndTheCompressedPhoto();
    void idTakenByAnotherTillProposesTheNext();
    void changeWithoutPasswordKeepsTheHash();
    void administratorRecordIsChangedOnlyByHimself_data();
    void administratorRecordIsChangedOnlyByHimself();
    void viewOfAMissingEmployeeCloses();
};

void tst_EmployeeRecord::init()
{
    // The session is global and outlives each test, so it is replaced with a default one before
    // operator YG001 is set.
    session() = Session();
    session().CaoZuoYuanID = "YG001";
}

void tst_EmployeeRecord::proposesTheNextId_data()
{
    QTest::addColumn<int>("largestId");
    QTest::addColumn<QString>("proposed");
    // The next ID is the largest YG_ID plus one, zero-padded to three digits. For example, 9
    // becomes 10 and then "YG010", and 999 becomes 1000 and then "YG1000" with no truncation.
    QTest::newRow("empty table") << 0 << "YG001";
    QTest::newRow("after 9") << 9 << "YG010";
    QTest::newRow("after 99") << 99 << "YG100";
    QTest::newRow("after 999") << 999 << "YG1000";
}

void tst_EmployeeRecord::proposesTheNextId()
{
    QFETCH(int, largestId);
    QFETCH(QString, proposed);
    ScriptedMessages messages;
    ShopFixture fixture;
    if (largestId > 0) {
        // The rows carry unrelated text IDs "A1" and "B1", so the proposal can only come from the
        // numeric YG_ID column. The row with YG_ID 1 shows that the largest value is used, not the
        // row count.
        fixture.exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_ID,YG_YuanGongID) VALUES(?,?)", {1, "A1"});
        fixture.exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_ID,YG_YuanGongID) VALUES(?,?)", {largestId, "B1"});
    }
    THGongSiYuanGongXiangXi window;
    QVERIFY(open(window, "1"));
    QCOMPARE(edit(window, "Edit1")->text(), proposed);
    QCOMPARE(window.windowTitle(), "公司员工添加");
    // Opening in add mode must not raise any message box.
    QVERIFY(messages.shown().isEmpty());
}

void tst_EmployeeRecord::pinyinInitials_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    // Each Chinese character becomes its capital initial, while Latin letters, digits and blanks
    // pass through unchanged. In the last row a character the conversion does not cover is kept as
    // typed.
    QTest::newRow("Chinese and Latin") << "奶粉A1" << "NFA1";
    QTest::newRow("name with a blank") << "王 小丫" << "W XY";
    QTest::newRow("Latin only") << "Tom Lee" << "Tom Lee";
    QTest::newRow("outside the first level") << "张珺" << "Z珺";
}

void tst_EmployeeRecord::pinyinInitials()
{
    QFETCH(QString, name);
    QFETCH(QString, initials);
    ScriptedMessages messages;
    ShopFixture fixture;
    THGongSiYuanGongXiangXi window;
    QVERIFY(open(window, "1"));
    // The initials in Edit3 must follow from typing alone, with no save.
    typeText(edit(window, "Edit2"), name);
    QCOMPARE(edit(window, "Edit3")->text(), initials);
}

void tst_EmployeeRecord::saveRefusals_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // A single blank counts as empty, so the fields are evidently trimmed before they are checked.
    QTest::newRow("no ID") << " " << "李四" << "pw" << "请输入员工编号" << "Edit1";
    QTest::newRow("no name") << "YG005" << " " << "pw" << "请输入员工姓名" << "Edit2";
    QTest::newRow("ID exists") << "YG002" << "李四" << "pw" << "当前员工编号已存在" << "Edit1";
    QTest::newRow("no password") << "YG005" << "李四" << "" << "请输入管理密码" << "Edit4";
}

void tst_EmployeeRecord::saveRefusals()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    ScriptedMessages messages;
    ShopFixture fixture;
    addEmployee(fixture, "YG002", "张三", "secret");
    THGongSiYuanGongXiangXi window;
    QVERIFY(open(window, "1"));
    // Without an active window, QApplication::focusWidget() can be null, and the focus check would
    // then dereference null.
    QApplication::setActiveWindow(&window);
    edit(window, "Edit1")->setText(id);
    edit(window, "Edit2")->setText(name);
    edit(window, "Edit4")->setText(password);

    save(window);

    // Exactly one message is shown, so each refusal comes before the confirmation question and
    // needs no queued answer.
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // Only the YG002 row from addEmployee remains, so a refused save writes nothing.
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM YGZL_YuanGongJibenXinXi_SJB").toInt(), 1);
}

void tst_EmployeeRecord::addStoresAHashAndTheCompressedPhoto()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    QTemporaryDir folder;
    QImage chosen(900, 400, QImage::Format_ARGB32);
    chosen.fill(Qt::transparent);
    // The file holds PNG data under a .bmp name. The image is 900×400 and fully transparent.
    QVERIFY(chosen.save(folder.filePath("photo.bmp"), "PNG"));
    THGongSiYuanGongXiangXi window;
    QVERIFY(open(window, "1"));
    typeText(edit(window, "Edit2"), "李四");
    QTest::keyClicks(edit(window, "Edit4"), "pass word");
    QVERIFY(window.setPhotoFromFile(folder.filePath("photo.bmp")));
    // A missing file is rejected, and the photo chosen before it stays in place for the save.
    QVERIFY(!window.setPhotoFromFile(folder.filePath("missing.jpg")));
    // This answers the confirmation question that the save raises.
    messages.queueAnswer(true);

    save(window);

    QCOMPARE(messages.texts(), (QStringList{"是否添加当前员工信息", "公司员工信息添加成功"}));
    // A successful add closes the window.
    QVERIFY(!window.isVisible());
    const QString hash =
        fixture.value("SELECT YG_MiMa FROM YGZL_YuanGongJibenXinXi_SJB WHERE YG_YuanGongID=?", {"YG001"}).toString();
    // The hash is checked with verify rather than against a fixed string, and the blank inside the
    // password must survive.
    QVERIFY(PasswordHash::verify(hash, "pass word"));
    QCOMPARE(fixture.value("SELECT YG_JianMa FROM YGZL_YuanGongJibenXinXi_SJB").toString(), "LS");
    // A new employee starts with an amount of 0, unlike the 12.5 that addEmployee writes.
    QCOMPARE(fixture.value("SELECT YG_YeWuJinE FROM YGZL_YuanGongJibenXinXi_SJB").toDouble(), 0.0);
    const QByteArray stored = fixture.value("SELECT YG_XiangPian FROM YGZL_YuanGongJibenXinXi_SJB").toByteArray();
    // FF D8 is the JPEG start-of-image marker, so the photo is stored re-encoded and not as the
    // PNG bytes.
    QVERIFY(stored.startsWith("\xFF\xD8"));
    const QImage photo = QImage::fromData(stored, "JPEG");
    // The 900×400 input comes back as exactly 220×300, and the centre pixel (110,150) is near
    // white. So transparent areas end up light rather than black.
    QCOMPARE(photo.size(), QSize(220, 300));
    QVERIFY(qGray(photo.pixel(110, 150)) > 200);
    QCOMPARE(logRows(fixture, "添加公司员工"), 1);
}

// Another workstation saves the proposed ID while the question is on screen:
// the unique index refuses this save, the next free ID is proposed and the
// form stays as typed for the next save.
void tst_EmployeeRecord::idTakenByAnotherTillProposesTheNext()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    THGongSiYuanGongXiangXi window;
    QVERIFY(open(window, "1"));
    QCOMPARE(edit(window, "Edit1")->text(), "YG001");
    typeText(edit(window, "Edit2"), "李四");
    QTest::keyClicks(edit(window, "Edit4"), "pw");
    // The insert runs after the checks have passed and while the question is on screen, so only
    // the database's unique index can catch the clash.
    messages.beforeNextAnswer([&] { addEmployee(fixture, "YG001", "别的收银台", "x"); });
    messages.queueAnswer(true);
    save(window);
    QCOMPARE(messages.lastText(), "当前员工编号已存在");
    // The refusal proposes the next free ID and keeps the typed name, so a second save needs no
    // retyping.
    QCOMPARE(edit(window, "Edit1")->text(), "YG002");
    QCOMPARE(edit(window, "Edit2")->text(), "李四");
    QVERIFY(window.isVisible());

    messages.queueAnswer(true);
    save(window);
    QCOMPARE(messages.lastText(), "公司员工信息添加成功");
    QCOMPARE(fixture.value("SELECT YG_XingMing FROM YGZL_YuanGongJibenXinXi_SJB WHERE YG_YuanGongID=?", {"YG002"})
                 .toString(),
             "李四");
    // The refused save writes no log row, so the two saves leave exactly one row.
    QCOMPARE(logRows(fixture, "添加公司员工"), 1);
}

void tst_EmployeeRecord::changeWithoutPasswordKeepsTheHash()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addEmployee(fixture, "YG002", "张三", "secret");
    const QString before =
        fixture.value("SELECT YG_MiMa FROM YGZL_YuanGongJibenXinXi_SJB WHERE YG_YuanGongID=?", {"YG002"}).toString();
    THGongSiYuanGongXiangXi window;
    QVERIFY(open(window, "2", "YG002"));
    QCOMPARE(window.windowTitle(), "公司员工修改");
    // In change mode the ID is locked, and the password edit stays empty instead of showing the
    // stored hash.
    QVERIFY(!edit(window, "Edit1")->isEnabled());
    QCOMPARE(edit(window, "Edit2")->text(), "张三");
    QVERIFY(edit(window, "Edit4")->text().isEmpty());
    // The surrounding blanks are trimmed before the name is stored.
    edit(window, "Edit2")->setText(" 张三丰 ");
    messages.queueAnswer(true);

    save(window);

    QCOMPARE(messages.lastText(), "公司员工信息修改成功");
    // An empty password edit in change mode leaves the stored hash as it was.
    QCOMPARE(fixture.value("SELECT YG_MiMa FROM YGZL_YuanGongJibenXinXi_SJB WHERE YG_YuanGongID=?", {"YG002"}).toString(),
             before);
    QCOMPARE(fixture.value("SELECT YG_XingMing FROM YGZL_YuanGongJibenXinXi_SJB WHERE YG_YuanGongID=?", {"YG002"}),
             QVariant("张三丰"));
    // The amount is not on the form, yet it keeps its 12.5 through the update.
    QCOMPARE(fixture.value("SELECT YG_YeWuJinE FROM YGZL_YuanGongJibenXinXi_SJB WHERE YG_YuanGongID=?", {"YG002"})
                 .toDouble(),
             12.5);
    QCOMPARE(logRows(fixture, "修改公司员工"), 1);
}

void tst_EmployeeRecord::administratorRecordIsChangedOnlyByHimself_data()
{
    QTest::addColumn<QString>("operatorId");
    QTest::addColumn<bool>("opens");
    QTest::newRow("another employee") << "YG002" << false;
    QTest::newRow("the administrator") << "YG001" << true;
}

void tst_EmployeeRecord::administratorRecordIsChangedOnlyByHimself()
{
    QFETCH(QString, operatorId);
    QFETCH(bool, opens);
    ScriptedMessages messages;
    ShopFixture fixture;
    addEmployee(fixture, "YG001", "超级管理员", "admin");
    // This overrides the YG001 set in init, and it must happen before the window is built because
    // the check runs when the record is opened.
    session().CaoZuoYuanID = operatorId;
    THGongSiYuanGongXiangXi window;
    QVERIFY(open(window, "2", "YG001"));
    // The administrator's record opens in change mode only for the operator YG001. Anyone else
    // sees the permission message, and the window closes.
    QCOMPARE(window.isVisible(), opens);
    QCOMPARE(messages.texts(), opens ? QStringList{} : QStringList{"您没有当前权限，请与管理员联系"});
}

void tst_EmployeeRecord::viewOfAMissingEmployeeCloses()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    THGongSiYuanGongXiangXi window;
    // View mode with an ID that has no row shows the message and closes the window.
    QVERIFY(open(window, "0", "YG404"));
    QVERIFY(!window.isVisible());
    QCOMPARE(messages.texts(), QStringList{"当前信息不存在，系统将会自动关闭当前窗口"});
}

QTEST_MAIN(tst_EmployeeRecord)
#include "tst_employee_record.moc"
