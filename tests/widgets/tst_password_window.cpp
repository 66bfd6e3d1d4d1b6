/*
 * Drives the password prompt window through Qt Test, using a scripted message box and a shop
 * fixture database, and checks what a typed password does to session().YanZheng, to the window's
 * visibility and to the stored password column. addPeople seeds one member and one employee with
 * hashed passwords, and one of each with the initial marker, for which the data rows expect the
 * person's name to be accepted. init resets the global session before every test and data row, so
 * a YanZheng left by one case cannot leak into the next. checks is data-driven from checks_data,
 * and the last test runs two windows in a row for one employee.
 */
#include "password_hash.h"
#include "password_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shop_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class tst_PasswordWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void checks_data();
    void checks();
    void abandoningAfterAnEarlierSuccessDoesNotConfirm();

private:
    void addPeople(const ShopFixture &fixture);
};

// Qt Test calls this before each test function and before each data row of checks, so every case
// starts from a default Session.
void tst_PasswordWindow::init()
{
    session() = Session();
}

void tst_PasswordWindow::addPeople(const ShopFixture &fixture)
{
    // Stored through PasswordHash::hash so that the window's check, and PasswordHash::verify, can
    // match the plain text typed later.
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MiMa) VALUES(?,?)",
                 {"QH000001", PasswordHash::hash("member pw")});
    fixture.exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_MiMa) VALUES(?,?,?)",
                 {"YG002", "张三", PasswordHash::hash("staff pw")});
    // Imported: the initial password is the name.
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_MiMa) VALUES(?,?,?)",
                 {"QH000002", "LiSi", PasswordHash::initialMarker()});
    // Employee counterpart of the imported member: the marker is stored instead of a hash, and the
    // data rows accept "WangWu" as its password.
    fixture.exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_MiMa) VALUES(?,?,?)",
                 {"YG003", "WangWu", PasswordHash::initialMarker()});
}

// kind picks the member (客户) or operator (操作员) lookup; message is the expected last scripted
// message, empty when none is shown; result is the expected session().YanZheng, "1" on success and
// empty on failure.
void tst_PasswordWindow::checks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("result");
    QTest::newRow("member") << "客户" << "QH000001" << "member pw" << "" << "1";
    QTest::newRow("employee") << "操作员" << "YG002" << "staff pw" << "" << "1";
    QTest::newRow("member, wrong password") << "客户" << "QH000001" << "staff pw" << "密码错误，请从新输入" << "";
    QTest::newRow("employee, wrong password") << "操作员" << "YG002" << "member pw" << "密码错误，请从新输入" << "";
    // An employee number checked under the member kind must fail, so the lookup follows the table
    // chosen by kind and not just the number.
    QTest::newRow("employee number as member") << "客户" << "YG002" << "staff pw" << "密码错误，请从新输入" << "";
    QTest::newRow("empty password") << "客户" << "QH000001" << "" << "请输入密码" << "";
    QTest::newRow("initial member password: the name") << "客户" << "QH000002" << "LiSi" << "" << "1";
    QTest::newRow("initial employee password: the name") << "操作员" << "YG003" << "WangWu" << "" << "1";
    // The trailing space must make the check fail, so the name has to match exactly.
    QTest::newRow("initial password, another text") << "客户" << "QH000002" << "LiSi " << "密码错误，请从新输入" << "";
    // Typing the marker text itself must not pass, so the marker is never compared as if it were a
    // password.
    QTest::newRow("initial password, the marker itself") << "客户" << "QH000002" << PasswordHash::initialMarker()
                                                         << "密码错误，请从新输入" << "";
}

void tst_PasswordWindow::checks()
{
    QFETCH(QString, kind);
    QFETCH(QString, id);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, result);
    ScriptedMessages messages;
    ShopFixture fixture;
    addPeople(fixture);
    // Set to "1" beforehand so the check right after show() proves that showing the window clears
    // an earlier confirmation.
    session().YanZheng = "1";

    THMiMaYanZheng window;
    window.GongNeng = kind;
    window.BianHao = id;
    window.BiaoTi = "请输入会员密码";
    window.show();
    QCOMPARE(window.findChild<QLabel *>("Label1")->text(), "请输入会员密码");
    QVERIFY(session().YanZheng.isEmpty());
    QTest::keyClicks(window.findChild<QLineEdit *>("EMiMa"), typed);
    // Return in the password field submits, just as a button would.
    QTest::keyClick(window.findChild<QLineEdit *>("EMiMa"), Qt::Key_Return);

    QCOMPARE(messages.lastText(), message);
    QCOMPARE(session().YanZheng, result);
    // A success hides the window; a failure keeps it open, and the branch below requires the field
    // to be emptied for another try.
    QCOMPARE(window.isVisible(), result.isEmpty());
    if (!message.isEmpty())
        QVERIFY(window.findChild<QLineEdit *>("EMiMa")->text().isEmpty());
    // A check that passes an initial password stores a real hash of it; a failed one leaves the marker.
    const QString stored = kind == "客户"
                               ? fixture.value("SELECT KH_MiMa FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE KH_BianHao=?", {id}).toString()
                               : fixture.value("SELECT YG_MiMa FROM YGZL_YuanGongJibenXinXi_SJB WHERE YG_YuanGongID=?", {id}).toString();
    const bool wasInitial = id == "QH000002" || id == "YG003";
    // Example: "initial member password: the name" gives result "1", so the marker must be
    // replaced and the new hash must verify "LiSi"; "initial password, another text" fails, so the
    // marker must stay.
    QCOMPARE(PasswordHash::isInitial(stored), wasInitial && result.isEmpty());
    if (wasInitial && !result.isEmpty())
        QVERIFY(PasswordHash::verify(stored, typed));
}

// The first window confirms with SpeedButton1, which leaves YanZheng at "1"; the second types the
// same right password but presses SpeedButton2, which must hide it, clear the earlier "1" and show
// no message.
void tst_PasswordWindow::abandoningAfterAnEarlierSuccessDoesNotConfirm()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addPeople(fixture);
    // The lambda does not reset the session, so the second window starts with the "1" left by the
    // first.
    const auto typeAndPress = [](THMiMaYanZheng &window, const char *button) {
        window.GongNeng = "操作员";
        window.BianHao = "YG002";
        window.show();
        QTest::keyClicks(window.findChild<QLineEdit *>("EMiMa"), "staff pw");
        QTest::mouseClick(window.findChild<QPushButton *>(button), Qt::LeftButton);
    };
    THMiMaYanZheng first;
    typeAndPress(first, "SpeedButton1");
    QCOMPARE(session().YanZheng, "1");

    THMiMaYanZheng second;
    typeAndPress(second, "SpeedButton2");

    QVERIFY(!second.isVisible());
    QVERIFY(session().YanZheng.isEmpty());
    QVERIFY(messages.shown().isEmpty());
}

QTEST_MAIN(tst_PasswordWindow)
#include "tst_password_window.moc"
