/*
 * Checks that the main window starts the phone window through CallDesk, with the outcome depending
 * on which library sits beside the test. When QH_EXPECTED_PROBLEM is defined, refused() expects a
 * single message box and no phone window. Otherwise startsTheLibrary() points the application at
 * the simulator backend and a two-step script, opens the phone window, plays a ringing call and
 * checks that the incoming-call label names the customer stored with the caller's number.
 */
#include "call_exchange.h"
#include "main_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shop_fixture.h"

#include <QLabel>
#include <QSettings>
#include <QTest>

// The main window starting CallDesk. The build places this test beside the
// real library, beside none, and beside one without the entry.
class tst_CallDeskLoading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
#ifdef QH_EXPECTED_PROBLEM
    void refused();
#else
    void startsTheLibrary();
#endif
};

#ifdef QH_EXPECTED_PROBLEM
void tst_CallDeskLoading::refused()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TQH window;
    window.SW_BoHao();
    // QH_EXPECTED_PROBLEM equal to 4 expects the #004 text; any other value expects the #003 text.
    const QString expected = QH_EXPECTED_PROBLEM == 4 ? "系统文件不存在，问题#004" : "函数不正确，问题#003";
    QCOMPARE(messages.texts(), QStringList{expected});
    // A refused load leaves no phone window.
    QVERIFY(!window.findChild<QWidget *>("TDHPT_DNBH"));
}
#else
void tst_CallDeskLoading::startsTheLibrary()
{
    ShopFixture fixture;
    TTData::instance().saveSettings(fixture.settings());
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_LianXiRen,KH_ShouJi) "
                 "VALUES(?,?,?,?)",
                 {"QH000007", "王小丫", "王妈妈", "13800001111"});
    // The data directory variable and the QHClient.ini written below are set before TQH is
    // constructed; they select the simulator backend and its script.
    qputenv("QHCLIENT_DATA_DIR", fixture.dataRoot().toLocal8Bit());
    const QString script = fixture.dataRoot() + "/caller.txt";
    {
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Two steps 100 ms apart: ringing on channel 0, then a caller number matching the customer
        // inserted above.
        file.write("100 3 0 0 0\n100 4 0 0 13800001111\n");
    }
    QSettings settings(fixture.dataRoot() + "/QHClient.ini", QSettings::IniFormat);
    settings.setValue("CallDesk/Backend", "simulator");
    settings.setValue("CallDesk/Script", script);
    settings.sync();
    // Clears the incoming number in the exchange file, so the label can show only what this call
    // writes.
    QSettings(CallExchange::file(), QSettings::IniFormat).setValue("DHJianShi/LaiDian", QString());
    session().CaoZuoYuanID = "YG001";
    TQH window;
    window.show();

    window.SW_BoHao();
    // Calling SW_BoHao twice still leaves exactly one phone window, as checked next.
    window.SW_BoHao();

    const QList<QWidget *> phones = window.findChildren<QWidget *>("TDHPT_DNBH");
    QCOMPARE(phones.size(), 1);
    QWidget *phone = phones.first();
    // Docked beside the work area of the main window.
    QCOMPARE(phone->window(), &window);
    QTRY_VERIFY(phone->isVisible());
    QVERIFY(phone->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(phone->property("Var_MoKuaiID").toString(), "QHClient-CallDesk-2218");
    QCOMPARE(phone->property("Var_YinYong").toString(), "客户电脑拨号");
    QCOMPARE(phone->property("Var_CaoZuoYuanID").toString(), "YG001");

    QObject *box = phone->findChild<QObject *>("SimulatedPhoneBox");
    QVERIFY(box);
    // Three 100 ms steps cover both script steps; the box is found by object name, and advance is
    // invoked through the meta-object system.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(QMetaObject::invokeMethod(box, "advance", Q_ARG(int, 100)));
        QCoreApplication::processEvents();
    }
    // SW_LaiDian reads the incoming call and shows the customer whose number matches.
    window.SW_LaiDian();
    QVERIFY2(window.findChild<QLabel *>("LLaiDianTiXing")->text().contains("《王小丫》"),
             qPrintable(window.findChild<QLabel *>("LLaiDianTiXing")->text()));
}
#endif

QTEST_MAIN(tst_CallDeskLoading)
#include "tst_calldesk_loading.moc"
