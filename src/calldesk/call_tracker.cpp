/*
 * Follows each phone line's call through the box's events and turns a finished call into a
 * FinishedCall for the record writer. handle routes each event of a served channel to a handler.
 * The handler updates that channel's LineState in m_lines and emits the texts, number and time the
 * window shows. A call's key is set by the caller number, by the handset's dialling, by takeLine
 * or by the first recording, and recordPending marks a call whose record is still owed. Putting
 * the handset down writes the record and stops any recording. When nothing is pending, it also
 * deletes a recording that no record names.
 */
#include "call_tracker.h"

#include "call_exchange.h"
#include "calldesk_settings.h"
#include "phone_box.h"
#include "text_formats.h"

#include <QDir>
#include <QFile>

namespace {

// A caller ID may be longer than a file name can be: recording files carry
// the call's key cut to this many characters.
constexpr int LongestRecordingKey = 64;

QString timeDisplayText()
{
    return TextFormats::currentDateTime().toString(QStringLiteral("yyyy年MM月dd日 HH点mm分"));
}

QString callKey(const QString &kind, const QString &number)
{
    // Example: kind "来电" and number "13800" give "来电", then the stamp, then "_13800".
    return kind + TextFormats::stamp() + QLatin1Char('_') + number;
}

QString recordingPath(const QString &callKey)
{
    // A 70-character key keeps its first 64 characters, so the file is "<those 64>.wav" in the
    // recording folder.
    const QString fileName = callKey.left(LongestRecordingKey) + QStringLiteral(".wav");
    return QDir(CallDeskSettings::recordingFolder()).filePath(fileName);
}

QString channelText(int channel)
{
    // Channels count from 0 but are shown from 1: channel 0 reads "通道1: ".
    return QStringLiteral("通道") + QString::number(channel + 1) + QStringLiteral(": ");
}

QString deviceErrorText(int result)
{
    switch (result) {
    case 0:
        return QStringLiteral("读取数据错误");
    case 1:
        return QStringLiteral("写入数据错误");
    case 2:
        return QStringLiteral("数据帧ID丢失,可能是CPU太忙");
    case 3:
        return QStringLiteral("设备已经被拔掉");
    case 4:
        return QStringLiteral("序列号冲突");
    default:
        return QStringLiteral("未知错误");
    }
}

// The fixed texts of the events that only report.
QString eventText(int kind)
{
    switch (kind) {
    case BoxCode::PlaybackFinished:
        return QStringLiteral("播放文件结束");
    case BoxCode::MultiPlaybackFinished:
        return QStringLiteral("多文件连播结束");
    case BoxCode::FarOffHook:
        return QStringLiteral("检测到对方摘机");
    case BoxCode::FarOnHook:
        return QStringLiteral("检测到对方挂机");
    case BoxCode::DialTone:
        return CallTracker::DialToneText;
    case BoxCode::CallConnected:
        return QStringLiteral("电话已接通，等待对方应答。。");
    case BoxCode::FlashFinished:
        return QStringLiteral("拍插簧完成");
    case BoxCode::RefusalFinished:
        return QStringLiteral("拒接完成");
    default:
        return {};
    }
}

bool served(int channel)
{
    // Only channels 0 to 16 have state. Events, recordings and line set-up for any other channel
    // are skipped.
    return channel >= 0 && channel < CallTracker::ChannelLimit;
}

} // namespace

const QString CallTracker::DialToneText = QStringLiteral("检测到拨号音");

QString callKindText(CallKind kind)
{
    switch (kind) {
    case CallKind::Incoming:
        return QStringLiteral("拨入");
    case CallKind::Missed:
        return QStringLiteral("未接");
    case CallKind::Outgoing:
        return QStringLiteral("拨出");
    case CallKind::None:
        break;
    }
    return {};
}

CallTracker::CallTracker(PhoneBox *box, RecordWriter writer, QObject *parent)
    : QObject(parent)
    , m_box(box)
    , m_writer(std::move(writer))
{
}

std::optional<QList<int>> CallTracker::openLines()
{
    // An openDevice result below 1 means there is no box, so the caller gets nullopt rather than
    // an empty list.
    if (m_box->openDevice() < 1) {
        Q_EMIT message(QStringLiteral("打开失败,请检查是否已经插入并安装了驱动."));
        return std::nullopt;
    }
    const int count = m_box->deviceInfo(0, BoxCode::InfoChannels);
    Q_EMIT message(QStringLiteral("初始化设备成功,总共通道：") + QString::number(count));
    QList<int> channels;
    for (int channel = 0; channel < count; ++channel) {
        // Every channel the box reports is watched, but only served channels are reset and listed.
        // A box with 20 channels yields 0 to 16.
        m_box->watchChannel(channel);
        if (!served(channel))
            continue;
        m_box->setDeviceControl(channel, BoxCode::ControlInitial, 0);
        // -1 marks that no recording is running, so startRecording will begin one.
        m_lines[channel].recordingHandle = -1;
        channels << channel;
    }
    return channels;
}

void CallTracker::handle(const PhoneEvent &event)
{
    const int channel = event.channel;
    if (!served(channel)) {
        Q_EMIT message(channelText(channel) + QStringLiteral("超出可服务的通道，事件已忽略"));
        return;
    }
    switch (event.kind) {
    case BoxCode::HandsetOffHook:
        return onHandsetOffHook(channel);
    case BoxCode::HandsetOnHook:
        return onHandsetOnHook(channel);
    case BoxCode::Ringing:
        return onRinging(channel, event.text);
    case BoxCode::CallerNumber:
        return onCallerNumber(channel, CallExchange::dialCharacters(event.text));
    case BoxCode::MissedCall:
        return onMissedCall(channel);
    case BoxCode::DialingFinished:
        return onDialingFinished(channel);
    case BoxCode::KeyDetected:
        return Q_EMIT message(QStringLiteral("检测到按键:") + CallExchange::dialCharacters(event.text));
    case BoxCode::BusyTone:
        Q_EMIT message(channelText(channel) + QStringLiteral("检测到忙音信号/可能未通或者通话已结束"));
        return Q_EMIT message(QStringLiteral("检测到忙音信号/可能未通或者通话已结束"));
    case BoxCode::HandsetDialed:
        return onHandsetDialed(channel, CallExchange::dialCharacters(event.text));
    case BoxCode::DeviceError:
        return Q_EMIT message(deviceErrorText(event.result));
    default:
        break;
    }
    // Events handled above have already returned. The rest report a fixed text, and unknown kinds,
    // whose text is empty, stay silent.
    const QString text = eventText(event.kind);
    if (!text.isEmpty())
        Q_EMIT message(text);
}

void CallTracker::setNumber(int channel, const QString &number)
{
    m_lines[channel].number = number;
    Q_EMIT numberShown(number);
}

void CallTracker::setTime(int channel)
{
    m_lines[channel].time = timeDisplayText();
    Q_EMIT timeShown(m_lines[channel].time);
}

void CallTracker::onHandsetOffHook(int channel)
{
    Q_EMIT message(QStringLiteral("本地话机摘机"));
    // A nonzero handset check ends here, before the line is timed or marked off-hook.
    if (m_box->general(channel, BoxCode::GeneralHandsetCheck, 0, {}) != 0)
        return;
    // Setting ControlBoxHook to 0 releases the box's own off-hook before the call is timed.
    m_box->setDeviceControl(channel, BoxCode::ControlBoxHook, 0);
    Q_EMIT message(QStringLiteral("本地话机已摘机，正在通话中。。。"));
    setTime(channel);
    m_lines[channel].offHook = true;
    if (m_options.automatic)
        startRecording(channel);
}

void CallTracker::onHandsetOnHook(int channel)
{
    // The record is written first, while key and recording still name the call. The recording is
    // stopped before discardWithoutCall may remove its file.
    writeRecord(channel);
    // With no record pending the keypad composes numbers again.
    m_lines[channel].offHook = false;
    stopRecording(channel);
    discardWithoutCall(channel);
    Q_EMIT message(QStringLiteral("本地话机挂机"));
}

// The handset was lifted and put down without a call: no record will name
// its recording or key, so neither is kept. A record that could not be
// written keeps both for the next try.
void CallTracker::discardWithoutCall(int channel)
{
    LineState &line = m_lines[channel];
    if (line.recordPending)
        return;
    if (!line.recording.isEmpty())
        QFile::remove(line.recording);
    line.recording.clear();
    line.key.clear();
}

void CallTracker::onRinging(int channel, const QString &flag)
{
    // A flag not starting with '0' is reported as muted ringing and changes nothing.
    if (!flag.startsWith(QLatin1Char('0'))) {
        Q_EMIT message(QStringLiteral("来电响铃静音"));
        return;
    }
    Q_EMIT message(QStringLiteral("来电响铃开始"));
    const LineState &line = m_lines[channel];
    // Ringing during a call, or while a record is still owed, keeps that call's number and time.
    if (line.offHook || line.recordPending)
        return;
    // A new call: the record must not take the previous call's number or time.
    setNumber(channel, QString());
    setTime(channel);
}

void CallTracker::onCallerNumber(int channel, const QString &number)
{
    Q_EMIT message(channelText(channel) + QStringLiteral("获取到来电号码 ") + number);
    LineState &line = m_lines[channel];
    // The caller number starts an incoming call: its key, number, time and kind are set and a
    // record becomes owed.
    line.key = callKey(QStringLiteral("来电"), number);
    setNumber(channel, number);
    Q_EMIT callerIdentified(number);
    setTime(channel);
    line.kind = CallKind::Incoming;
    line.recordPending = true;
    if (m_options.automatic)
        startRecording(channel);
}

void CallTracker::onMissedCall(int channel)
{
    LineState &line = m_lines[channel];
    line.kind = CallKind::Missed;
    line.recordPending = true;
    // The recording started at the caller number ends with the call.
    stopRecording(channel);
    // A missed call is written at once as Missed, without waiting for a hang-up.
    writeRecord(channel);
    Q_EMIT message(QStringLiteral("您有一个未接电话，请注意查看 "));
}

void CallTracker::onDialingFinished(int channel)
{
    Q_EMIT message(QStringLiteral("拨号结束"));
    // A value below 1 means the handset is on its hook, so nothing more happens. Otherwise the
    // box's own off-hook is released.
    if (m_box->deviceControl(channel, BoxCode::ControlHandsetHook) < 1)
        return;
    m_box->setDeviceControl(channel, BoxCode::ControlBoxHook, 0);
    Q_EMIT message(QStringLiteral("检测到电话机已摘着,自动软挂机。"));
    setTime(channel);
}

void CallTracker::onHandsetDialed(int channel, const QString &number)
{
    LineState &line = m_lines[channel];
    setNumber(channel, number);
    line.kind = CallKind::Outgoing;
    line.recordPending = true;
    // A key set earlier, by takeLine or by a recording begun before dialling, is kept so that the
    // record and the recording share it.
    if (line.key.isEmpty())
        line.key = callKey(QStringLiteral("去电"), number);
    Q_EMIT message(QStringLiteral("本地话机拨号:") + number);
}

bool CallTracker::sendTone(int channel, const QString &key)
{
    // value() gives a default LineState for an unknown channel, so no entry is added and no tone
    // is sent.
    if (!m_lines.value(channel).offHook)
        return false;
    m_box->general(channel, BoxCode::GeneralDial, 0, key.toLocal8Bit());
    return true;
}

void CallTracker::takeLine(int channel, const QString &number)
{
    LineState &line = m_lines[channel];
    // The key, off-hook and owed record are set before dial, so the recording dial starts takes
    // this key.
    line.key = callKey(QStringLiteral("去电"), number);
    line.offHook = true;
    line.recordPending = true;
    setNumber(channel, number);
}

void CallTracker::dial(int channel, const QString &number)
{
    m_lines[channel].kind = CallKind::Outgoing;
    m_box->general(channel, BoxCode::GeneralDial, 0, number.toLocal8Bit());
    if (m_options.automatic)
        startRecording(channel);
}

void CallTracker::startRecording(int channel)
{
    if (!served(channel))
        return;
    LineState &line = m_lines[channel];
    // A handle above 0 means the line is already being recorded; a second start keeps the first
    // recording.
    if (line.recordingHandle > 0)
        return;
    // Without a key, the recording is named as an outgoing call to the typed number. The later
    // dialling keeps that key.
    if (line.key.isEmpty())
        line.key = callKey(QStringLiteral("去电"), CallExchange::dialCharacters(m_typedNumber.trimmed()));
    line.recording = recordingPath(line.key);
    line.recordingHandle =
        m_box->startRecording(channel, m_options.format, m_options.flags, line.recording.toLocal8Bit());
    const QString name = QStringLiteral("通道") + QString::number(channel);
    if (line.recordingHandle > 0) {
        Q_EMIT message(name + QStringLiteral("开始文件录音"));
        return;
    }
    // A record must not name a recording that was never made.
    line.recording.clear();
    Q_EMIT message(name + QStringLiteral("文件录音出错"));
}

void CallTracker::stopRecording(int channel)
{
    // value() avoids adding an entry. A handle below 1 means there is nothing to stop.
    if (!served(channel) || m_lines.value(channel).recordingHandle < 1)
        return;
    LineState &line = m_lines[channel];
    m_box->stopRecording(channel, line.recordingHandle);
    line.recordingHandle = -1;
    Q_EMIT message(QStringLiteral("停止"));
}

void CallTracker::writeRecord(int channel)
{
    Q_EMIT callEnding(channel);
    LineState &line = m_lines[channel];
    if (!line.recordPending)
        return;
    // Only the key is trimmed. A call without a recording passes an empty path.
    const FinishedCall call{channel, line.key.trimmed(), line.number, line.time, line.kind, line.recording};
    // A failed write leaves every field of the line as it is, for a later writeRecord to try
    // again.
    if (!m_writer(call))
        return;
    // Once the record is stored, the line is reset for the next call. Number and time stay on
    // display until the next call replaces them.
    line.recordPending = false;
    line.key.clear();
    line.offHook = false;
    line.recording.clear();
}
