#pragma once

#include "escpos_decoder.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

// A network receipt printer on 127.0.0.1 (or any address): it answers
// DLE EOT with its state, prints each receipt up to its cut as a page and
// reports every drawer pulse. Its behaviour can be set to fail as real
// printers do: paper out, cover open, no status answers, holding the bytes,
// printing at a given speed, dropping the connection.
class SimulatedPrinter : public QObject
{
    Q_OBJECT

public:
    struct Behaviour
    {
        bool paperOut = false;
        bool paperNearEnd = false;
        bool coverOpen = false;
        bool silent = false;          // never answers a status request
        bool hold = false;            // reads nothing until released
        int rowsPerSecond = 0;        // print speed in dot rows (250 mm/s: 2000); 0: as fast as sent
        qint64 dropAfterBytes = -1;   // closes a connection after reading that many bytes
    };

    struct Receipt
    {
        QByteArray bytes;             // what printed: every command but the status requests
        EscPosDecoder::Decoded decoded;
        QImage page;
        bool cut = false;
    };

    struct Pulse
    {
        int pin = 2;
        int onMilliseconds = 0;
        int offMilliseconds = 0;
    };

    explicit SimulatedPrinter(int paperDots, QObject *parent = nullptr);
    ~SimulatedPrinter() override;

    // Listens with a small receive buffer, so that a printer that holds or
    // prints slowly makes the sender wait as a real one does. Port 0: any free one.
    bool listen(const QHostAddress &address, quint16 port);
    quint16 port() const;
    // Stops listening: connections are refused from now on.
    void stopListening();
    void setBehaviour(const Behaviour &behaviour);
    Behaviour behaviour() const { return m_behaviour; }
    void release();

Q_SIGNALS:
    void receiptPrinted(const SimulatedPrinter::Receipt &receipt);
    void pulsed(const SimulatedPrinter::Pulse &pulse);
    // Every read, with the total bytes read on all connections so far.
    void bytesRead(qint64 total);

private:
    struct Connection
    {
        QByteArray buffer;       // not yet decoded
        QByteArray receipt;      // the current receipt's bytes
        QList<EscPosDecoder::Command> commands;
        QString error;
        qsizetype errorOffset = -1;
        qint64 readTotal = 0;
        qint64 receiptStart = 0; // offset of the current receipt in the connection
    };

    void accept();
    void readSome();
    void read(QTcpSocket *socket, qint64 budget);
    void decode(QTcpSocket *socket, Connection &connection);
    void handle(QTcpSocket *socket, Connection &connection, const EscPosDecoder::Command &command);
    void finishReceipt(Connection &connection, bool cut);
    void closed(QTcpSocket *socket);
    char offlineStatus() const;
    char paperStatus() const;
    qint64 budget();

    int m_paperDots;
    QTcpServer m_server;
    Behaviour m_behaviour;
    QHash<QTcpSocket *, Connection> m_connections;
    QTimer m_reader;
    QElapsedTimer m_clock;
    qint64 m_lastBudgetAt = 0;
    double m_budgetRows = 0;
    qint64 m_totalRead = 0;
};

Q_DECLARE_METATYPE(SimulatedPrinter::Receipt)
Q_DECLARE_METATYPE(SimulatedPrinter::Pulse)
