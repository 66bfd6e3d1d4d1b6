/*
 * Acts as a minimal HTTP endpoint on the loopback address. Incoming bytes are collected per socket
 * until the header ends. The request target's path and query are then recorded, and the reply
 * follows the current mode. Held sockets wait in m_held until release answers them.
 */
#include "fake_gateway.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <utility>

FakeGateway::FakeGateway()
{
    // No port is given, so the system picks a free one, which baseUrl reads back.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
    });
}

QString FakeGateway::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void FakeGateway::release()
{
    // std::exchange empties m_held before answering, so held() is 0 afterwards.
    for (QTcpSocket *socket : std::exchange(m_held, {}))
        answer(socket, "200 OK", m_answer.toUtf8());
}

void FakeGateway::read(QTcpSocket *socket)
{
    // A request can arrive in pieces, so it builds up in a socket property until a blank line ends
    // the header; any body is ignored.
    const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    // "GET /path?query HTTP/1.1"
    const QByteArray target = request.left(request.indexOf("\r\n")).split(' ').value(1);
    // Without '?', mark is -1, so left keeps the whole target and the query is recorded empty.
    const qsizetype mark = target.indexOf('?');
    m_paths << target.left(mark);
    m_queries << (mark < 0 ? QByteArray() : target.mid(mark + 1));
    switch (m_mode) {
    case Mode::Answer:
        answer(socket, "200 OK", m_pathAnswers.value(m_paths.last(), m_answer).toUtf8());
        break;
    case Mode::Hold:
        m_held << socket;
        break;
    case Mode::ServerError:
        answer(socket, "500 Internal Server Error", "000");
        break;
    case Mode::Close:
        socket->abort();
        socket->deleteLater();
        break;
    }
}

void FakeGateway::answer(QTcpSocket *socket, const QByteArray &status, const QByteArray &body)
{
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}
