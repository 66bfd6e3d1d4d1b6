/*
 * Runs the member list, member record and top-up windows against a TestCluster, halting and
 * resuming it inside each test, to follow a logged-in till across a server restart.
 * ScriptedMessages collects every text shown. Failures while the server is down must end with the
 * cluster's awayLine. The same window objects must then work again after resume, without a new
 * login. Results are read back through ShopFixture once the server is up.
 */
#include "member_list_window.h"
#include "member_record_window.h"
#include "money.h"
#include "top_up_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shop_fixture.h"
#include "test_cluster.h"
#include "widget_steps.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

// The server of a logged-in till is stopped and started again: the member
// list and record say the server is away, then carry on without a new login.
class tst_MemberServerRestart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void listAndRecordCarryOnAfterARestart();
    void topUpBooksOnceTheServerIsBack();

private:
    TestCluster m_cluster;
};

void tst_MemberServerRestart::initTestCase()
{
    // The cluster is started once for the whole class. The employee picker yields YG001 for the
    // manager button clicked below.
    QVERIFY(m_cluster.start());
    registerChoosingPicker("THGongSiYuanGongXuanZe", "YG001", "超级管理员");
}

void tst_MemberServerRestart::listAndRecordCarryOnAfterARestart()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    session().CaoZuoYuanID = "YG001";
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_KaHao,KH_MingCheng) VALUES(?,?,?)",
                 {"QH000001", "QH000001", "甲"});
    // Heap-allocated like a docked page: a list that cannot load closes itself.
    QPointer<THKeHuHuiYuanGuanLi> list = new THKeHuHuiYuanGuanLi;
    // loadNow fills the list at once, so the one seeded row can be counted straight away.
    list->loadNow();
    QCOMPARE(list->list()->rowCount(), 1);
    THKeHuHuiYuanXiangXi record;
    record.setProperty("Var_GongNeng", "1");
    QSignalSpy applied(&record, &THKeHuHuiYuanXiangXi::modeApplied);
    record.show();
    QVERIFY(applied.wait(5000));
    // With the one seeded member, the record proposes QH000002.
    QCOMPARE(record.findChild<QLineEdit *>("Edit1")->text(), "QH000002");

    QVERIFY(m_cluster.halt());
    // Old texts are cleared so that the wait below sees only what the refresh during the halt
    // produced.
    messages.clear();
    list->findChild<QToolButton *>("GengXin")->click();
    // Waits up to 10 seconds for a message whose last line is the away text.
    QTRY_VERIFY2_WITH_TIMEOUT(messages.lastText().endsWith("\n" + m_cluster.awayLine()), qPrintable(messages.texts().join("|")), 10000);
    // Typed while the server is away.
    record.findChild<QLineEdit *>("EMingCheng")->setText("乙");
    record.findChild<QLineEdit *>("EMiMa")->setText("1");
    QTest::mouseClick(record.findChild<QPushButton *>("BGuanLiYuan"), Qt::LeftButton);

    // After resume, the same record window saves the name, password and manager entered during the
    // halt.
    QVERIFY(m_cluster.resume());
    messages.clear();
    messages.queueAnswer(true);
    QTest::mouseClick(record.findChild<QPushButton *>("BQueDing"), Qt::LeftButton);
    QCOMPARE(messages.lastText(), "会员信息添加成功");
    list->findChild<QToolButton *>("GengXin")->click();
    // A second refresh of the same list now shows both members.
    QTRY_COMPARE(list->list()->rowCount(), 2);
    // QPointer becomes null if the list closed and deleted itself, and deleting null does nothing.
    delete list;
    QCOMPARE(fixture.value("SELECT KH_MingCheng FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE KH_BianHao=?", {"QH000002"})
                 .toString(),
             "乙");
}

// F1 while the server is away names it; F1 once it is back books under the
// number shown, with nothing read on this till in between.
void tst_MemberServerRestart::topUpBooksOnceTheServerIsBack()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    session().CaoZuoYuanID = "YG001";
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_ShouJi,KH_DangQianYuCun) VALUES(?,?,30)",
                 {"QH000001", "13800001111"});
    THHuiYuanChongZhiGuanLi window;
    window.show();
    window.findChild<QLineEdit *>("EHuiYuanchaXun")->setText("13800001111");
    QTest::mouseClick(window.findChild<QPushButton *>("BHuiYuanChaXun"), Qt::LeftButton);
    window.findChild<QLineEdit *>("EChongZhiJinE")->setText("10");
    window.findChild<QCheckBox *>("CDaYin")->setChecked(false);
    // The bill number is read before the halt, so the booked bill can be compared with it
    // afterwards.
    const QString shown = window.findChild<QLabel *>("LDanHao")->text();

    QVERIFY(m_cluster.halt());
    // Two presses in a row while the server is down both fail and name it. Neither books anything,
    // as the final balance shows.
    for (int attempt = 0; attempt < 2; ++attempt) {
        messages.clear();
        messages.queueAnswer(true);
        QTest::keyClick(&window, Qt::Key_F1);
        QCOMPARE(messages.lastText(), "会员充值失败\n" + m_cluster.awayLine());
    }

    QVERIFY(m_cluster.resume());
    messages.clear();
    messages.queueAnswer(true);
    QTest::keyClick(&window, Qt::Key_F1);
    // Only the press after resume books: 30 plus 10 gives 40.00. The bill carries the number shown
    // before the halt, so the failed presses did not use one up.
    QCOMPARE(messages.lastText(), "会员充值成功");
    QCOMPARE(Money::fromSql(fixture.value("SELECT KH_DangQianYuCun FROM KHZL_KeHuZiLiaoXiangXi_SJB"))->toString(), "40.00");
    QCOMPARE(fixture.value("SELECT BD_DanHao FROM XSYW_KuCunBianDing_SJB").toString(), shown);
}

QTEST_MAIN(tst_MemberServerRestart)
#include "tst_member_server_restart.moc"
