#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class PhoneBox;
struct PhoneEvent;

// What a call was, as its record names it.
enum class CallKind { None, Incoming, Missed, Outgoing };

// "拨入", "未接", "拨出"; empty for none.
QString callKindText(CallKind kind);

// A call that ended and is to be recorded.
struct FinishedCall
{
    int channel = 0;
    QString key;         // kind, stamp and number: the call's number in the records
    QString number;      // as the displays showed it
    QString time;
    CallKind kind = CallKind::None;
    QString recording;   // the recording's path; empty without one
};

// The state of one line between the box's events.
struct LineState
{
    bool offHook = false;         // lifted or dialled from the window: keys send their tones
    bool recordPending = false;   // a call whose record is not stored yet
    CallKind kind = CallKind::None;
    QString key;
    QString recording;
    QString number;
    QString time;
    int recordingHandle = -1;     // above 0 while the box records the line
};

// The phone's call tracking: the box's events come in, each line's call is
// followed, and what the user is to see and the finished calls go out. The
// box is the caller's; the tracker only drives it.
class CallTracker : public QObject
{
    Q_OBJECT

public:
    // The channels served: 0 to 16.
    static constexpr int ChannelLimit = 17;
    static const QString DialToneText;

    // Stores a finished call; false keeps the call pending for the next try.
    using RecordWriter = std::function<bool(const FinishedCall &call)>;

    struct RecordingOptions
    {
        bool automatic = false;   // every call is recorded from its start
        int format = 0;
        int flags = 0;
    };

    CallTracker(PhoneBox *box, RecordWriter writer, QObject *parent = nullptr);

    LineState line(int channel) const { return m_lines.value(channel); }
    void setRecordingOptions(const RecordingOptions &options) { m_options = options; }
    // The number the user typed: an outgoing recording begun before the dialling is named after it.
    void setTypedNumber(const QString &number) { m_typedNumber = number; }

    // Opens the box and readies its lines; the channels served, nothing without a box.
    std::optional<QList<int>> openLines();
    void handle(const PhoneEvent &event);

    // Sends the key's tone during a call; false when the line has none.
    bool sendTone(int channel, const QString &key);
    // The window takes the line for a call to the number, then dials.
    void takeLine(int channel, const QString &number);
    void dial(int channel, const QString &number);
    // One recording per call: a call that is answered, or dialled after the
    // handset was lifted, goes on in the recording begun before.
    void startRecording(int channel);
    void stopRecording(int channel);

Q_SIGNALS:
    void message(const QString &text);
    void numberShown(const QString &number);
    void timeShown(const QString &time);
    void callerIdentified(const QString &number);
    // A call ends, whether or not a record is pending.
    void callEnding(int channel);

private:
    void onHandsetOffHook(int channel);
    void onHandsetOnHook(int channel);
    void onRinging(int channel, const QString &flag);
    void onCallerNumber(int channel, const QString &number);
    void onMissedCall(int channel);
    void onDialingFinished(int channel);
    void onHandsetDialed(int channel, const QString &number);
    void setNumber(int channel, const QString &number);
    void setTime(int channel);
    void discardWithoutCall(int channel);
    void writeRecord(int channel);

    PhoneBox *m_box;
    RecordWriter m_writer;
    RecordingOptions m_options;
    QString m_typedNumber;
    QMap<int, LineState> m_lines;
};
