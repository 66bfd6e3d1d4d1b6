#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// An SMS gateway on 127.0.0.1 that records the raw path and query of each
// request and answers as told.
class FakeGateway : public QObject
{
    Q_OBJECT

public:
    enum class Mode { Answer, Hold, ServerError, Close };

    FakeGateway();

    QString baseUrl() const;
    void setAnswer(const QString &answer) { m_answer = answer; }
    // The answer to requests for one path, before the general answer.
    void setAnswer(const QByteArray &path, const QString &answer) { m_pathAnswers.insert(path, answer); }
    void setMode(Mode mode) { m_mode = mode; }

    const QList<QByteArray> &paths() const { return m_paths; }
    const QList<QByteArray> &queries() const { return m_queries; }
    int held() const { return int(m_held.size()); }
    // Answers the held requests with the current answer.
    void release();

private:
    void read(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QByteArray &status, const QByteArray &body);

    QTcpServer m_server;
    Mode m_mode = Mode::Answer;
    QString m_answer = QStringLiteral("000");
    QHash<QByteArray, QString> m_pathAnswers;
    QList<QByteArray> m_paths;
    QList<QByteArray> m_queries;
    QList<QTcpSocket *> m_held;
};
