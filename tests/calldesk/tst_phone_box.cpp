/*
 * Tests the phone box layer without a device. It covers the fixed-size event record's encoding and
 * decoding, the simulator script parser and the shipped scripts. It also covers
 * SimulatedPhoneBox's line state, dial waits, recording formats and its refusals when unplugged.
 * Each box test opens the device and watches channel 0 before driving it, and moves simulated time
 * forward by hand with advance(). Events are delivered queued, so they arrive only when the event
 * loop runs.
 */
#include "phone_box.h"
#include "simulated_phone_box.h"
#include "wav_check.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class tst_PhoneBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eventRecord_data();
    void eventRecord();
    void shortRecord();
    void script_data();
    void script();
    void shippedScripts();
    void lineState();
    void waitsForTheWindowToDial();
    void recording_data();
    void recording();
    void recordingCompleteMidCall();
    void closedBoxRefuses();
};

void tst_PhoneBox::eventRecord_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("number") << QByteArray("13800001111") << "13800001111";
    QTest::newRow("empty") << QByteArray() << "";
    // Text longer than the record's 600-byte field is cut to 600, and decoding stops at the
    // field's end even without a NUL.
    QTest::newRow("700 bytes, no NUL: read within its 600") << QByteArray(700, '7') << QString(600, '7');
    QTest::newRow("exactly 600 bytes") << QByteArray(600, '1') << QString(600, '1');
}

void tst_PhoneBox::eventRecord()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    const PhoneEvent sent{5, BoxCode::DeviceError, 3, {}};
    const QByteArray record = EventRecord::encode(sent, text);
    // Every record has the fixed Size, whatever the length of its text.
    QCOMPARE(record.size(), EventRecord::Size);

    const PhoneEvent received = EventRecord::decode(record.constData(), record.size());

    QCOMPARE(received.channel, 5);
    QCOMPARE(received.kind, int(BoxCode::DeviceError));
    QCOMPARE(received.result, 3);
    QCOMPARE(received.text, expected);
}

void tst_PhoneBox::shortRecord()
{
    QByteArray record = EventRecord::encode({1, BoxCode::CallerNumber, 0, {}}, "0123456789");
    // Decoding only HeaderSize + 4 bytes gives the first 4 characters of the text; an 8-byte
    // buffer gives kind 0 instead of CallerNumber.
    QCOMPARE(EventRecord::decode(record.constData(), EventRecord::HeaderSize + 4).text, "0123");
    QCOMPARE(EventRecord::decode(record.constData(), 8).kind, 0);
}

void tst_PhoneBox::script_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("channels");
    // A step line holds the delay, kind, channel, result and text; # starts a comment, and with no
    // channels line the count is 1.
    QTest::newRow("steps and comments") << "# c\n500 3 0 0 0\n1000 4 0 0 138 # number\n" << true << 2 << 1;
    // Declaring 20 channels allows a step on channel 19.
    QTest::newRow("channels") << "channels 20\n0 1 19\n" << true << 1 << 20;
    // Any malformed line makes parse return no script at all.
    QTest::newRow("missing kind") << "500\n" << false << 0 << 0;
    QTest::newRow("negative delay") << "-5 1\n" << false << 0 << 0;
    QTest::newRow("word for a number") << "500 ring\n" << false << 0 << 0;
}

void tst_PhoneBox::script()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, steps);
    QFETCH(int, channels);
    const std::optional<SimulatorScript> script = SimulatorScript::parse(text);
    QCOMPARE(script.has_value(), valid);
    if (!valid)
        return;
    QCOMPARE(script->steps.size(), steps);
    QCOMPARE(script->channels, channels);
}

void tst_PhoneBox::shippedScripts()
{
    const QDir folder(QStringLiteral(QH_SIMULATOR_SCRIPTS));
    const QStringList files = folder.entryList({QStringLiteral("*.txt")});
    QVERIFY(files.contains("demo.txt"));
    // Exactly six .txt scripts ship, and each must load with at least one step.
    QCOMPARE(files.size(), 6);
    for (const QString &file : files) {
        const std::optional<SimulatorScript> script = SimulatorScript::load(folder.filePath(file));
        QVERIFY2(script && !script->steps.isEmpty(), qPrintable(file));
    }
    QVERIFY(SimulatorScript::load(folder.filePath("demo.txt"))->loop);
    // demo.txt loops, and the third step of window-dial.txt waits for a dial.
    QVERIFY(SimulatorScript::load(folder.filePath("window-dial.txt"))->steps.at(2).waitForDial);
}

void tst_PhoneBox::lineState()
{
    SimulatorScript script = *SimulatorScript::parse("100 3 0 0 0\n100 1\n100 2\n");
    SimulatedPhoneBox box(script);
    QCOMPARE(box.openDevice(), 1);
    box.watchChannel(0);
    QSignalSpy events(&box, &PhoneBox::event);

    // Each advance(100) runs the next step: kind 3 starts ringing, kind 1 lifts the handset and
    // clears the ringing, and kind 2 puts it down.
    box.advance(100);
    QCOMPARE(box.deviceControl(0, BoxCode::ControlRinging), 1);
    box.advance(100);
    QCOMPARE(box.deviceControl(0, BoxCode::ControlRinging), 0);
    QCOMPARE(box.deviceControl(0, BoxCode::ControlHandsetHook), 1);
    // Dialling returns 1, logs the text in dialled() and sets ControlBoxHook to 1 until
    // setDeviceControl clears it.
    QCOMPARE(box.general(0, BoxCode::GeneralDial, 0, "123,4"), 1);
    QCOMPARE(box.deviceControl(0, BoxCode::ControlBoxHook), 1);
    box.setDeviceControl(0, BoxCode::ControlBoxHook, 0);
    QCOMPARE(box.deviceControl(0, BoxCode::ControlBoxHook), 0);
    box.advance(100);
    QCOMPARE(box.deviceControl(0, BoxCode::ControlHandsetHook), 0);
    QCOMPARE(box.general(0, BoxCode::GeneralHangUp, 3, ""), 0);
    QCOMPARE(box.dialled(), QStringList{"123,4"});

    QVERIFY(events.isEmpty());   // delivered queued, on the receiver's thread
    QCoreApplication::processEvents();
    // Three events, one per step; the second is HandsetOffHook, from the kind-1 step.
    QCOMPARE(events.size(), 3);
    QCOMPARE(events.at(1).at(0).value<PhoneEvent>().kind, int(BoxCode::HandsetOffHook));
}

void tst_PhoneBox::waitsForTheWindowToDial()
{
    // A dial line pauses the script until the box is told to dial; the next step's 300 ms count
    // only from that dial.
    SimulatedPhoneBox box(*SimulatorScript::parse("0 19\ndial\n300 6\n"));
    box.openDevice();
    box.watchChannel(0);
    // 5000 ms pass with the script still waiting.
    box.advance(5000);
    QVERIFY(!box.finished());
    box.general(0, BoxCode::GeneralDial, 0, "5");
    // 299 ms after the dial the last step has not run; 1 more ms completes it.
    box.advance(299);
    QVERIFY(!box.finished());
    box.advance(1);
    QVERIFY(box.finished());
}

void tst_PhoneBox::recording_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("formatTag");
    QTest::addColumn<int>("bits");
    QTest::newRow("default") << int(BoxCode::FormatDefault) << 1 << 16;
    QTest::newRow("A-law") << int(BoxCode::FormatALaw) << 6 << 8;
    QTest::newRow("mu-law") << int(BoxCode::FormatMuLaw) << 7 << 8;
    QTest::newRow("PCM 8 bit") << int(BoxCode::FormatPcm8Bit) << 1 << 8;
    QTest::newRow("PCM 16 bit") << int(BoxCode::FormatPcm16Bit) << 1 << 16;
    // Codes 3, 6 and 9 are refused: the handle is below 1 and no file is created.
    QTest::newRow("ADPCM refused") << 3 << 0 << 0;
    QTest::newRow("MP3 refused") << 6 << 0 << 0;
    QTest::newRow("GSM refused") << 9 << 0 << 0;
}

void tst_PhoneBox::recording()
{
    QFETCH(int, format);
    QFETCH(int, formatTag);
    QFETCH(int, bits);
    QTemporaryDir folder;
    const QString path = folder.filePath("来电_1.wav");
    SimulatedPhoneBox box(SimulatorScript{});
    box.openDevice();
    box.watchChannel(0);

    const int handle = box.startRecording(0, format, BoxCode::RecordingFlagEcho, path.toLocal8Bit());
    if (formatTag == 0) {
        QVERIFY(handle < 1);
        QVERIFY(!QFile::exists(path));
        return;
    }
    QVERIFY(handle > 0);
    // The file's length is the time recorded before the stop, 1250 ms; the 500 ms advanced
    // afterwards add nothing.
    box.advance(1250);
    box.stopRecording(0, handle);
    box.advance(500);

    const WavInfo wav = readWav(path);
    QVERIFY(wav.valid);
    // Standard WAV format tags: 1 is PCM, 6 A-law and 7 mu-law, always mono at 8000 Hz here.
    QCOMPARE(wav.formatTag, formatTag);
    QCOMPARE(wav.channels, 1);
    QCOMPARE(wav.sampleRate, 8000);
    QCOMPARE(wav.bitsPerSample, bits);
    QCOMPARE(wav.milliseconds, 1250);
}

void tst_PhoneBox::recordingCompleteMidCall()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("running.wav");
    auto box = std::make_unique<SimulatedPhoneBox>(SimulatorScript{});
    box->openDevice();
    box->watchChannel(0);
    QVERIFY(box->startRecording(0, BoxCode::FormatALaw, 0, path.toLocal8Bit()) > 0);
    box->advance(700);

    // The WAV header is already valid while recording continues, and destroying the box leaves the
    // same 700 ms.
    QCOMPARE(readWav(path).milliseconds, 700);   // complete while still recording
    box.reset();
    QCOMPARE(readWav(path).milliseconds, 700);
}

void tst_PhoneBox::closedBoxRefuses()
{
    SimulatorScript script;
    script.plugged = false;
    SimulatedPhoneBox box(script);
    // With plugged false, openDevice returns 0 and every later call fails: controls and general
    // return -1, and startRecording returns a handle below 1.
    QCOMPARE(box.openDevice(), 0);
    QCOMPARE(box.deviceControl(0, BoxCode::ControlBoxHook), -1);
    QCOMPARE(box.general(0, BoxCode::GeneralDial, 0, "1"), -1);
    QVERIFY(box.startRecording(0, BoxCode::FormatDefault, 0, "/tmp/x.wav") < 1);
    QVERIFY(box.dialled().isEmpty());
}

QTEST_GUILESS_MAIN(tst_PhoneBox)
#include "tst_phone_box.moc"
