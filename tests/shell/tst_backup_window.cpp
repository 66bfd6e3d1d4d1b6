/*
 * Qt Test cases that drive the backup window (THShuJuBeiFenHuiFu) and AutomaticBackup against a
 * ShopFixture database. init builds fresh scripted messages and a fixture, resets the session to
 * operator YG001, swaps the restart handler for a counter and adds two members. The tests then
 * check four things: a manual copy can be restored, an operator without the right is stopped at
 * every button, and a failing automatic copy is reported once without blocking postings. cleanup
 * clears the backup folder setting, then drops the fixture and the messages.
 */
#include "app_settings.h"
#include "application_end.h"
#include "automatic_backup.h"
#include "backup_window.h"
#include "backups.h"
#include "money_literal.h"
#include "posting.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

// The backup window and the automatic copies on the embedded database.
class tst_BackupWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void restoreBringsBackTheChosenCopy();
    void functionsNeedTheirRight_data();
    void functionsNeedTheirRight();
    void automaticFailureIsSaidOnceAndPostingsGoOn();

private:
    void addMember(const QString &number);
    int members() const;

    // Recreated in each init; answers are queued with queueAnswer before a click, and shown() and
    // texts() give the messages afterwards.
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ShopFixture> m_fixture;
    // Counts restart requests from the handler set in init: the restore test expects 1, the rights
    // test 0.
    int m_restarts = 0;
};

void tst_BackupWindow::init()
{
    m_messages = std::make_unique<ScriptedMessages>();
    m_fixture = std::make_unique<ShopFixture>();
    // The session is global, so it is reset before the operator is set; otherwise a test function
    // that switches operator (as the rights test does) would leak into the next one.
    session() = Session();
    session().CaoZuoYuanID = "YG001";
    m_restarts = 0;
    // Restart requests are only counted, so a successful restore leaves the test process running
    // and can be checked.
    ApplicationEnd::setRestartHandler([this] { ++m_restarts; });
    // Two members exist before any copy, so the restore test's copy records 2 and the restore can
    // be told apart from the later state of 3.
    addMember("QH000001");
    addMember("QH000002");
}

void tst_BackupWindow::cleanup()
{
    // The failure test points this setting at a blocked path and only clears it at its end;
    // clearing it here as well covers a test that stops early on a failed check.
    AppSettings::setValue("Backup/Folder", QString());
    m_fixture.reset();
    m_messages.reset();
}

void tst_BackupWindow::addMember(const QString &number)
{
    // Only the number is bound; every member starts with a balance column of 10.
    m_fixture->exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_DangQianYuCun) VALUES(?,10)", {number});
}

int tst_BackupWindow::members() const
{
    return m_fixture->value("SELECT COUNT(*) FROM KHZL_KeHuZiLiaoXiangXi_SJB").toInt();
}

// Two members backed up, a third added: the restore brings back two, the
// safety copy holds three, and the program restarts.
void tst_BackupWindow::restoreBringsBackTheChosenCopy()
{
    // Taken while the table holds the two members from init.
    const Backups::Result copy = Backups::take(m_fixture->settings().embeddedFile(), Backups::Reason::Manual);
    QVERIFY(copy.ok);
    addMember("QH000003");
    THShuJuBeiFenHuiFu window;
    window.show();
    auto *list = window.findChild<QTableWidget *>("SGBeiFen");
    QCOMPARE(list->rowCount(), 1);
    // Column 3 of the only row shows the member count the copy was taken with, 2, not the current
    // 3.
    QCOMPARE(list->item(0, 3)->text(), "2");
    list->selectRow(0);
    // Yes to the confirmation, so the restore goes ahead when the button is clicked.
    m_messages->queueAnswer(true);
    QTest::mouseClick(window.findChild<QPushButton *>("BHuiFu"), Qt::LeftButton);

    // The question quotes the copy's moment to the minute and its counts (members 2, products 0,
    // documents 0).
    QCOMPARE(m_messages->shown().value(0).text,
             QString("确定用 %1 的备份（会员 2、产品 0、单据 0）恢复数据吗？之后录入的数据将丢失，当前数据会先另存，程序将重新启动。")
                 .arg(copy.info.moment.toString("yyyy-MM-dd HH:mm")));
    // The question defaults to No.
    QVERIFY(m_messages->shown().value(0).defaultNo);
    QCOMPARE(m_restarts, 1);
    QCOMPARE(members(), 2);
    // Before restoring, the current data is saved as a before-restore copy; inspecting it shows 3
    // members, the state that the restore then replaced with 2.
    const QStringList safety = QDir(Backups::folder()).entryList({"shop-*-before-restore.db"});
    QCOMPARE(safety.size(), 1);
    QCOMPARE(Backups::inspect(QDir(Backups::folder()).filePath(safety.first()), true).members, 3);
    // The restore leaves a row in the operation log with its result.
    QCOMPARE(m_fixture->value("SELECT JL_ChuLiJieGuo FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoLeiBie='数据备份与恢复'")
                 .toString(),
             "恢复成功");
}

// One row per button, so each function is checked on its own.
void tst_BackupWindow::functionsNeedTheirRight_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("backup") << "BBeiFen";
    QTest::newRow("restore") << "BHuiFu";
    QTest::newRow("delete") << "BShanChu";
}

void tst_BackupWindow::functionsNeedTheirRight()
{
    QFETCH(QString, button);
    // One copy exists, so restore and delete have a row to act on.
    QVERIFY(Backups::take(m_fixture->settings().embeddedFile(), Backups::Reason::Manual).ok);
    // The operator is switched after init; the expected message #002 shows YG002 lacks the right
    // that YG001 had in the restore test.
    session().CaoZuoYuanID = "YG002";
    THShuJuBeiFenHuiFu window;
    window.show();
    window.findChild<QTableWidget *>("SGBeiFen")->selectRow(0);
    // Yes is queued so that any confirmation would be accepted; the counts below then show the
    // refusal came from the rights check: still one copy (nothing added or deleted) and no
    // restart.
    m_messages->queueAnswer(true);
    QTest::mouseClick(window.findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(m_messages->texts(), QStringList{TGGShiWu::messageText("#002")});
    QCOMPARE(QDir(Backups::folder()).entryList({"shop-*.db"}).size(), 1);
    QCOMPARE(m_restarts, 0);
}

// The folder cannot be made: one message for the run, a log row, a red
// status; a posting books meanwhile; the next good copy clears the status.
void tst_BackupWindow::automaticFailureIsSaidOnceAndPostingsGoOn()
{
    // A plain file in the data root, so a folder below it cannot be created.
    QFile blocker(m_fixture->dataRoot() + "/not-a-folder");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AppSettings::setValue("Backup/Folder", blocker.fileName() + "/Backup");
    QLabel status;
    AutomaticBackup backup(&status);
    QSignalSpy finished(&backup, &AutomaticBackup::finished);
    // Two automatic runs fail: each writes a log row (2 below), but the message is shown only
    // once.
    for (int run = 0; run < 2; ++run) {
        backup.start(Backups::Reason::Automatic);
        QVERIFY(finished.wait(20000));
    }
    {
        // Booked after the failures and committed, showing postings are not blocked by the failed
        // copy.
        Posting posting;
        QVERIFY(TGGShiWu::SW_XiuGqiHuiYuanYuE(posting, "3", "QH000001", 0_yuan, 5_yuan, 0_yuan));
        QVERIFY(posting.commit());
    }

    QCOMPARE(m_messages->texts().size(), 1);
    QVERIFY(m_messages->texts().first().startsWith("自动备份失败："));
    QVERIFY(m_messages->texts().first().endsWith("。程序可以继续使用，请检查备份设置。"));
    QCOMPARE(status.objectName(), "LBeiFenZhuangTai");
    QCOMPARE(status.text(), "自动备份失败");
    QCOMPARE(m_fixture->value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_ChuLiJieGuo='备份失败'").toInt(), 2);

    // With the setting cleared the next run succeeds; the status switches to the last-backup text
    // and no second message appears.
    AppSettings::setValue("Backup/Folder", QString());
    backup.start(Backups::Reason::Automatic);
    QVERIFY(finished.wait(20000));
    QVERIFY(status.text().startsWith("最近备份："));
    QCOMPARE(m_messages->texts().size(), 1);
}

// QTEST_MAIN supplies main(), which runs every private slot in declaration order.
QTEST_MAIN(tst_BackupWindow)
#include "tst_backup_window.moc"
