#pragma once

#include "app_settings.h"
#include "simulated_printer.h"

#include <QMutex>
#include <QStringList>
#include <QThread>

#include <functional>

// The simulated network printer on a thread of its own, as a printer is a
// machine of its own: a test or benchmark sets how it behaves, points
// QHClient.ini at it and reads what it printed.
class FakeReceiptPrinter
{
public:
    enum class Behaviour { Ready, Refuse, PaperOut, CoverOpen, NearEnd, Silent, Hold, PrintSpeed, Drop };

    // 250 mm/s, a common thermal printer's speed.
    static constexpr int PrintSpeedRows = 2000;
    static constexpr qint64 DropAfterBytes = 1000;

    explicit FakeReceiptPrinter(int paperDots = 576);
    ~FakeReceiptPrinter();
    FakeReceiptPrinter(const FakeReceiptPrinter &) = delete;
    FakeReceiptPrinter &operator=(const FakeReceiptPrinter &) = delete;

    quint16 port() const { return m_port; }
    void set(Behaviour behaviour);
    void release();
    // QHClient.ini: these devices, printing to this printer over the network.
    void install(TillDevices devices = TillDevices()) const;

    QList<SimulatedPrinter::Receipt> receipts() const;
    QList<SimulatedPrinter::Pulse> pulses() const;
    // "receipt <first text row>" and "pulse <pin>", in the order they came.
    QStringList events() const;
    qint64 bytesRead() const;
    void clear();

    // Run the caller's event loop meanwhile; false after the timeout.
    bool waitForReceipts(int count, int milliseconds = 10000) const;
    bool waitForPulses(int count, int milliseconds = 10000) const;
    bool waitForBytes(qint64 total, int milliseconds = 10000) const;
    // Runs on the printer's thread the moment a pulse arrives.
    void onPulse(std::function<void()> check);

private:
    void inThread(const std::function<void()> &step) const;
    bool waitFor(const std::function<bool()> &done, int milliseconds) const;

    QThread m_thread;
    SimulatedPrinter *m_printer = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QList<SimulatedPrinter::Receipt> m_receipts;
    QList<SimulatedPrinter::Pulse> m_pulses;
    QStringList m_events;
    qint64 m_bytesRead = 0;
    std::function<void()> m_onPulse;
};
