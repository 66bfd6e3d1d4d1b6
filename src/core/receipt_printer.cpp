/*
 * Runs every print job on one background thread. print, printBytes and pulse number a job and hand
 * it to the worker's two queues; the worker makes the bytes, sends them through ReceiptTransport
 * and emits ran. A queued connection turns ran into delivered and finished on the printer object's
 * own thread. Counts of queued and delivered jobs let isIdle tell when every outcome has come
 * back. Once stopWorker has ended the thread, queue refuses new jobs with id 0.
 */
#include "receipt_printer.h"

#include "escpos.h"
#include "receipt_transport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QQueue>
#include <QThread>
#include <QWaitCondition>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

namespace {

constexpr int WorkerNiceness = 10;

struct Job
{
    quint64 id = 0;
    ReceiptPrinter::Kind kind = ReceiptPrinter::Kind::Receipt;
    QString label;
    TillDevices devices;
    ReceiptPrinter::Maker make;
};

} // namespace

struct ReceiptPrinter::Worker : QThread
{
    explicit Worker(ReceiptPrinter *owner)
        : owner(owner)
    {
        setObjectName(QStringLiteral("receipt printer"));
    }

    ~Worker() override
    {
        {
            QMutexLocker lock(&mutex);
            // Jobs still waiting are dropped without an outcome; a job already running finishes
            // first, because wait blocks until run returns.
            stopping = true;
            receipts.clear();
            pulses.clear();
        }
        wake.wakeAll();
        wait();
    }

    void add(Job job)
    {
        {
            QMutexLocker lock(&mutex);
            (job.kind == Kind::Pulse ? pulses : receipts).enqueue(std::move(job));
        }
        wake.wakeOne();
    }

    bool idle() const
    {
        QMutexLocker lock(&mutex);
        // busy covers a job taken off a queue but not yet finished, so empty queues alone do not
        // mean idle.
        return receipts.isEmpty() && pulses.isEmpty() && !busy;
    }

    void run() override
    {
        // A printer that goes away mid-write must end the write, not the program.
        std::signal(SIGPIPE, SIG_IGN);
        // Laying out a receipt yields to the till's own work on a busy machine.
        ::setpriority(PRIO_PROCESS, pid_t(::gettid()), WorkerNiceness);
        while (std::optional<Job> job = next())
            runJob(*job);
    }

    std::optional<Job> next()
    {
        QMutexLocker lock(&mutex);
        // Reaching this point means the previous job has ended.
        busy = false;
        while (!stopping && receipts.isEmpty() && pulses.isEmpty())
            wake.wait(&mutex);
        if (stopping)
            return std::nullopt;
        busy = true;
        // A waiting pulse is taken before any waiting receipt; a receipt already being sent is
        // never interrupted.
        return pulses.isEmpty() ? receipts.dequeue() : pulses.dequeue();
    }

    void runJob(const Job &job)
    {
        Outcome outcome{job.id, job.kind, job.label, false, {}, {}, {}};
        // The bytes are made even when the send then fails, so the outcome carries them for
        // printing again.
        outcome.bytes = job.make(job.devices);
        // A pulse gets 3 s, a 3000 ms deadline; a receipt gets the devices' timeoutSeconds, so 10
        // gives 10000 ms.
        const int seconds = job.kind == Kind::Pulse ? PulseSeconds : job.devices.timeoutSeconds;
        const ReceiptTransport::Sent sent =
            ReceiptTransport::send(job.devices, outcome.bytes, QDeadlineTimer(seconds * 1000));
        outcome.sent = sent.ok;
        outcome.reason = sent.reason;
        outcome.warning = sent.warning;
        Q_EMIT owner->ran(outcome);
        // Only receipts queued behind are failed; waiting pulses stay queued.
        if (sent.unreachable)
            failWaitingReceipts(sent.reason);
    }

    // The printer could not be reached: the receipts already waiting would
    // only wait for the same answer, one after the other.
    void failWaitingReceipts(const QString &reason)
    {
        QQueue<Job> waiting;
        {
            QMutexLocker lock(&mutex);
            // Swapping under the lock empties the queue at once, so jobs added after this point
            // run normally.
            waiting.swap(receipts);
        }
        for (const Job &job : std::as_const(waiting)) {
            // Each failed receipt still has its bytes made, on this thread, and gets the same
            // reason as the job that could not reach the printer.
            Outcome outcome{job.id, job.kind, job.label, false, reason, {}, job.make(job.devices)};
            Q_EMIT owner->ran(outcome);
        }
    }

    ReceiptPrinter *owner;
    mutable QMutex mutex;
    QWaitCondition wake;
    QQueue<Job> receipts;
    QQueue<Job> pulses;
    bool busy = false;
    bool stopping = false;
};

ReceiptPrinter &ReceiptPrinter::instance()
{
    static ReceiptPrinter printer;
    return printer;
}

ReceiptPrinter::ReceiptPrinter()
    : m_worker(std::make_unique<Worker>(this))
{
    qRegisterMetaType<ReceiptPrinter::Outcome>();
    // ran is emitted on the worker thread; the queued connection runs delivered on this object's
    // thread in emit order.
    connect(this, &ReceiptPrinter::ran, this, &ReceiptPrinter::delivered, Qt::QueuedConnection);
    m_worker->start();
    qAddPostRoutine(&ReceiptPrinter::stopWorker);
}

void ReceiptPrinter::stopWorker()
{
    // Destroying the worker stops and joins the thread, and m_worker becomes null, so queue
    // returns 0 from then on.
    instance().m_worker.reset();
    // Drops the done callbacks of jobs that will never be delivered.
    instance().m_done.clear();
}

ReceiptPrinter::~ReceiptPrinter() = default;

quint64 ReceiptPrinter::print(const QString &label, Maker make, std::optional<TillDevices> devices)
{
    return queue(Kind::Receipt, label, std::move(make), std::move(devices));
}

quint64 ReceiptPrinter::printBytes(const QString &label, const QByteArray &bytes)
{
    // The lambda ignores the devices and returns the stored bytes as they are; the devices used
    // for sending are loaded when the job is queued.
    return queue(Kind::Receipt, label, [bytes](const TillDevices &) { return bytes; }, std::nullopt);
}

quint64 ReceiptPrinter::pulse(const QString &label, Done done, std::optional<TillDevices> devices)
{
    const quint64 id = queue(Kind::Pulse, label, [](const TillDevices &devices) {
        // Any pin setting other than Five sends the pulse on pin two.
        return EscPos::pulse(devices.pin == TillDevices::Pin::Five ? EscPos::Pin::Five : EscPos::Pin::Two,
                             devices.pulseMilliseconds);
    }, std::move(devices));
    // No callback is kept for a refused job (id 0) or for an empty callback.
    if (id && done)
        m_done.insert(id, std::move(done));
    return id;
}

quint64 ReceiptPrinter::queue(Kind kind, const QString &label, Maker make, std::optional<TillDevices> devices)
{
    if (!m_worker)
        return 0;
    // Ids start at 1 and grow by one per job. Devices not given are loaded now, so a later
    // settings change does not affect a job already queued.
    Job job{++m_queued, kind, label, devices ? *devices : TillDevices::load(), std::move(make)};
    m_worker->add(std::move(job));
    return m_queued;
}

void ReceiptPrinter::delivered(const ReceiptPrinter::Outcome &outcome)
{
    // take removes the callback, so it runs once, and it runs before finished reaches other
    // receivers.
    if (const Done done = m_done.take(outcome.id))
        done(outcome);
    ++m_delivered;
    Q_EMIT finished(outcome);
}

bool ReceiptPrinter::isIdle() const
{
    // A job whose outcome has not been delivered keeps this false even after the worker itself has
    // gone idle.
    return m_delivered == m_queued && (!m_worker || m_worker->idle());
}

bool ReceiptPrinter::waitForIdle(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!isIdle()) {
        if (deadline.hasExpired())
            return false;
        // Pumping events lets the queued ran signals reach delivered; without it m_delivered would
        // never catch up on this thread.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void ReceiptPrinter::announce(const QString &text)
{
    Q_EMIT announced(text);
}
