#pragma once

#include "app_settings.h"

#include <QByteArray>
#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The receipt printer's queue, one per process: receipts and drawer pulses go
// to the printer in order on one worker thread, so that a slow, full or
// missing printer never holds up the till. A pulse waiting goes ahead of
// waiting receipts, never into the middle of one. Nothing is retried by
// itself: printing again is a person's act.
class ReceiptPrinter : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Receipt, Pulse };
    // Makes a receipt's bytes for the printer as set; runs on the worker.
    using Maker = std::function<QByteArray(const TillDevices &devices)>;

    inline static constexpr int PulseSeconds = 3;

    struct Outcome
    {
        quint64 id = 0;
        Kind kind = Kind::Receipt;
        QString label;          // "产品销售单 XS…" or the drawer's
        bool sent = false;
        QString reason;         // why it was not sent
        QString warning;        // sent, with something to tell
        QByteArray bytes;       // what was (or would have been) sent
    };

    static ReceiptPrinter &instance();
    ~ReceiptPrinter() override;

    // Queues a receipt for the printer of QHClient.ini as it is set now, or
    // for the devices given (a test from the settings page before saving).
    quint64 print(const QString &label, Maker make, std::optional<TillDevices> devices = std::nullopt);
    // Queues bytes made before, as they were (printing a failed receipt again).
    quint64 printBytes(const QString &label, const QByteArray &bytes);
    // Queues the drawer's pulse on its pin; done runs on the GUI thread with
    // its outcome, before finished is emitted to anyone else.
    using Done = std::function<void(const ReceiptPrinter::Outcome &outcome)>;
    quint64 pulse(const QString &label, Done done = {}, std::optional<TillDevices> devices = std::nullopt);

    // Nothing waiting and nothing being sent.
    bool isIdle() const;
    // For tests and benchmarks: runs the event loop until idle and every
    // outcome is delivered; false after the timeout.
    bool waitForIdle(int milliseconds);

    // Something the cashier should see without being stopped by it.
    void announce(const QString &text);

Q_SIGNALS:
    // Delivered on the GUI thread, in the order the jobs ran.
    void finished(const ReceiptPrinter::Outcome &outcome);
    // From the worker; finished follows on the GUI thread.
    void ran(const ReceiptPrinter::Outcome &outcome);
    void announced(const QString &text);

private:
    ReceiptPrinter();
    // The worker ends with the application object, before the statics go.
    static void stopWorker();
    quint64 queue(Kind kind, const QString &label, Maker make, std::optional<TillDevices> devices);
    void delivered(const ReceiptPrinter::Outcome &outcome);

    struct Worker;
    std::unique_ptr<Worker> m_worker;
    QHash<quint64, Done> m_done;
    quint64 m_queued = 0;
    quint64 m_delivered = 0;
};

Q_DECLARE_METATYPE(ReceiptPrinter::Outcome)
