/*
 * Stands in for a phone box by playing a text script of timed events. SimulatorScript::parse turns
 * script lines into steps plus the loop, unplugged and channel count settings. advance moves a
 * virtual clock and fires each due step in order: it updates the channel's line state, then
 * delivers the step as an encoded event. Events reach only channels that watchChannel or a channel
 * operation has added and only while the device is open. Open recordings receive a 440 Hz tone for
 * all time that passes.
 */
#include "simulated_phone_box.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <numbers>

namespace {

// Integer division, so samples per millisecond is SampleRate over 1000, rounded down.
constexpr int SamplesPerMillisecond = WavRecording::SampleRate / 1000;

// A 440 Hz tone, so that a played recording is audible.
qint16 toneSample(qint64 index)
{
    // The index counts samples from clock zero, so tone blocks written by successive
    // growRecordings calls join without a break.
    const double seconds = double(index) / WavRecording::SampleRate;
    return qint16(std::lround(6000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * seconds)));
}

bool readStep(const QStringList &words, SimulatedStep *step)
{
    // Words are delay, kind, then optional channel, result and text; absent words keep their
    // default and count as valid.
    bool ok[4] = {true, true, true, true};
    step->delay = words.value(0).toInt(&ok[0]);
    step->kind = words.value(1).toInt(&ok[1]);
    if (words.size() > 2)
        step->channel = words.at(2).toInt(&ok[2]);
    if (words.size() > 3)
        step->result = words.at(3).toInt(&ok[3]);
    // Everything from the fifth word on is rejoined with single spaces: "500 3 1 0 call from desk"
    // gives the text "call from desk".
    if (words.size() > 4)
        step->text = words.mid(4).join(QLatin1Char(' ')).toLocal8Bit();
    // Any unreadable number, a negative delay or a negative channel rejects the step.
    return ok[0] && ok[1] && ok[2] && ok[3] && step->delay >= 0 && step->channel >= 0;
}

} // namespace

std::optional<SimulatorScript> SimulatorScript::parse(const QString &text, QString *error)
{
    SimulatorScript script;
    bool waitForDial = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // Text after '#' is a comment; blank and comment-only lines are skipped.
        const QString line = lines.at(i).section(QLatin1Char('#'), 0, 0).trimmed();
        const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const QString first = words.first();
        if (first == QLatin1String("dial")) {
            waitForDial = true;
        } else if (first == QLatin1String("loop")) {
            script.loop = true;
        } else if (first == QLatin1String("unplugged")) {
            script.plugged = false;
        } else if (first == QLatin1String("channels") && words.value(1).toInt() > 0) {
            script.channels = words.value(1).toInt();
        } else {
            SimulatedStep step;
            // Parsing stops at the first bad line, reporting its one-based number and raw text.
            if (words.size() < 2 || !readStep(words, &step)) {
                if (error)
                    *error = QStringLiteral("line %1: %2").arg(i + 1).arg(lines.at(i));
                return std::nullopt;
            }
            // A "dial" line marks only the next step as waiting for a dial, then the mark is
            // cleared.
            step.waitForDial = waitForDial;
            waitForDial = false;
            script.steps.append(step);
        }
    }
    return script;
}

std::optional<SimulatorScript> SimulatorScript::load(const QString &file, QString *error)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        if (error)
            *error = input.errorString();
        return std::nullopt;
    }
    // The file is read as UTF-8 and parsed with the same rules.
    return parse(QString::fromUtf8(input.readAll()), error);
}

SimulatedPhoneBox::SimulatedPhoneBox(SimulatorScript script, QObject *parent)
    : PhoneBox(parent)
    , m_script(std::move(script))
{
    setObjectName(QStringLiteral("SimulatedPhoneBox"));
    // The delays are summed only to decide whether looping is allowed.
    qint64 total = 0;
    for (const SimulatedStep &step : std::as_const(m_script.steps))
        total += step.delay;
    // A loop that takes no time would never let the clock move on.
    m_script.loop = m_script.loop && total > 0;
}

SimulatedPhoneBox::~SimulatedPhoneBox()
{
    closeDevice();
}

int SimulatedPhoneBox::openDevice()
{
    // An unplugged script opens nothing and reports 0 channels.
    if (!m_script.plugged)
        return 0;
    m_open = true;
    return m_script.channels;
}

void SimulatedPhoneBox::closeDevice()
{
    // Closing finishes every open recording and forgets its handle; with the device closed, report
    // drops events.
    for (auto &[handle, recording] : m_recordings)
        recording.file->close();
    m_recordings.clear();
    m_open = false;
}

int SimulatedPhoneBox::deviceInfo(int channel, int what)
{
    if (!validChannel(channel))
        return -1;
    if (what == BoxCode::InfoChannels)
        return m_script.channels;
    // The serial is a base plus the channel: channel 2 gives 20260002.
    if (what == BoxCode::InfoSerial)
        return 20260000 + channel;
    return 0;
}

void SimulatedPhoneBox::watchChannel(int channel)
{
    // Default-inserts the channel's line state, which makes report and follow act on the channel.
    if (validChannel(channel))
        m_lines[channel];
}

void SimulatedPhoneBox::setDeviceControl(int channel, int control, int value)
{
    // Only setting the box hook to 0 has an effect; it puts the box back on hook.
    if (validChannel(channel) && control == BoxCode::ControlBoxHook && value == 0)
        m_lines[channel].boxOffHook = false;
}

int SimulatedPhoneBox::deviceControl(int channel, int control)
{
    if (!validChannel(channel))
        return -1;
    // value() reads a default line for an unwatched channel without adding it.
    const Line line = m_lines.value(channel);
    switch (control) {
    case BoxCode::ControlBoxHook:
        return line.boxOffHook ? 1 : 0;
    case BoxCode::ControlHandsetHook:
        return line.handsetOffHook ? 1 : 0;
    case BoxCode::ControlRinging:
        return line.ringing ? 1 : 0;
    default:
        return 0;
    }
}

int SimulatedPhoneBox::parameter(int channel, int parameter)
{
    if (!validChannel(channel))
        return -1;
    const Line line = m_lines.value(channel);
    // Any parameter other than microphone gain reads and writes the earphone gain.
    return parameter == BoxCode::ParamMicrophoneGain ? line.microphoneGain : line.earphoneGain;
}

void SimulatedPhoneBox::setParameter(int channel, int parameter, int value)
{
    if (!validChannel(channel))
        return;
    Line &line = m_lines[channel];
    (parameter == BoxCode::ParamMicrophoneGain ? line.microphoneGain : line.earphoneGain) = value;
}

int SimulatedPhoneBox::general(int channel, int operation, int, const QByteArray &text)
{
    if (!validChannel(channel))
        return -1;
    // operator[] adds the line, so any general operation also starts watching the channel.
    Line &line = m_lines[channel];
    switch (operation) {
    case BoxCode::GeneralDial:
        m_dialled[channel].append(QString::fromLocal8Bit(text));
        line.boxOffHook = true;
        m_dialSeen = true;
        // A dial restarts the step timer, so the next step's delay counts from the dial.
        m_stepStart = m_clock;
        return 1;
    case BoxCode::GeneralHangUp:
        // Hanging up an idle line returns 0; otherwise only the box hook is released.
        if (!line.boxOffHook && !line.handsetOffHook)
            return 0;
        line.boxOffHook = false;
        return 1;
    case BoxCode::GeneralRefuse:
        if (line.ringing) {
            line.ringing = false;
            report({0, BoxCode::RefusalFinished, channel, 0, {}, false});
        }
        // Refusing returns 1 even when nothing rang; only a ringing line reports RefusalFinished.
        return 1;
    default:
        return 0;
    }
}

int SimulatedPhoneBox::startRecording(int channel, int format, int, const QByteArray &path)
{
    const std::optional<WavRecording::Encoding> encoding = WavRecording::encodingOf(format);
    if (!validChannel(channel) || !encoding)
        return -1;
    // Returns -1 for an unwatched channel, a format with no encoding or a file that did not open;
    // otherwise a new handle.
    auto file = std::make_unique<WavRecording>(QString::fromLocal8Bit(path), *encoding);
    if (!file->isOpen())
        return -1;
    const int handle = m_nextHandle++;
    m_recordings.emplace(handle, Recording{channel, std::move(file)});
    return handle;
}

void SimulatedPhoneBox::stopRecording(int, int handle)
{
    // The channel argument is ignored; an unknown handle is a no-op.
    auto it = m_recordings.find(handle);
    if (it == m_recordings.end())
        return;
    it->second.file->close();
    m_recordings.erase(it);
}

void SimulatedPhoneBox::advance(int milliseconds)
{
    // Negative durations count as zero, so the clock never goes back.
    const qint64 target = m_clock + std::max(0, milliseconds);
    while (!finished()) {
        const SimulatedStep &step = m_script.steps.at(m_next);
        const qint64 due = m_stepStart + step.delay;
        // A step waits while its dial has not come or while it is due after the target. With steps
        // of 300 and 200 ms from zero, advance(400) fires the first at 300 and stops; the second
        // is due at 500.
        if ((step.waitForDial && !m_dialSeen) || due > target)
            break;
        // Recordings grow up to the step's time before the step fires, so audio lines up with
        // events.
        growRecordings(m_clock, due);
        m_clock = due;
        m_stepStart = due;
        // Each fired step uses up the dial seen, so a later waiting step needs a new dial.
        m_dialSeen = false;
        ++m_next;
        // Line state is updated before the event is delivered, so a handler that queries the box
        // sees the new state.
        follow(step);
        report(step);
        // Looping wraps to the first step, whose delay then counts from this step's time.
        if (finished() && m_script.loop)
            m_next = 0;
    }
    // The remaining time up to the target is recorded even when no step fires.
    growRecordings(m_clock, target);
    m_clock = target;
}

void SimulatedPhoneBox::runInRealTime(int tickMilliseconds)
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        // The timer is made once and its handler keeps the first call's tick; later calls only
        // restart it with a new interval.
        connect(m_timer, &QTimer::timeout, this, [this, tickMilliseconds] { advance(tickMilliseconds); });
    }
    m_timer->start(tickMilliseconds);
}

void SimulatedPhoneBox::report(const SimulatedStep &step)
{
    // Events are dropped while closed or for unwatched channels, though follow has already updated
    // the line.
    if (!m_open || !m_lines.contains(step.channel))
        return;
    PhoneEvent event;
    event.channel = step.channel;
    event.kind = step.kind;
    event.result = step.result;
    deliver(EventRecord::encode(event, step.text));
}

// The line state the reported event implies.
void SimulatedPhoneBox::follow(const SimulatedStep &step)
{
    // A device error with result 3 marks the script unplugged, so the next openDevice reports 0
    // channels.
    if (step.kind == BoxCode::DeviceError && step.result == 3)
        m_script.plugged = false;
    if (!m_lines.contains(step.channel))
        return;
    Line &line = m_lines[step.channel];
    switch (step.kind) {
    case BoxCode::HandsetOffHook:
        line.handsetOffHook = true;
        line.ringing = false;
        break;
    case BoxCode::HandsetOnHook:
        line.handsetOffHook = false;
        line.boxOffHook = false;
        break;
    case BoxCode::Ringing:
        line.ringing = true;
        break;
    case BoxCode::MissedCall:
        line.ringing = false;
        break;
    default:
        break;
    }
}

void SimulatedPhoneBox::growRecordings(qint64 from, qint64 to)
{
    if (to <= from)
        return;
    // Sample indexes run from from times samples-per-millisecond up to, but not including, to
    // times the same.
    const qint64 first = from * SamplesPerMillisecond;
    QList<qint16> samples;
    samples.reserve((to - from) * SamplesPerMillisecond);
    for (qint64 i = first; i < to * SamplesPerMillisecond; ++i)
        samples.append(toneSample(i));
    // Every open recording receives the same samples, whatever its channel.
    for (auto &[handle, recording] : m_recordings)
        recording.file->append(samples);
}
