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

void tst_PasswordWindow::init()
{
    session() = Session();
}

void tst_PasswordWindow::addPeople(const ShopFixture &fixture)
{
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MiMa) VALUES(?,?)",
                 {"QH000001", PasswordHash::hash("member pw")});
    fixture.exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_MiMa) VALUES(?,?,?)",
                 {"YG002", "张三", PasswordHash::hash("staff pw")});
}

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
    QTest::newRow("employee number as member") << "客户" << "YG002" << "staff pw" << "密码错误，请从新输入" << "";
    QTest::newRow("empty password") << "客户" << "QH000001" << "" << "请输入密码" << "";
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
    session().YanZheng = "1";

    THMiMaYanZheng window;
    window.GongNeng = kind;
    window.BianHao = id;
    window.BiaoTi = "请输入会员密码";
    window.show();
    QCOMPARE(window.findChild<QLabel *>("Label1")->text(), "请输入会员密码");
    QVERIFY(session().YanZheng.isEmpty());
    QTest::keyClicks(window.findChild<QLineEdit *>("EMiMa"), typed);
    QTest::keyClick(window.findChild<QLineEdit *>("EMiMa"), Qt::Key_Return);

    QCOMPARE(messages.lastText(), message);
    QCOMPARE(session().YanZheng, result);
    QCOMPARE(window.isVisible(), result.isEmpty());
    if (!message.isEmpty())
        QVERIFY(window.findChild<QLineEdit *>("EMiMa")->text().isEmpty());
}

void tst_PasswordWindow::abandoningAfterAnEarlierSuccessDoesNotConfirm()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addPeople(fixture);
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
