/*
 * Drives CallTracker through scripted simulator calls and checks everything it reports: the
 * messages it emits, the finished calls it hands to the record writer, the recordings left in the
 * recording folder, the numbers dialled, and whether a line still holds a call to record. Rig
 * joins the simulated box's events to the tracker's handle slot. It collects every message and
 * every identified caller. It plays a script in 100 ms steps and, once the dial-tone message
 * appears, takes the line and dials. The data-driven calls test compares each collected list with
 * its row, and withoutBox checks the refusals when no box opens.
 */
#include "app_paths.h"
#include "call_tracker.h"
#include "calldesk_settings.h"
#include "simulated_phone_box.h"
#include "simulator_scripts.h"
#include "text_formats.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The fixed clock time for every call; the keys below carry its stamp as 14 digits, and calls()
// checks its formatted form.
const QDateTime CallTime(QDate(2026, 12, 14), QTime(10, 0));
const QString Caller = QStringLiteral("13800001111");
const QString Dialled = QStringLiteral("02188886666");

// A call as one line: kind, number, key and the recording's file name.
QString describe(const FinishedCall &call)
{
    // Only the recording's file name is kept, so rows compare without the temporary data root; a
    // call with no recording joins an empty last field, leaving the trailing space seen in the
    // expected rows.
    return QStringList{callKindText(call.kind), call.number, call.key, QFileInfo(call.recording).fileName()}.join(' ');
}

// A tracker on the simulator with a record writer that stores or refuses,
// and everything the tracker says collected.
struct Rig
{
    // Members are built in declaration order: calls exists before tracker, so the writer can
    // append to it, and tracker is destroyed before box, which it holds by pointer. The writer
    // returns the row's stores flag, and a false return leaves the call pending.
    Rig(const QString &source, bool stores)
        : box(script(source))
        , tracker(&box, [this, stores](const FinishedCall &call) {
            calls << call;
            return stores;
        })
    {
        // Done before any event reaches the tracker, so every key and recording name uses the
        // fixed time.
        AppPaths::setDataRoot(dataRoot.path());
        TextFormats::setClock([] { return CallTime; });
        QObject::connect(&tracker, &CallTracker::message, [this](const QString &text) { messages << text; });
        QObject::connect(&tracker, &CallTracker::callerIdentified,
                         [this](const QString &number) { callers << number; });
        // Box events reach the tracker only through this connection; tst_PhoneBox shows they are
        // delivered queued, which is why play() processes events after each advance.
        QObject::connect(&box, &PhoneBox::event, &tracker, &CallTracker::handle);
    }

    // Plays the script; when the dial tone is heard, the window dials the number.
    void play(const QString &windowDial)
    {
        // With no number to dial, dialled starts true and the loop only plays the script.
        bool dialled = windowDial.isEmpty();
        // At most 400 steps of 100 ms, 40 seconds of script time, so a script that never finishes
        // cannot hang the test.
        for (int i = 0; i < 400 && !box.finished(); ++i) {
            box.advance(100);
            QCoreApplication::processEvents();
            if (dialled || !messages.contains(CallTracker::DialToneText))
                continue;
            dialled = true;
            // The line is taken before dialling; this happens once, at the first step whose
            // collected messages hold the dial-tone text.
            tracker.takeLine(0, windowDial);
            tracker.dial(0, windowDial);
        }
    }
    QStringList recordings() const
    {
        // Only .wav files directly in the recording folder count, listed by name as the rows
        // expect.
        return QDir(CallDeskSettings::recordingFolder()).entryList({"*.wav"}, QDir::Files);
    }

    QTemporaryDir dataRoot;
    SimulatedPhoneBox box;
    QList<FinishedCall> calls;
    CallTracker tracker;
    QStringList messages;
    QStringList callers;
};

} // namespace

class tst_CallTracker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void calls_data();
    void calls();
    void withoutBox();
};

void tst_CallTracker::calls_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("autoRecord");
    QTest::addColumn<QString>("windowDial");   // dialled from the window at the dial tone
    QTest::addColumn<bool>("stores");          // the record writer stores the call
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("calls");     // the finished calls handed to the writer
    QTest::addColumn<QStringList>("recordings");   // left on disk
    QTest::addColumn<bool>("pending");         // the line still holds a call to record
    QTest::addColumn<QStringList>("callers");

    // Expected message texts, compared in order with everything the tracker emitted.
    const QString opened = "初始化设备成功,总共通道：1";
    const QString ringing = "来电响铃开始";
    const QString callerNumber = "通道1: 获取到来电号码 " + Caller;
    const QString lifted = "本地话机摘机";
    const QString inCall = "本地话机已摘机，正在通话中。。。";
    const QString putDown = "本地话机挂机";
    const QString missed = "您有一个未接电话，请注意查看 ";
    const QString recording = "通道0开始文件录音";
    const QString stopped = "停止";
    // A key is the kind prefix, the clock stamp, an underscore and the number.
    const QString incomingKey = "来电20261214100000_" + Caller;
    const QString outgoingKey = "去电20261214100000_" + Dialled;
    const QString answeredCall = "拨入 " + Caller + " " + incomingKey + " ";
    const QString missedCall = "未接 " + Caller + " " + incomingKey + " ";
    const QString incomingRecording = incomingKey + ".wav";
    // Messages of the window-dial script, shared by the two window rows.
    const QStringList windowDialled = {opened, lifted, inCall, CallTracker::DialToneText, "拨号结束",
                                       "检测到电话机已摘着,自动软挂机。", "电话已接通，等待对方应答。。", putDown};

    QTest::newRow("answered") << "answered.txt" << false << "" << true
                              << QStringList{opened, ringing, callerNumber, lifted, inCall, putDown}
                              << QStringList{answeredCall} << QStringList{} << false << QStringList{Caller};
    // Answering goes on in the recording begun at the caller's number.
    QTest::newRow("answered, recorded")
        << "answered.txt" << true << "" << true
        << QStringList{opened, ringing, callerNumber, recording, lifted, inCall, stopped, putDown}
        << QStringList{answeredCall + incomingRecording} << QStringList{incomingRecording} << false
        << QStringList{Caller};
    // A call not stored stays pending with its recording, for the next try.
    QTest::newRow("answered, recorded, not stored")
        << "answered.txt" << true << "" << false
        << QStringList{opened, ringing, callerNumber, recording, lifted, inCall, stopped, putDown}
        << QStringList{answeredCall + incomingRecording} << QStringList{incomingRecording} << true
        << QStringList{Caller};
    // A missed call is still handed to the writer, with the missed kind and the same incoming key.
    QTest::newRow("missed") << "missed.txt" << false << "" << true
                            << QStringList{opened, ringing, callerNumber, missed} << QStringList{missedCall}
                            << QStringList{} << false << QStringList{Caller};
    QTest::newRow("missed, recorded")
        << "missed.txt" << true << "" << true
        << QStringList{opened, ringing, callerNumber, recording, stopped, missed}
        << QStringList{missedCall + incomingRecording} << QStringList{incomingRecording} << false
        << QStringList{Caller};
    QTest::newRow("from the handset")
        << "handset-dial.txt" << false << "" << true
        << QStringList{opened, lifted, inCall, CallTracker::DialToneText, "本地话机拨号:" + Dialled, putDown}
        << QStringList{"拨出 " + Dialled + " " + outgoingKey + " "} << QStringList{} << false << QStringList{};
    QTest::newRow("from the window") << "window-dial.txt" << false << Dialled << true << windowDialled
                                     << QStringList{"拨出 " + Dialled + " " + outgoingKey + " "} << QStringList{}
                                     << false << QStringList{};
    // The recording begun when the handset was lifted is the call's, named before the number was known.
    QStringList recordedWindowDial = windowDialled;
    // windowDialled has 8 entries: inserting at 3 puts the recording start after the three handset
    // messages and before the dial tone. The list then has 9, so inserting at 8 puts the stop just
    // before the put-down message.
    recordedWindowDial.insert(3, recording);
    recordedWindowDial.insert(recordedWindowDial.size() - 1, stopped);
    // The recording's name ends at the underscore while the call's key carries the number.
    QTest::newRow("from the window, recorded")
        << "window-dial.txt" << true << Dialled << true << recordedWindowDial
        << QStringList{"拨出 " + Dialled + " " + outgoingKey + " 去电20261214100000_.wav"}
        << QStringList{"去电20261214100000_.wav"} << false << QStringList{};
    // Lifted and put down without a call: nothing to record, no recording kept.
    QTest::newRow("handset lifted and put down, recorded")
        << "500 1\n3000 2\n" << true << "" << true << QStringList{opened, lifted, inCall, recording, stopped, putDown}
        << QStringList{} << QStringList{} << false << QStringList{};
    QTest::newRow("unplugged") << "unplugged.txt" << false << "" << true << QStringList{opened, "设备已经被拔掉"}
                               << QStringList{} << QStringList{} << false << QStringList{};
    // The script declares 20 channels and sends a caller number on channel 18; the tracker reports
    // it as channel 19 beyond those it serves, and no call results.
    QTest::newRow("channel beyond those served")
        << "channels 20\n100 4 18 0 555\n" << false << "" << true
        << QStringList{"初始化设备成功,总共通道：20", "通道19: 超出可服务的通道，事件已忽略"} << QStringList{}
        << QStringList{} << false << QStringList{};
}

void tst_CallTracker::calls()
{
    QFETCH(QString, script);
    QFETCH(bool, autoRecord);
    QFETCH(QString, windowDial);
    QFETCH(bool, stores);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, recordings);
    QFETCH(bool, pending);
    QFETCH(QStringList, callers);
    Rig rig(script, stores);
    // Recording options are set before the lines open; autoRecord decides whether the row expects
    // a recording.
    rig.tracker.setRecordingOptions({autoRecord, BoxCode::FormatDefault, 0});
    // Every row's script opens a plugged box, so opening succeeds even in the unplugged row, whose
    // unplugging is a later script event.
    QVERIFY(rig.tracker.openLines());

    rig.play(windowDial);

    QCOMPARE(rig.messages, messages);
    QStringList described;
    for (const FinishedCall &call : std::as_const(rig.calls)) {
        described << describe(call);
        // Every call in these scripts is on channel 0 and stamped with the fixed clock time.
        QCOMPARE(call.channel, 0);
        QCOMPARE(call.time, "2026年12月14日 10点00分");
    }
    QCOMPARE(described, calls);
    QCOMPARE(rig.recordings(), recordings);
    // Only a window dial appears in the box's dial list; the handset row dials nothing through the
    // box.
    QCOMPARE(rig.box.dialled(), windowDial.isEmpty() ? QStringList() : QStringList{windowDial});
    // recordPending is true only in the row whose writer refuses the call.
    QCOMPARE(rig.tracker.line(0).recordPending, pending);
    QCOMPARE(rig.callers, callers);
}

// Without a box no line is served and nothing is dialled or recorded.
void tst_CallTracker::withoutBox()
{
    // This script makes the box refuse to open, so openLines returns false and reports the open
    // failure as its only message.
    Rig rig("unplugged\n", true);
    QVERIFY(!rig.tracker.openLines());
    QCOMPARE(rig.messages, QStringList{"打开失败,请检查是否已经插入并安装了驱动."});
    // With no line served, sendTone refuses and the box logs no digits.
    QVERIFY(!rig.tracker.sendTone(0, "5"));
    QVERIFY(rig.box.dialled().isEmpty());
}

QTEST_MAIN(tst_CallTracker)
#include "tst_call_tracker.moc"
