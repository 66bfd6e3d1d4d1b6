/*
 * Implements SimulatedPrinter. A QTcpServer takes over a listening socket made by hand, and each
 * accepted connection is tracked in m_connections with its undecoded buffer and its current
 * receipt. Bytes reach read() in one of two ways: straight from readyRead when reading is neither
 * held nor paced, or through the m_reader timer calling readSome(), which shares a row budget
 * across all sockets. read() appends bytes to the buffer and decode() splits them with
 * EscPosDecoder::parseOne. handle() answers status requests, emits pulses and collects commands
 * until a cut or a disconnect finishes the receipt as a rendered page.
 */
#include "simulated_printer.h"

#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Used both as the kernel's SO_RCVBUF and as Qt's read buffer size, so bytes that are not read yet
// pile up at the sender.
constexpr int ReceiveBuffer = 4096;
// Interval of the pacing timer, in milliseconds.
constexpr int ReadTick = 2;
constexpr uchar StatusBase = 0x12;

using Kind = EscPosDecoder::Command::Kind;

// A listening socket whose accepted connections take little before the
// printer reads them.
int smallBufferedListener(const QHostAddress &address, quint16 port)
{
    // IPv4 only: the socket is AF_INET. The buffer size is set on the listening socket so that the
    // connections it accepts start with it.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int yes = 1;
    const int buffer = ReceiveBuffer;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = htonl(address.toIPv4Address());
    // Backlog of 16 pending connections. If bind or listen fails, the descriptor is closed and -1
    // is returned.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&where), sizeof where) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

SimulatedPrinter::SimulatedPrinter(int paperDots, QObject *parent)
    : QObject(parent)
    , m_paperDots(paperDots)
    , m_server(this)
    , m_reader(this)
{
    // Registering the types lets Receipt and Pulse travel through queued signal connections.
    qRegisterMetaType<SimulatedPrinter::Receipt>();
    qRegisterMetaType<SimulatedPrinter::Pulse>();
    connect(&m_server, &QTcpServer::newConnection, this, &SimulatedPrinter::accept);
    m_reader.setInterval(ReadTick);
    connect(&m_reader, &QTimer::timeout, this, &SimulatedPrinter::readSome);
    m_clock.start();
}

SimulatedPrinter::~SimulatedPrinter()
{
    for (QTcpSocket *socket : m_connections.keys())
        socket->abort();
}

bool SimulatedPrinter::listen(const QHostAddress &address, quint16 port)
{
    const int fd = smallBufferedListener(address, port);
    if (fd < 0)
        return false;
    // If QTcpServer refuses the descriptor, it is closed here, because nothing else owns it.
    if (m_server.setSocketDescriptor(fd))
        return true;
    ::close(fd);
    return false;
}

quint16 SimulatedPrinter::port() const
{
    return m_server.serverPort();
}

void SimulatedPrinter::stopListening()
{
    m_server.close();
}

void SimulatedPrinter::setBehaviour(const Behaviour &behaviour)
{
    m_behaviour = behaviour;
    // The timer runs only when reading is held or paced; otherwise readyRead drives reading. The
    // readSome() call at the end takes in bytes that waited while reading was held or paced.
    if (m_behaviour.rowsPerSecond > 0 || m_behaviour.hold)
        m_reader.start();
    else
        m_reader.stop();
    readSome();
}

void SimulatedPrinter::release()
{
    // Clears hold and applies the behaviour again, which stops or keeps the timer and reads what
    // has waited.
    m_behaviour.hold = false;
    setBehaviour(m_behaviour);
}

void SimulatedPrinter::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Caps Qt's own buffer, so unread data stays in the kernel and slows the sender.
        socket->setReadBufferSize(ReceiveBuffer);
        m_connections.insert(socket, Connection());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // Reads at once only in unpaced mode; when held or paced, the bytes are left for the
            // timer.
            if (!m_behaviour.hold && m_behaviour.rowsPerSecond <= 0)
                read(socket, -1);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { closed(socket); });
        if (!m_behaviour.hold && m_behaviour.rowsPerSecond <= 0)
            read(socket, -1);
    }
}

// What a printer at the set speed has printed since the last look, in bytes of
// full-width raster rows.
qint64 SimulatedPrinter::budget()
{
    // Turns elapsed time into rows at the set speed. Example: 2000 rows/s over 2 ms gives 4 rows,
    // and on a 576-dot roll each row is 72 bytes, so the budget is 288 bytes. The fractional rows
    // are kept for the next call.
    const qint64 now = m_clock.elapsed();
    m_budgetRows += double(now - m_lastBudgetAt) * m_behaviour.rowsPerSecond / 1000.0;
    m_lastBudgetAt = now;
    const qint64 bytes = qint64(m_budgetRows) * (m_paperDots / 8);
    m_budgetRows -= double(qint64(m_budgetRows));
    return bytes;
}

void SimulatedPrinter::readSome()
{
    if (m_behaviour.hold)
        return;
    // -1 means there is no limit on the bytes read.
    qint64 available = m_behaviour.rowsPerSecond > 0 ? budget() : -1;
    const QList<QTcpSocket *> sockets = m_connections.keys();
    for (QTcpSocket *socket : sockets) {
        // Once the budget is used up, the remaining sockets wait for the next tick; the order
        // follows QHash's order, which is arbitrary.
        if (available == 0)
            break;
        // Only the bytes a socket really consumed, read from readTotal before and after, come off
        // the shared budget.
        const qint64 before = m_connections.value(socket).readTotal;
        read(socket, available);
        if (available > 0)
            available = std::max<qint64>(0, available - (m_connections.value(socket).readTotal - before));
    }
}

void SimulatedPrinter::read(QTcpSocket *socket, qint64 budget)
{
    auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    Connection &connection = *found;
    qint64 wanted = budget < 0 ? socket->bytesAvailable() : std::min(budget, socket->bytesAvailable());
    const bool dropping = m_behaviour.dropAfterBytes >= 0;
    // Caps the read so that exactly dropAfterBytes bytes are taken in before the drop.
    if (dropping)
        wanted = std::min(wanted, m_behaviour.dropAfterBytes - connection.readTotal);
    const QByteArray chunk = socket->read(std::max<qint64>(0, wanted));
    if (!chunk.isEmpty()) {
        connection.buffer += chunk;
        connection.readTotal += chunk.size();
        m_totalRead += chunk.size();
        decode(socket, connection);
        Q_EMIT bytesRead(m_totalRead);
    }
    // The entry is removed before abort, so the closed() that the disconnect triggers finds
    // nothing and emits no receipt for these bytes.
    if (dropping && connection.readTotal >= m_behaviour.dropAfterBytes) {
        m_connections.remove(socket);
        socket->abort();
        socket->deleteLater();
    }
}

void SimulatedPrinter::decode(QTcpSocket *socket, Connection &connection)
{
    qsizetype offset = 0;
    // NeedMore stops the loop and leaves a partial command for the next read. An unknown byte
    // records only the first error, with its offset in the receipt, keeps the byte in the receipt
    // bytes and moves on one byte.
    while (offset < connection.buffer.size()) {
        const EscPosDecoder::Parsed parsed = EscPosDecoder::parseOne(connection.buffer, offset);
        if (parsed.step == EscPosDecoder::Step::NeedMore)
            break;
        if (parsed.step == EscPosDecoder::Step::Unknown) {
            if (connection.error.isEmpty()) {
                connection.errorOffset = connection.receipt.size();
                connection.error = QStringLiteral("unknown byte 0x%1 at offset %2")
                                       .arg(uchar(connection.buffer.at(offset)), 2, 16, QLatin1Char('0'))
                                       .arg(connection.errorOffset);
            }
            connection.receipt += connection.buffer.at(offset);
            ++offset;
            continue;
        }
        EscPosDecoder::Command command = parsed.command;
        const QByteArray bytes = connection.buffer.mid(offset, command.length);
        offset += command.length;
        // Status requests and pulses are answered or emitted but are neither kept in the receipt
        // bytes nor counted in command offsets.
        if (command.kind != Kind::StatusRequest && command.kind != Kind::Pulse) {
            command.offset = connection.receipt.size();
            connection.receipt += bytes;
        }
        handle(socket, connection, command);
    }
    // Drops what was decoded; a command split across reads stays at the front of the buffer.
    connection.buffer.remove(0, offset);
}

void SimulatedPrinter::handle(QTcpSocket *socket, Connection &connection, const EscPosDecoder::Command &command)
{
    switch (command.kind) {
    case Kind::StatusRequest:
        // n of 4 gets the paper status and any other n the offline status; in silent mode nothing
        // is written.
        if (!m_behaviour.silent)
            socket->write(QByteArray(1, command.value == 4 ? paperStatus() : offlineStatus()));
        return;
    case Kind::Pulse:
        // Pin value 0 maps to pin 2 and any other value to pin 5; both times are doubled into
        // milliseconds.
        Q_EMIT pulsed({command.value == 0 ? 2 : 5, command.second * 2, command.third * 2});
        return;
    case Kind::Cut:
        // The cut is added to the commands before the page is rendered, so the rendering sees it.
        connection.commands << command;
        finishReceipt(connection, true);
        return;
    default:
        connection.commands << command;
    }
}

void SimulatedPrinter::finishReceipt(Connection &connection, bool cut)
{
    Receipt receipt;
    receipt.bytes = connection.receipt;
    receipt.decoded.commands = connection.commands;
    receipt.decoded.error = connection.error;
    receipt.decoded.errorOffset = connection.errorOffset;
    receipt.page = EscPosDecoder::renderPage(connection.commands, m_paperDots);
    receipt.cut = cut;
    // Everything is reset after copying, so the next receipt on the same connection starts empty.
    connection.receipt.clear();
    connection.commands.clear();
    connection.error.clear();
    connection.errorOffset = -1;
    Q_EMIT receiptPrinted(receipt);
}

void SimulatedPrinter::closed(QTcpSocket *socket)
{
    auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    // Takes in what is left in the socket first; that read can drop the connection, so it is
    // looked up again.
    read(socket, -1);
    found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    // A receipt is emitted, uncut, only if something besides Initialize arrived or a byte was
    // rejected. A connection that only sent ESC @ or status requests leaves no page.
    const bool printed = std::any_of(found->commands.begin(), found->commands.end(), [](const auto &c) {
        return c.kind != Kind::Initialize;
    });
    if (printed || !found->error.isEmpty())
        finishReceipt(*found, false);
    m_connections.erase(found);
    socket->deleteLater();
}

char SimulatedPrinter::offlineStatus() const
{
    // coverOpen adds 0x04 and paperOut adds 0x20 to the base byte.
    uchar b = StatusBase;
    if (m_behaviour.coverOpen)
        b |= 0x04;
    if (m_behaviour.paperOut)
        b |= 0x20;
    return char(b);
}

char SimulatedPrinter::paperStatus() const
{
    // paperNearEnd adds 0x0C and paperOut adds 0x60 to the base byte.
    uchar b = StatusBase;
    if (m_behaviour.paperNearEnd)
        b |= 0x0C;
    if (m_behaviour.paperOut)
        b |= 0x60;
    return char(b);
}
