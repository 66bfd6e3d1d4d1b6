/*
 * Runs a SimulatedPrinter on a dedicated thread, listening on a local port that the system
 * chooses. The printer's signals are handled with direct connections on that thread, and they
 * append receipts, pulses, event texts and the byte count to lists guarded by one mutex. The test
 * thread reads copies of those lists under the same mutex. Commands to the printer go through
 * inThread, which blocks until the printer's thread has run them. The wait methods poll these
 * copies while processing the caller's events, and they give up at a deadline.
 */
#include "fake_receipt_printer.h"

#include "escpos_decoder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>

FakeReceiptPrinter::FakeReceiptPrinter(int paperDots)
    : m_printer(new SimulatedPrinter(paperDots))
{
    m_thread.setObjectName(QStringLiteral("fake receipt printer"));
    m_printer->moveToThread(&m_thread);
    // The printer is deleted on its own thread once the thread finishes. The destructor quits and
    // waits, so this deletion happens before the object is gone.
    QObject::connect(&m_thread, &QThread::finished, m_printer, &QObject::deleteLater);
    QObject::connect(m_printer, &SimulatedPrinter::receiptPrinted, m_printer,
                     [this](const SimulatedPrinter::Receipt &receipt) {
                         // Decodes the receipt before taking the lock, so the mutex is held only
                         // for the appends.
                         const QStringList rows = EscPosDecoder::textRows(receipt.decoded.commands);
                         QMutexLocker lock(&m_mutex);
                         m_receipts << receipt;
                         m_events << QStringLiteral("receipt %1").arg(rows.value(0));
                     }, Qt::DirectConnection);
    QObject::connect(m_printer, &SimulatedPrinter::pulsed, m_printer,
                     [this](const SimulatedPrinter::Pulse &pulse) {
                         // Copies the callback under the lock and calls it without the lock. A
                         // check may therefore call receipts(), pulses() or events() without
                         // deadlocking on the non-recursive mutex. The pulse itself is recorded
                         // only after the check returns.
                         std::function<void()> check;
                         {
                             QMutexLocker lock(&m_mutex);
                             check = m_onPulse;
                         }
                         if (check)
                             check();
                         QMutexLocker lock(&m_mutex);
                         m_pulses << pulse;
                         m_events << QStringLiteral("pulse %1").arg(pulse.pin);
                     }, Qt::DirectConnection);
    QObject::connect(m_printer, &SimulatedPrinter::bytesRead, m_printer, [this](qint64 total) {
        QMutexLocker lock(&m_mutex);
        m_bytesRead = total;
    }, Qt::DirectConnection);
    m_thread.start();
    // Port 0 lets the system choose a free port. Because inThread blocks, m_port is set before the
    // constructor returns.
    inThread([this] {
        m_printer->listen(QHostAddress::LocalHost, 0);
        m_port = m_printer->port();
    });
}

FakeReceiptPrinter::~FakeReceiptPrinter()
{
    m_thread.quit();
    m_thread.wait();
}

void FakeReceiptPrinter::inThread(const std::function<void()> &step) const
{
    // Blocks the caller until the step has run on the printer's thread. Calling it from that
    // thread itself would deadlock.
    QMetaObject::invokeMethod(m_printer, step, Qt::BlockingQueuedConnection);
}

void FakeReceiptPrinter::set(Behaviour behaviour)
{
    inThread([this, behaviour] {
        // Builds a fresh behaviour on each call, so flags from an earlier set are cleared. For
        // example, set(Behaviour::Ready) leaves every flag false, no print-speed limit and no
        // drop.
        SimulatedPrinter::Behaviour b;
        b.paperOut = behaviour == Behaviour::PaperOut;
        b.coverOpen = behaviour == Behaviour::CoverOpen;
        b.paperNearEnd = behaviour == Behaviour::NearEnd;
        b.silent = behaviour == Behaviour::Silent;
        b.hold = behaviour == Behaviour::Hold;
        b.rowsPerSecond = behaviour == Behaviour::PrintSpeed ? PrintSpeedRows : 0;
        b.dropAfterBytes = behaviour == Behaviour::Drop ? DropAfterBytes : -1;
        m_printer->setBehaviour(b);
        // Refuse closes the listening socket. Any later behaviour reopens it on the same saved
        // port, so settings written by install stay valid.
        if (behaviour == Behaviour::Refuse)
            m_printer->stopListening();
        else if (m_printer->port() == 0)
            m_printer->listen(QHostAddress::LocalHost, m_port);
    });
}

void FakeReceiptPrinter::release()
{
    inThread([this] { m_printer->release(); });
}

// Takes the devices by value, points them at this printer over the network and saves them.
void FakeReceiptPrinter::install(TillDevices devices) const
{
    devices.connection = TillDevices::Connection::Network;
    devices.host = QStringLiteral("127.0.0.1");
    devices.port = m_port;
    devices.save();
}

QList<SimulatedPrinter::Receipt> FakeReceiptPrinter::receipts() const
{
    QMutexLocker lock(&m_mutex);
    return m_receipts;
}

QList<SimulatedPrinter::Pulse> FakeReceiptPrinter::pulses() const
{
    QMutexLocker lock(&m_mutex);
    return m_pulses;
}

QStringList FakeReceiptPrinter::events() const
{
    QMutexLocker lock(&m_mutex);
    return m_events;
}

qint64 FakeReceiptPrinter::bytesRead() const
{
    QMutexLocker lock(&m_mutex);
    return m_bytesRead;
}

// Leaves m_bytesRead and the pulse callback unchanged.
void FakeReceiptPrinter::clear()
{
    QMutexLocker lock(&m_mutex);
    m_receipts.clear();
    m_pulses.clear();
    m_events.clear();
}

// Checks done, then lets the caller's event loop run for up to 5 ms and sleeps 1 ms. It returns
// false only when the deadline passes with done still false.
bool FakeReceiptPrinter::waitFor(const std::function<bool()> &done, int milliseconds) const
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Uses at least, not exactly, so receipts recorded before the wait also count unless clear was
// called.
bool FakeReceiptPrinter::waitForReceipts(int count, int milliseconds) const
{
    return waitFor([this, count] { return receipts().size() >= count; }, milliseconds);
}

bool FakeReceiptPrinter::waitForPulses(int count, int milliseconds) const
{
    return waitFor([this, count] { return pulses().size() >= count; }, milliseconds);
}

bool FakeReceiptPrinter::waitForBytes(qint64 total, int milliseconds) const
{
    return waitFor([this, total] { return bytesRead() >= total; }, milliseconds);
}

void FakeReceiptPrinter::onPulse(std::function<void()> check)
{
    QMutexLocker lock(&m_mutex);
    m_onPulse = std::move(check);
}
