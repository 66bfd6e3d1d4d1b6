#pragma once

#include "phone_box.h"
#include "wav_recording.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>

// One step of a simulator script: after its delay (counted from the previous
// step, or from the window's dialling when it waits for it) the box reports
// the event.
struct SimulatedStep
{
    int delay = 0;   // milliseconds
    int kind = 0;
    int channel = 0;
    int result = 0;
    QByteArray text;
    bool waitForDial = false;
};

struct SimulatorScript
{
    int channels = 1;
    bool plugged = true;
    bool loop = false;
    QList<SimulatedStep> steps;

    // Lines of "delay kind [channel [result [text]]]", "dial" (the next step
    // waits for the window to dial), "channels N", "unplugged", "loop";
    // "#" starts a comment. Nothing when a line cannot be read.
    static std::optional<SimulatorScript> parse(const QString &text, QString *error = nullptr);
    static std::optional<SimulatorScript> load(const QString &file, QString *error = nullptr);
};

// A phone-line box without hardware: it plays a script on a clock that the
// caller steps (tests) or a timer drives (demo), keeps the line state so that
// the device queries answer truthfully, records the digits dialled and writes
// recordings as real WAV files of a generated tone.
class SimulatedPhoneBox : public PhoneBox
{
    Q_OBJECT

public:
    explicit SimulatedPhoneBox(SimulatorScript script, QObject *parent = nullptr);
    ~SimulatedPhoneBox() override;

    int openDevice() override;
    void closeDevice() override;
    int deviceInfo(int channel, int what) override;
    void watchChannel(int channel) override;
    void setDeviceControl(int channel, int control, int value) override;
    int deviceControl(int channel, int control) override;
    int parameter(int channel, int parameter) override;
    void setParameter(int channel, int parameter, int value) override;
    int general(int channel, int operation, int value, const QByteArray &text) override;
    int startRecording(int channel, int format, int flags, const QByteArray &path) override;
    void stopRecording(int channel, int handle) override;

    // Moves the clock on: due steps report their events, recordings grow.
    Q_INVOKABLE void advance(int milliseconds);
    // Drives the clock from a timer, for the demo.
    void runInRealTime(int tickMilliseconds = 100);
    qint64 elapsed() const { return m_clock; }
    bool finished() const { return m_next >= m_script.steps.size(); }

    // What the window dialled on the channel, in order.
    QStringList dialled(int channel = 0) const { return m_dialled.value(channel); }
    // Queues an event at once, outside the script.
    void report(const SimulatedStep &step);

private:
    struct Line
    {
        bool boxOffHook = false;
        bool handsetOffHook = false;
        bool ringing = false;
        int microphoneGain = 3;
        int earphoneGain = 8;
    };
    struct Recording
    {
        int channel = 0;
        std::unique_ptr<WavRecording> file;
    };

    bool validChannel(int channel) const { return m_open && channel >= 0 && channel < m_script.channels; }
    void runDueSteps();
    void follow(const SimulatedStep &step);
    void growRecordings(qint64 from, qint64 to);

    SimulatorScript m_script;
    bool m_open = false;
    QMap<int, Line> m_lines;
    QMap<int, QStringList> m_dialled;
    std::map<int, Recording> m_recordings;
    int m_nextHandle = 1;
    qint64 m_clock = 0;
    qint64 m_stepStart = 0;   // when the next step's delay began
    bool m_dialSeen = false;   // the window dialled since the last step
    QTimer *m_timer = nullptr;
    int m_next = 0;
};
