/*
 * Tests the phone window TDHPT_DNBH against the simulated box and a fresh shop database. Rig
 * builds the window over a script and steps the box in 100 ms increments. It reads back the diary
 * list, the status line, the call rows in DXPT_KehuLaiDianXiangXi_SJB and the exchange INI file.
 * The data-driven calls test plays one call per row, acting once on the diary, then checks the
 * stored row, the recording left on disk and what was dialled. Other tests cover a failed database
 * write, settings read at show, the exchange file, a missing box, format names, docking in a host
 * main window and modal blocking.
 */
#include "call_exchange.h"
#include "call_tracker.h"
#include "calldesk_settings.h"
#include "phone_window.h"
#include "scripted_messages.h"
#include "shop_fixture.h"
#include "simulated_phone_box.h"
#include "simulator_scripts.h"
#include "text_formats.h"
#include "wav_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QToolButton>

namespace {

const QDateTime CallTime(QDate(2026, 12, 14), QTime(10, 0));

// A phone window on the simulator, over a fresh shop database whose
// settings are stored where CallDesk reads them.
struct Rig
{
    // The clock and settings are set before the window is built so it reads them at construction;
    // resetting LaiDian also creates the exchange file, which withExchange false leaves absent.
    // The window takes ownership of the box, so box stays a plain pointer, valid while window
    // lives.
    explicit Rig(const QString &source, bool withExchange = true)
    {
        TextFormats::setClock([] { return CallTime; });
        TTData::instance().saveSettings(fixture.settings());
        if (withExchange)
            QSettings(CallExchange::file(), QSettings::IniFormat).setValue("DHJianShi/LaiDian", QString());
        auto simulated = std::make_unique<SimulatedPhoneBox>(script(source));
        box = simulated.get();
        CallDeskSession session;
        // The padded id is stored trimmed, as calls() checks GS001.
        session.Var_GongSiID = " GS001 ";
        window = std::make_unique<TDHPT_DNBH>(nullptr, std::move(simulated), session);
        window->show();
    }

    QStringList diary() const
    {
        QStringList lines;
        // Each diary entry is one list item; calls() waits for a given entry before acting.
        auto *list = window->findChild<QListWidget *>("LBRiJi");
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    QString lastStatus() const { return window->findChild<QLineEdit *>("EZhuangTai")->text(); }
    void step(int milliseconds = 100)
    {
        // Processing events after each advance delivers the queued box events to the window.
        box->advance(milliseconds);
        QCoreApplication::processEvents();
    }
    void click(const QString &name) { QTest::mouseClick(window->findChild<QAbstractButton *>(name), Qt::LeftButton); }
    QList<QSqlRecord> rows() const
    {
        QList<QSqlRecord> list;
        QSqlQuery query(fixture.shop());
        // Rows come in LD_ID order, so the first is the earliest call.
        query.exec("SELECT * FROM DXPT_KehuLaiDianXiangXi_SJB ORDER BY LD_ID");
        while (query.next())
            list << query.record();
        return list;
    }
    QString exchange(const QString &key) const
    {
        // A fresh QSettings each time reads what the window last wrote to the exchange file.
        return QSettings(CallExchange::file(), QSettings::IniFormat).value("DHJianShi/" + key).toString();
    }

    ScriptedMessages messages;
    ShopFixture fixture;
    SimulatedPhoneBox *box = nullptr;
    // Declared last, so it is destroyed first: the window and the box it owns go before the
    // fixture's database and the message capture.
    std::unique_ptr<TDHPT_DNBH> window;
};

} // namespace

class tst_PhoneWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void calls_data();
    void calls();
    void failedWriteKeepsTheCall();
    void settingsAtShow();
    void switchCreatesTheExchangeFile();
    void withoutBox();
    void recordingFormatsHaveChineseNames();
    void docksBesideTheHostsWorkArea();
    void lockedHostBlocksTheKeypad();
};

void tst_PhoneWindow::calls_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("autoRecord");
    QTest::addColumn<QString>("actAfter");   // diary line after which the test acts
    QTest::addColumn<QString>("action");     // "request", "typed" or "key"
    QTest::addColumn<QString>("dialText");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("keyKind");
    QTest::addColumn<int>("recordingMs");    // -1: no recording
    QTest::addColumn<QString>("recording");  // the recording's file name without ".wav"
    QTest::addColumn<QString>("laiDian");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QStringList>("dialled");
    QTest::addColumn<QStringList>("messages");

    const QString caller = "13800001111";
    const QString offHook = "本地话机已摘机，正在通话中。。。";
    const QString tone = "检测到拨号音";
    const QString incoming = "来电20261214100000_";
    const QString outgoing = "去电20261214100000_";
    // A caller ID of 700 digits, longer than the record's 600-byte text field.
    const QString longCallerId = "100 3 0 0 0\n100 4 0 0 " + QString(700, '1') + "\n100 5\n";
    QTest::newRow("answered") << "answered.txt" << false << "" << "" << "" << "客户咨询奶粉" << 1 << "拨入" << caller
                              << "来电" << -1 << "" << caller
                              << QStringList{"来电响铃开始", "通道1: 获取到来电号码 13800001111", offHook, "本地话机挂机"}
                              << QStringList{} << QStringList{};
    // Answering goes on in the recording begun at the caller's number.
    QTest::newRow("answered, recorded") << "answered.txt" << true << "" << "" << "" << "" << 1 << "拨入" << caller
                                        << "来电" << 9000 << incoming + caller << caller
                                        << QStringList{"通道0开始文件录音", "停止"} << QStringList{} << QStringList{};
    QTest::newRow("missed") << "missed.txt" << false << "" << "" << "" << "" << 1 << "未接" << caller << "来电" << -1
                            << "" << caller << QStringList{"您有一个未接电话，请注意查看 "} << QStringList{}
                            << QStringList{};
    QTest::newRow("missed, recorded") << "missed.txt" << true << "" << "" << "" << "" << 1 << "未接" << caller
                                      << "来电" << 8000 << incoming + caller << caller
                                      << QStringList{"通道0开始文件录音", "停止"} << QStringList{} << QStringList{};
    // The request "021-8888 6666" is dialled and stored as 02188886666, with the spaces and hyphen
    // dropped.
    QTest::newRow("from the window, asked by the program")
        << "window-dial.txt" << false << tone << "request" << "021-8888 6666" << "回访" << 1 << "拨出" << "02188886666"
        << "去电" << -1 << "" << ""
        << QStringList{tone, "拨号结束", "检测到电话机已摘着,自动软挂机。", "电话已接通，等待对方应答。。"}
        << QStringList{"02188886666"} << QStringList{};
    // The recording begun when the handset was lifted is the call's: none is left unnamed.
    QTest::newRow("from the window, typed and recorded")
        << "window-dial.txt" << true << tone << "typed" << "0215551234,8" << "" << 1 << "拨出" << "0215551234,8"
        << "去电" << 10500 << outgoing << "" << QStringList{"通道0开始文件录音"} << QStringList{"0215551234,8"}
        << QStringList{};
    QTest::newRow("from the handset") << "handset-dial.txt" << false << "" << "" << "" << "" << 1 << "拨出"
                                      << "02188886666" << "去电" << -1 << "" << ""
                                      << QStringList{"本地话机拨号:02188886666"} << QStringList{} << QStringList{};
    QTest::newRow("handset lifted and put down, recorded")
        << "500 1\n3000 2\n" << true << "" << "" << "" << "" << 0 << "" << "" << "" << -1 << "" << ""
        << QStringList{"通道0开始文件录音", "停止", "本地话机挂机"} << QStringList{} << QStringList{};
    QTest::newRow("unplugged") << "unplugged.txt" << false << "" << "" << "" << "" << 0 << "" << "" << "" << -1 << ""
                               << "" << QStringList{"设备已经被拔掉"} << QStringList{} << QStringList{};
    QTest::newRow("notes holding SQL") << "answered.txt" << false << "" << "" << "" << "'); DROP TABLE x;--" << 1
                                       << "拨入" << caller << "来电" << -1 << "" << caller << QStringList{}
                                       << QStringList{} << QStringList{};
    // A caller ID with no digits stores an empty number, so the key and the 100 ms recording's
    // name end at the underscore, and calls() finds that recording inside the recording folder.
    QTest::newRow("caller ID holding a path") << "100 3 0 0 0\n100 4 0 0 ../../x\n100 5\n" << true << "" << "" << ""
                                              << "" << 1 << "未接" << "" << "来电" << 100 << incoming << ""
                                              << QStringList{"通道1: 获取到来电号码 "} << QStringList{}
                                              << QStringList{};
    QTest::newRow("caller ID of 700 bytes without NUL")
        << longCallerId << false << "" << "" << "" << "" << 1 << "未接" << QString(600, '1') << "来电" << -1 << ""
        << QString(600, '1') << QStringList{} << QStringList{} << QStringList{};
    // The recording's name keeps only 47 of the 600 digits: 2 kind characters, 14 stamp digits,
    // the underscore and 47 digits make 64 characters, while the row keeps all 600.
    QTest::newRow("caller ID of 700 bytes, recorded")
        << longCallerId << true << "" << "" << "" << "" << 1 << "未接" << QString(600, '1') << "来电" << 100
        << incoming + QString(47, '1') << QString(600, '1') << QStringList{"通道0开始文件录音"} << QStringList{}
        << QStringList{};
    // Asked to dial with the handset lifted but no dial tone heard, the window shows one message,
    // dials nothing and stores no row.
    QTest::newRow("dial request without a dial tone")
        << "100 1\n300 2\n" << false << offHook << "request" << "123" << "" << 0 << "" << "" << "" << -1 << "" << ""
        << QStringList{} << QStringList{} << QStringList{"请摘机。。。。"};
    // A keypad click during the call sends the digit 5 to the box.
    QTest::newRow("key during a call") << "answered.txt" << false << offHook << "key" << "5" << "" << 1 << "拨入"
                                       << caller << "来电" << -1 << "" << caller << QStringList{} << QStringList{"5"}
                                       << QStringList{};
    // The event on channel 18 is ignored, and the channel-0 call that follows is still stored as
    // missed from 666.
    QTest::newRow("20 channels") << "channels 20\n100 4 18 0 555\n100 3 0 0 0\n100 4 0 0 666\n100 5\n" << false
                                 << "" << "" << "" << "" << 1 << "未接" << "666" << "来电" << -1 << "" << "666"
                                 << QStringList{"通道19: 超出可服务的通道，事件已忽略"} << QStringList{}
                                 << QStringList{};
}

void tst_PhoneWindow::calls()
{
    QFETCH(QString, script);
    QFETCH(bool, autoRecord);
    QFETCH(QString, actAfter);
    QFETCH(QString, action);
    QFETCH(QString, dialText);
    QFETCH(QString, notes);
    QFETCH(int, rowCount);
    QFETCH(QString, kind);
    QFETCH(QString, number);
    QFETCH(QString, keyKind);
    QFETCH(int, recordingMs);
    QFETCH(QString, recording);
    QFETCH(QString, laiDian);
    QFETCH(QStringList, statuses);
    QFETCH(QStringList, dialled);
    QFETCH(QStringList, messages);
    Rig rig(script);
    rig.window->findChild<QCheckBox *>("CZiDongLuYin")->setChecked(autoRecord);
    rig.window->findChild<QLineEdit *>("EYeWuShiXiang")->setText(notes);

    // Rows with no actAfter count as having acted from the start; the others act once, at the
    // first step whose diary holds that line.
    bool acted = actAfter.isEmpty();
    for (int i = 0; i < 400 && !rig.box->finished(); ++i) {
        rig.step();
        if (acted || !rig.diary().contains(actAfter))
            continue;
        acted = true;
        if (action == "request") {
            // The request goes into the exchange file, and dialWatch then runs at once to pick it
            // up.
            CallExchange::requestDial(dialText);
            rig.window->dialWatch();
        } else if (action == "typed") {
            QTest::keyClicks(rig.window->findChild<QLineEdit *>("EBoHao"), dialText);
            rig.click("IBoHao");
        } else {
            rig.click("IKey" + dialText);
        }
    }
    // One more step delivers events queued by the script's last step.
    rig.step();

    // Each row's trigger line must have appeared in the diary.
    QVERIFY(acted);
    const QList<QSqlRecord> rows = rig.rows();
    QCOMPARE(rows.size(), rowCount);
    QCOMPARE(rig.exchange("LaiDian"), laiDian);
    // HaoMa is empty at the end of every row, including the one whose request was dialled.
    QCOMPARE(rig.exchange("HaoMa"), QString());
    QCOMPARE(rig.box->dialled(), dialled);
    QCOMPARE(rig.messages.texts(), messages);
    for (const QString &status : statuses)
        QVERIFY2(rig.diary().contains(status), qPrintable(status + " in " + rig.diary().join(" | ")));
    // Every recording left on disk is named by a call record.
    const QStringList kept = QDir(CallDeskSettings::recordingFolder()).entryList({"*.wav"}, QDir::Files);
    // The recording folder holds only the named recording, or nothing.
    QCOMPARE(kept, recording.isEmpty() ? QStringList() : QStringList{recording + ".wav"});
    if (rowCount == 0)
        return;
    const QSqlRecord row = rows.first();
    QCOMPARE(row.value("LD_GongSiID").toString(), "GS001");
    QCOMPARE(row.value("LD_DianHuaLeiXing").toString(), kind);
    QCOMPARE(row.value("LD_LaiDianHaoMa").toString(), number);
    // A number without digits is stored empty, not NULL: the number search still lists the call.
    QVERIFY(!row.value("LD_LaiDianHaoMa").isNull());
    // LD_BanHao holds the key: kind, the fixed clock stamp, an underscore and the stored number.
    QCOMPARE(row.value("LD_BanHao").toString(), keyKind + "20261214100000_" + number);
    QCOMPARE(row.value("LD_ShiJian").toString(), "2026年12月14日 10点00分");
    QCOMPARE(row.value("LD_RiQi").toString(), "2026-12-14");
    // Notes are stored exactly as typed, whatever characters they hold.
    QCOMPARE(row.value("LD_YeWuShiXiang").toString(), notes);
    // These fields take the same fixed values for every call.
    QCOMPARE(row.value("LD_ZhongYaoDengJi").toString(), "普通事务");
    QCOMPARE(row.value("LD_ChuLiFangShi").toString(), "等待处理");
    QCOMPARE(row.value("LD_TiXingRiQi").toString(), "2013-04-17");
    QCOMPARE(row.value("LD_TiXingShiJian").toString(), "08:51:00");
    QCOMPARE(row.value("LD_ShiFouTiXing").toString(), "0");
    // LD_YingPanXingXi is eight uppercase hex digits.
    QVERIFY(QRegularExpression("^[0-9A-F]{8}$").match(row.value("LD_YingPanXingXi").toString()).hasMatch());
    const QString recorded = row.value("LD_LuYinDiZhi").toString();
    if (recordingMs < 0) {
        QCOMPARE(recorded, QString());
        return;
    }
    // The stored path is absolute within the recording folder, and the WAV length matches the
    // row's recordingMs.
    QCOMPARE(QFileInfo(recorded).absolutePath(), CallDeskSettings::recordingFolder());
    QCOMPARE(QFileInfo(recorded).fileName(), recording + ".wav");
    const WavInfo wav = readWav(recorded);
    QVERIFY(wav.valid);
    QCOMPARE(wav.milliseconds, recordingMs);
    // Checked only for recorded rows: the notes field is empty once the call is stored.
    QCOMPARE(rig.window->findChild<QLineEdit *>("EYeWuShiXiang")->text(), QString());
}

void tst_PhoneWindow::failedWriteKeepsTheCall()
{
    // Script: ringing, caller 138, lift, put down, then a second lift and put down.
    Rig rig("100 3 0 0 0\n100 4 0 0 138\n100 1\n100 2\n100 1\n100 2\n");
    rig.window->findChild<QLineEdit *>("EYeWuShiXiang")->setText("退货");
    // Renaming the table makes the record write at the first put-down fail.
    QVERIFY(QSqlQuery(rig.fixture.shop()).exec("ALTER TABLE DXPT_KehuLaiDianXiangXi_SJB RENAME TO DXPT_Renamed"));
    for (int i = 0; i < 4; ++i)
        rig.step();

    // A single message box reports the failed write, and the line keeps the incoming call pending.
    QCOMPARE(rig.messages.texts(), QStringList{"挂机失败"});
    QCOMPARE(rig.messages.shown().first().title, "失败");
    QVERIFY(rig.window->tracker()->line(0).recordPending);
    QCOMPARE(rig.window->tracker()->line(0).kind, CallKind::Incoming);

    // With the table back, the next lift and put down store the pending call once, with its number
    // and the notes typed before the failure.
    QVERIFY(QSqlQuery(rig.fixture.shop()).exec("ALTER TABLE DXPT_Renamed RENAME TO DXPT_KehuLaiDianXiangXi_SJB"));
    rig.step();
    rig.step();
    const QList<QSqlRecord> rows = rig.rows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value("LD_LaiDianHaoMa").toString(), "138");
    QCOMPARE(rows.first().value("LD_YeWuShiXiang").toString(), "退货");
    QVERIFY(!rig.window->tracker()->line(0).recordPending);
}

void tst_PhoneWindow::settingsAtShow()
{
    ShopFixture fixture;
    {
        QSettings exchange(CallExchange::file(), QSettings::IniFormat);
        // Values in the exchange file are read when the window is shown.
        exchange.setValue("DHJianShi/LuYin", "True");
        exchange.setValue("DHJianShi/ZuiZiaoHua", "True");
        exchange.setValue("DHJianShi/HaoMa", "555");
    }
    auto simulated = std::make_unique<SimulatedPhoneBox>(SimulatorScript{});
    SimulatedPhoneBox *box = simulated.get();
    TDHPT_DNBH window(nullptr, std::move(simulated), {});
    window.show();
    // HaoMa holds 555, yet dialWatch right after show dials nothing.
    window.dialWatch();

    QVERIFY(window.findChild<QCheckBox *>("CZiDongLuYin")->isChecked());
    QVERIFY(window.findChild<QCheckBox *>("CZuiXiaoHua")->isChecked());
    // Minimised at 68 by 68 with its bottom-right corner on that of the screen's available area.
    QCOMPARE(window.size(), QSize(68, 68));
    const QRect area = window.screen()->availableGeometry();
    QCOMPARE(window.geometry().bottomRight(), area.bottomRight());
    QVERIFY(box->dialled().isEmpty());
    // Channels are listed numbered from 1.
    QCOMPARE(window.findChild<QComboBox *>("CBTongDao")->itemText(0), "通道1");

    // A double-click on the banner restores 322 by 619, still anchored at the same corner.
    QTest::mouseDClick(window.findChild<QLabel *>("IBanner"), Qt::LeftButton);
    QCOMPARE(window.size(), QSize(322, 619));
    QCOMPARE(window.geometry().bottomRight(), area.bottomRight());
}

void tst_PhoneWindow::switchCreatesTheExchangeFile()
{
    // An empty script and no exchange file: toggling a switch creates the file and writes True or
    // False.
    Rig rig("", false);
    QVERIFY(!CallExchange::exists());
    rig.window->findChild<QCheckBox *>("CZuiXiaoHua")->setChecked(true);
    // Written under ZuiZiaoHua, the same key settingsAtShow reads.
    QCOMPARE(rig.exchange("ZuiZiaoHua"), "True");
    rig.window->findChild<QCheckBox *>("CZiDongLuYin")->setChecked(true);
    rig.window->findChild<QCheckBox *>("CZiDongLuYin")->setChecked(false);
    QCOMPARE(rig.exchange("LuYin"), "False");
}

void tst_PhoneWindow::withoutBox()
{
    // The box stays closed, yet the keypad still types into EBoHao and LHaoMa.
    Rig rig("unplugged\n");
    QCOMPARE(rig.lastStatus(), "打开失败,请检查是否已经插入并安装了驱动.");
    rig.click("IKey7");
    QCOMPARE(rig.window->findChild<QLineEdit *>("EBoHao")->text(), "7");
    QCOMPARE(rig.window->findChild<QLabel *>("LHaoMa")->text(), "7");
    // Recording and the BSheBei3 and BSheBei4 actions are refused with messages, leaving no file
    // and no dial.
    rig.click("ILuYin");
    QCOMPARE(rig.messages.lastText(), "电话在桂机状态，不能录音");
    rig.window->findChild<QLineEdit *>("EHaoMa")->setText("7");
    rig.click("BSheBei3");
    QCOMPARE(rig.lastStatus(), "没有可用的通道，操作无效");
    rig.click("BSheBei4");
    QCOMPARE(rig.lastStatus(), "没有可用的通道，操作无效");
    QVERIFY(QDir(CallDeskSettings::recordingFolder()).isEmpty());
    QVERIFY(rig.box->dialled().isEmpty());
}

void tst_PhoneWindow::recordingFormatsHaveChineseNames()
{
    Rig rig("");
    const auto *formats = rig.window->findChild<QComboBox *>("CBGeShi");
    // Ten formats, none of whose names contains an underscore.
    QCOMPARE(formats->count(), 10);
    for (int i = 0; i < formats->count(); ++i)
        QVERIFY2(!formats->itemText(i).contains('_'), qPrintable(formats->itemText(i)));
}

namespace {

// A host main window at the till screen's size with the phone window in it.
struct Host
{
    Host()
    {
        TTData::instance().saveSettings(fixture.settings());
        mainWindow.setCentralWidget(new QWidget);
        // The host is 1366 by 728 with a plain central widget as its work area, and the phone
        // window is created as its child.
        mainWindow.resize(1366, 728);
        mainWindow.show();
        window = new TDHPT_DNBH(&mainWindow, std::make_unique<SimulatedPhoneBox>(SimulatorScript{}), {});
        window->show();
    }

    // The central widget's geometry, which the phone's docking narrows.
    QRect workArea() const { return mainWindow.centralWidget()->geometry(); }
    QRect phoneArea() const { return QRect(window->mapTo(&mainWindow, QPoint()), window->size()); }
    // A click as the window system delivers it, so that modality applies.
    void press(const QString &key) const
    {
        auto *button = window->findChild<QToolButton *>(key);
        QWidget *top = button->window();
        // Clicks the button's centre, mapped into its top-level window's coordinates.
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, button->mapTo(top, button->rect().center()));
    }

    ScriptedMessages messages;
    ShopFixture fixture;
    QMainWindow mainWindow;
    TDHPT_DNBH *window = nullptr;
};

} // namespace

// The work area gives the phone its room instead of lying under it.
void tst_PhoneWindow::docksBesideTheHostsWorkArea()
{
    Host host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.mainWindow));
    // The phone is a child widget, not a window of its own, sized 322 by 619, right of the work
    // area and inside the main window.
    QVERIFY(!host.window->isWindow());
    QTRY_VERIFY(host.window->isVisible());
    QCOMPARE(host.window->size(), QSize(322, 619));
    QTRY_VERIFY(host.workArea().right() < host.phoneArea().left());
    QVERIFY(host.mainWindow.rect().contains(host.phoneArea()));

    const int workWidth = host.workArea().width();
    // Collapsing the phone to 68 by 68 gives the freed width back to the work area.
    QTest::mouseDClick(host.window->findChild<QWidget *>("PBeiJing"), Qt::LeftButton);
    QCOMPARE(host.window->size(), QSize(68, 68));
    QTRY_VERIFY(host.workArea().width() > workWidth);
    QVERIFY(host.workArea().right() < host.phoneArea().left());
}

// The lock is an application-modal login over the main window.
void tst_PhoneWindow::lockedHostBlocksTheKeypad()
{
    Host host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.mainWindow));
    auto *typed = host.window->findChild<QLineEdit *>("EBoHao");
    // An application-modal dialog over the main window blocks the keypad press; once it is hidden,
    // the same press types 7.
    QDialog lock(&host.mainWindow);
    lock.setWindowModality(Qt::ApplicationModal);
    lock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lock));
    host.press("IKey7");
    QCOMPARE(typed->text(), QString());
    lock.hide();
    host.press("IKey7");
    QCOMPARE(typed->text(), "7");
}

QTEST_MAIN(tst_PhoneWindow)
#include "tst_phone_window.moc"
