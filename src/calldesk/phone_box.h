#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// The codes of the phone-line box's calls and events that CallDesk uses.
namespace BoxCode {

inline constexpr int AllBoxes = 255;
inline constexpr int InfoChannels = 7;
inline constexpr int InfoSerial = 6;

inline constexpr int ControlBoxHook = 2;      // set 0: release the box's off-hook; get: box off-hook
inline constexpr int ControlInitial = 12;
inline constexpr int ControlSpeakerSource = 13;
inline constexpr int ControlHandsetHook = 30; // get: handset off-hook
inline constexpr int ControlRinging = 32;     // get: a call is ringing

inline constexpr int ParamMicrophoneGain = 50;
inline constexpr int ParamEarphoneGain = 51;

inline constexpr int GeneralDial = 1;
inline constexpr int GeneralHandsetCheck = 5;
inline constexpr int GeneralHangUp = 20;
inline constexpr int GeneralRefuse = 30;

// Record formats, by their position in the window's format list.
inline constexpr int FormatDefault = 0;
inline constexpr int FormatALaw = 1;
inline constexpr int FormatMuLaw = 2;
inline constexpr int FormatPcm8Bit = 4;
inline constexpr int FormatPcm16Bit = 5;

inline constexpr int RecordingFlagEcho = 1;
inline constexpr int RecordingFlagGain = 2;

enum Event {
    HandsetOffHook = 1,
    HandsetOnHook = 2,
    Ringing = 3,
    CallerNumber = 4,
    MissedCall = 5,
    DialingFinished = 6,
    PlaybackFinished = 7,
    MultiPlaybackFinished = 8,
    KeyDetected = 15,
    FarOffHook = 16,
    FarOnHook = 17,
    BusyTone = 18,
    DialTone = 19,
    HandsetDialed = 20,
    CallConnected = 21,
    FlashFinished = 24,
    RefusalFinished = 25,
    DeviceError = 199,
};

} // namespace BoxCode

// One event of a channel, as the box reports it.
struct PhoneEvent
{
    int channel = 0;
    int kind = 0;
    int result = 0;   // the error kind of a device error
    QString text;     // number, key or flag
};

// The event record the box hands over: 16-bit value, 16-bit channel, 32-bit
// kind, 32-bit value, 32-bit result, 32-bit value, then ANSI text.
namespace EventRecord {

inline constexpr int HeaderSize = 20;
inline constexpr int TextSize = 600;
inline constexpr int Size = HeaderSize + TextSize;

QByteArray encode(const PhoneEvent &event, const QByteArray &text);
// Reads a record of at least HeaderSize bytes; the text ends at its first NUL,
// at TextSize bytes or at the end of the data, whichever comes first.
PhoneEvent decode(const char *data, qsizetype size);

} // namespace EventRecord

// The telephone-line box: the calls CallDesk makes, with the box's own
// results, and its events. Events reach the receiver on the UI thread.
class PhoneBox : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual int openDevice() = 0;                // below 1: no box
    virtual void closeDevice() = 0;              // closes every box
    virtual int deviceInfo(int channel, int what) = 0;
    virtual void watchChannel(int channel) = 0;  // the box starts reporting the channel's events
    virtual void setDeviceControl(int channel, int control, int value) = 0;
    virtual int deviceControl(int channel, int control) = 0;
    virtual int parameter(int channel, int parameter) = 0;
    virtual void setParameter(int channel, int parameter, int value) = 0;
    virtual int general(int channel, int operation, int value, const QByteArray &text) = 0;
    // Above 0: the recording's handle.
    virtual int startRecording(int channel, int format, int flags, const QByteArray &path) = 0;
    virtual void stopRecording(int channel, int handle) = 0;

Q_SIGNALS:
    void event(const PhoneEvent &event);

protected:
    // Decodes a record and delivers it queued, on the receiver's thread.
    void deliver(const QByteArray &record);
};

Q_DECLARE_METATYPE(PhoneEvent)
