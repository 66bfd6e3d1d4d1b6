/*
 * Tests THHuiYuanMiMaGuanLi, which unlocks two actions separately: checking the mobile enables
 * BQueDing1 to reset the password, and checking the old password enables BQueDing2 to change it.
 * Each test builds its own ScriptedMessages and ShopFixture, adds a member with a hashed password,
 * and loads that member through the search box. It then checks the messages, the button states,
 * and the stored hash through PasswordHash::verify.
 */
#include "member_password_window.h"
#include "password_hash.h"
#include "scripted_messages.h"
#include "session.h"
#include "shop_fixture.h"
#include "widget_steps.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

void addMember(const ShopFixture &fixture, const QString &number, const QString &mobile, const QString &password)
{
    // The balance 8.5 must show as 8.50, and the password is stored only as its hash.
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao, KH_MingCheng, KH_ShouJi, KH_MiMa, KH_DangQianYuCun, "
                 "KH_YouXiaoQiXian) VALUES(?,?,?,?,?,?)",
                 {number, "会员" + number, mobile, PasswordHash::hash(password), "8.5", ""});
}

void setText(const QWidget &window, const char *name, const QString &text)
{
    window.findChild<QLineEdit *>(name)->setText(text);
}

// A tab counts as unlocked when its apply button is enabled.
bool unlocked(const QWidget &window, const char *apply)
{
    return window.findChild<QPushButton *>(apply)->isEnabled();
}

void find(const QWidget &window, const QString &text)
{
    setText(window, "ESouSuo", text);
    click(window, "BChaXun");
}

QString stored(const ShopFixture &fixture, const QString &number)
{
    return fixture.value("SELECT KH_MiMa FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE KH_BianHao=?", {number}).toString();
}

} // namespace

class tst_MemberPasswords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void resetAfterTheMobileCheck_data();
    void resetAfterTheMobileCheck();
    void changeAfterTheOldPassword_data();
    void changeAfterTheOldPassword();
    void anotherMemberLocksBothTabsAgain();
};

void tst_MemberPasswords::init()
{
    session() = Session();
    session().CaoZuoYuanID = "YG001";
}

void tst_MemberPasswords::resetAfterTheMobileCheck_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right mobile") << "13900000001" << true;
    QTest::newRow("wrong mobile") << "13900000002" << false;
    // The mobile is compared as typed, so a trailing blank alone is enough to be refused.
    QTest::newRow("typed with a trailing blank") << "13900000001 " << false;
}

void tst_MemberPasswords::resetAfterTheMobileCheck()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    ScriptedMessages messages;
    ShopFixture fixture;
    addMember(fixture, "QH000001", "13900000001", "old");
    THHuiYuanMiMaGuanLi window;
    window.show();
    find(window, "13900000001");
    QCOMPARE(window.findChild<QLineEdit *>("EBianHao")->text(), "QH000001");
    QCOMPARE(window.findChild<QLineEdit *>("EYuE")->text(), "8.50");
    setText(window, "EYanZheng1", typed);
    click(window, "BYanZheng1");
    QCOMPARE(unlocked(window, "BQueDing1"), accepted);
    if (!accepted) {
        QCOMPARE(messages.lastText(), "会员手机号输入错误，请输入正确的手机号");
        return;
    }
    setText(window, "EGuanLiMiMa1", "new1");
    setText(window, "EYanZhengMiMa1", "new1");
    messages.queueAnswer(true);
    click(window, "BQueDing1");
    QCOMPARE(messages.lastText(), "会员密码初始成功");
    QVERIFY(PasswordHash::verify(stored(fixture, "QH000001"), "new1"));
    // A reset writes exactly one operation-log row, recording the action and the member's number.
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoQingKuang=? AND JL_ShuoMing=?",
                           {"初始会员密码", "编号：QH000001"})
                 .toInt(),
             1);
}

void tst_MemberPasswords::changeAfterTheOldPassword_data()
{
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message");
    QTest::newRow("right old password") << "old" << "new2" << "会员密码修改成功";
    QTest::newRow("wrong old password") << "olde" << "new2" << "会员密码输入错误，请从新输入";
    QTest::newRow("confirmation differs") << "old" << "new3" << "验证密码与管理密码输入不同，请从新输入管理密码";
}

void tst_MemberPasswords::changeAfterTheOldPassword()
{
    QFETCH(QString, old);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    ScriptedMessages messages;
    ShopFixture fixture;
    addMember(fixture, "QH000001", "13900000001", "old");
    const QString before = stored(fixture, "QH000001");
    THHuiYuanMiMaGuanLi window;
    window.show();
    find(window, "QH000001");
    setText(window, "EYanZheng2", old);
    click(window, "BYanZheng2");
    // After a wrong old password the button stays disabled, so the expected message comes from the
    // check itself.
    if (unlocked(window, "BQueDing2")) {
        setText(window, "EGuanLiMiMa2", "new2");
        setText(window, "EYanZhengMiMa2", confirmation);
        messages.queueAnswer(true);
        click(window, "BQueDing2");
    }
    QCOMPARE(messages.lastText(), message);
    const bool changed = message == "会员密码修改成功";
    QCOMPARE(PasswordHash::verify(stored(fixture, "QH000001"), "new2"), changed);
    // On failure the stored hash text must be unchanged, not merely fail to match new2.
    QCOMPARE(stored(fixture, "QH000001") == before, !changed);
}

void tst_MemberPasswords::anotherMemberLocksBothTabsAgain()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addMember(fixture, "QH000001", "13900000001", "old");
    addMember(fixture, "QH000002", "13900000002", "other");
    THHuiYuanMiMaGuanLi window;
    window.show();
    find(window, "QH000001");
    setText(window, "EYanZheng1", "13900000001");
    click(window, "BYanZheng1");
    setText(window, "EYanZheng2", "old");
    click(window, "BYanZheng2");
    QVERIFY(unlocked(window, "BQueDing1") && unlocked(window, "BQueDing2"));
    // Loading another member must disable both apply buttons again, even though both checks had
    // passed for the previous member.
    find(window, "13900000002");
    QCOMPARE(window.findChild<QLineEdit *>("EBianHao")->text(), "QH000002");
    QVERIFY(!unlocked(window, "BQueDing1"));
    QVERIFY(!unlocked(window, "BQueDing2"));
}

QTEST_MAIN(tst_MemberPasswords)
#include "tst_member_passwords.moc"
