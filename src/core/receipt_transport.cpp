/*
 * Sends a receipt's bytes to the printer in one of three ways, chosen by send: writing a device
 * file, a TCP connection, or piping to the lp program. Each path works within the single deadline
 * it is given and turns every failure into a Sent with a reason. A failure is marked unreachable
 * when the printer could not be got at all, which makes the printer's worker fail its waiting
 * receipts. File and socket descriptors are opened non-blocking and closed by Descriptor on every
 * return, and all waiting goes through poll so the deadline bounds it.
 */
#include "receipt_transport.h"

#include "escpos.h"

#include <QProcess>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/lp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ReceiptTransport {

namespace {

// Little is buffered on the way, so a printer that stops taking bytes is
// noticed within the deadline instead of after the whole receipt.
constexpr int SendBuffer = 16384;
// Once the printer has acknowledged every byte, it gets 500 ms more to close its side before the
// send counts as done.
constexpr int ClosingGraceMilliseconds = 500;

const QString NoAnswer = QStringLiteral("打印机没有响应");
const QString Dropped = QStringLiteral("打印机连接中断");

// Owns a file descriptor and closes it on leaving scope; the negative value from a failed open is
// never closed.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

int remaining(QDeadlineTimer deadline, int cap = -1)
{
    // A passed deadline gives 0, so poll then only checks; 1200 ms left with a cap of 50 gives 50.
    const qint64 left = std::max<qint64>(0, deadline.remainingTime());
    return int(cap >= 0 ? std::min<qint64>(left, cap) : left);
}

bool waitFor(int fd, short events, int milliseconds)
{
    pollfd p{fd, events, 0};
    int result;
    do {
        // poll is restarted after a signal. A timeout or poll error gives false; any reported
        // event, hangup or error included, gives true.
        result = ::poll(&p, 1, milliseconds);
    } while (result < 0 && errno == EINTR);
    return result > 0;
}

// Writes everything or says why not; a socket is written without SIGPIPE.
QString writeAll(int fd, const QByteArray &bytes, QDeadlineTimer deadline, bool socket)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // send with MSG_NOSIGNAL keeps a closed socket from raising SIGPIPE; a device file uses
        // write.
        const ssize_t written = socket ? ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL)
                                       : ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written > 0) {
            // A partial write moves the offset on, and the rest is written on the next turn.
            done += written;
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        // EAGAIN means the non-blocking descriptor is full. Any other error ends the write, and a
        // reset or closed peer is reported as dropped.
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return errno == EPIPE || errno == ECONNRESET ? Dropped
                                                         : QStringLiteral("写入打印机失败：%1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        // Waits for room to write until the deadline; no room in time means the printer did not
        // answer.
        if (deadline.hasExpired() || !waitFor(fd, POLLOUT, remaining(deadline)))
            return NoAnswer;
    }
    return {};
}

Sent deviceFailure(int error, const QString &path)
{
    // Every open failure counts as unreachable, so the receipts waiting behind it fail at once.
    switch (error) {
    case ENOENT:
        return Sent::failed(QStringLiteral("找不到打印机 %1").arg(path), true);
    case EACCES:
    case EPERM:
        return Sent::failed(QStringLiteral("没有权限写入 %1（请将当前用户加入 lp 组）").arg(path), true);
    case ENXIO:
    case ENODEV:
        return Sent::failed(QStringLiteral("打印机未连接 %1").arg(path), true);
    default:
        return Sent::failed(QStringLiteral("无法打开打印机 %1：%2").arg(path, QString::fromLocal8Bit(std::strerror(error))),
                            true);
    }
}

// The USB printer class reports paper and errors through the kernel; other
// files (a parallel port, a pipe) have nothing to say.
QString usbRefusal(int fd, const QString &path)
{
    if (!path.startsWith(QLatin1String("/dev/usb/lp")))
        return {};
    int status = 0;
    // A failed status query is no refusal, and the bytes are written anyway.
    if (::ioctl(fd, LPGETSTATUS, &status) != 0)
        return {};
    // Paper out is checked before the error bit, and a cleared LP_PERRORP bit is taken as a fault.
    if (status & LP_POUTPA)
        return QStringLiteral("打印机缺纸");
    if (!(status & LP_PERRORP))
        return QStringLiteral("打印机故障");
    return {};
}

Sent sendToDevice(const TillDevices &devices, const QByteArray &bytes, QDeadlineTimer deadline)
{
    const QString path = devices.device;
    // O_NONBLOCK keeps open and write from blocking, so writeAll's poll and the deadline decide
    // how long to wait.
    const Descriptor file(::open(path.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.fd() < 0)
        return deviceFailure(errno, path);
    if (const QString refusal = usbRefusal(file.fd(), path); !refusal.isEmpty())
        return Sent::failed(refusal);
    if (const QString failure = writeAll(file.fd(), bytes, deadline, false); !failure.isEmpty())
        return Sent::failed(failure);
    return {true, {}, {}, false};
}

int connectTo(const TillDevices &devices, QDeadlineTimer deadline)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    // Only IPv4 is asked for, and only the first address found is tried.
    if (::getaddrinfo(devices.host.toUtf8().constData(), QByteArray::number(devices.port).constData(), &hints, &found)
        != 0)
        return -1;
    const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &SendBuffer, sizeof SendBuffer);
        // A non-blocking connect normally returns EINPROGRESS; success is then read from SO_ERROR
        // once the socket turns writable.
        const bool started = ::connect(fd, found->ai_addr, found->ai_addrlen) == 0 || errno == EINPROGRESS;
        int error = 0;
        socklen_t length = sizeof error;
        // The connect wait is the deadline's remaining time, capped at 2000 ms; with 800 ms left
        // it waits 800.
        const bool connected = started && waitFor(fd, POLLOUT, remaining(deadline, ConnectMilliseconds))
                               && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        if (!connected) {
            ::close(fd);
            ::freeaddrinfo(found);
            return -1;
        }
    }
    ::freeaddrinfo(found);
    // Returns -1 when the name does not resolve, the socket cannot be made or the connection
    // fails.
    return fd;
}

// Both status bytes, or nothing when the printer keeps quiet.
std::optional<EscPos::Status> askStatus(int fd, QDeadlineTimer deadline)
{
    // The two requests go out together, and the two reply bytes are read back in the same order.
    const QByteArray request = EscPos::statusRequest(EscPos::OfflineStatus) + EscPos::statusRequest(EscPos::PaperStatus);
    if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size())
        return std::nullopt;
    // Waits at most 300 ms, or less when the overall deadline is nearer: 120 ms left gives 120.
    const QDeadlineTimer answer(std::min<qint64>(StatusMilliseconds, std::max<qint64>(0, deadline.remainingTime())));
    char status[2];
    int got = 0;
    while (got < 2 && waitFor(fd, POLLIN, remaining(answer))) {
        const ssize_t n = ::recv(fd, status + got, size_t(2 - got), 0);
        // A closed connection or read error gives no status rather than a failure, and the caller
        // then prints without it.
        if (n <= 0)
            return std::nullopt;
        got += int(n);
    }
    if (got < 2)
        return std::nullopt;
    return EscPos::Status::fromBytes(status[0], status[1]);
}

// Holds the connection until the printer has read the last byte and closed
// its side, so a printer that drops it is noticed. A printer that keeps it
// open is taken as done once nothing is left unacknowledged.
QString finishConnection(int fd, QDeadlineTimer deadline)
{
    ::shutdown(fd, SHUT_WR);
    // Forever stands for a grace period that has not yet started.
    QDeadlineTimer grace = QDeadlineTimer::Forever;
    char sink[64];
    while (!deadline.hasExpired()) {
        int unacknowledged = 0;
        // TIOCOUTQ on a TCP socket counts bytes not yet acknowledged; the grace period starts the
        // first time it reads zero.
        if (grace.isForever() && ::ioctl(fd, TIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0)
            grace.setRemainingTime(ClosingGraceMilliseconds);
        if (grace.hasExpired())
            return {};
        // Waits in slices of at most 50 ms, so the unacknowledged count is checked again often.
        if (!waitFor(fd, POLLIN, remaining(grace.isForever() ? deadline : grace, 50)))
            continue;
        // Anything the printer sends now is read and discarded; 0 bytes means it closed its side,
        // which ends the send well.
        const ssize_t n = ::recv(fd, sink, sizeof sink, 0);
        if (n == 0)
            return {};
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return Dropped;
    }
    // The deadline passed before the printer closed its side or acknowledged everything.
    return NoAnswer;
}

Sent sendToNetwork(const TillDevices &devices, const QByteArray &bytes, QDeadlineTimer deadline)
{
    const Descriptor socket(connectTo(devices, deadline));
    if (socket.fd() < 0)
        return Sent::failed(QStringLiteral("无法连接打印机 %1").arg(devices.printerName()), true);
    Sent sent{true, {}, {}, false};
    // A printer that does not answer the status request is printed to anyway; one that answers
    // with a refusal is not.
    if (const std::optional<EscPos::Status> status = askStatus(socket.fd(), deadline)) {
        if (const QString refusal = status->refusal(); !refusal.isEmpty())
            return Sent::failed(refusal);
        if (status->paperNearEnd)
            sent.warning = QStringLiteral("打印纸即将用完");
    }
    QString failure = writeAll(socket.fd(), bytes, deadline, true);
    if (failure.isEmpty())
        failure = finishConnection(socket.fd(), deadline);
    // Only a dropped connection counts as unreachable; a write or close that ran out of time does
    // not.
    return failure.isEmpty() ? sent : Sent::failed(failure, failure == Dropped);
}

Sent sendToQueue(const TillDevices &devices, const QByteArray &bytes, QDeadlineTimer deadline)
{
    // An empty queue name, like an lp program that will not start, counts as unreachable.
    if (devices.queue.isEmpty())
        return Sent::failed(QStringLiteral("未设置CUPS打印队列"), true);
    QProcess lp;
    lp.setProgram(devices.lpProgram);
    // The raw option passes the bytes to the printer unchanged.
    lp.setArguments({QStringLiteral("-d"), devices.queue, QStringLiteral("-o"), QStringLiteral("raw")});
    lp.start();
    if (!lp.waitForStarted(remaining(deadline)))
        return Sent::failed(QStringLiteral("无法运行 %1").arg(devices.lpProgram), true);
    lp.write(bytes);
    lp.closeWriteChannel();
    if (!lp.waitForFinished(remaining(deadline))) {
        // A stuck lp is killed and given up to one second to exit.
        lp.kill();
        lp.waitForFinished(1000);
        return Sent::failed(QStringLiteral("CUPS打印队列没有响应"));
    }
    if (lp.exitStatus() == QProcess::NormalExit && lp.exitCode() == 0)
        return {true, {}, {}, false};
    // Only the first line of lp's error output is kept; when there is none, the exit code is
    // reported.
    const QString said = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed().section(QLatin1Char('\n'), 0, 0);
    return Sent::failed(QStringLiteral("CUPS打印失败：%1").arg(said.isEmpty() ? QStringLiteral("lp 退出码 %1").arg(lp.exitCode()) : said));
}

} // namespace

Sent send(const TillDevices &devices, const QByteArray &bytes, QDeadlineTimer deadline)
{
    switch (devices.connection) {
    case TillDevices::Connection::Device:
        return sendToDevice(devices, bytes, deadline);
    case TillDevices::Connection::Network:
        return sendToNetwork(devices, bytes, deadline);
    case TillDevices::Connection::Cups:
        return sendToQueue(devices, bytes, deadline);
    case TillDevices::Connection::None:
        break;
    }
    // Connection::None, and any value not listed, end here as unreachable.
    return Sent::failed(QStringLiteral("本机未设置小票打印机"), true);
}

} // namespace ReceiptTransport
