#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QNetworkReply;

// The online upgrade check: reads the upgrade server from QHup.ini, fetches
// the server's QHup.ini (kept as QHupd.ini), compares its version with the
// running one and, when the user agrees, starts the upgrader beside the
// program. Asynchronous: the window stays responsive while it waits.
class UpgradeCheck : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Automatic, Manual };

    explicit UpgradeCheck(QObject *parent = nullptr);

    void start(Kind kind);
    bool isRunning() const { return !m_reply.isNull(); }

    // Where the upgrader program lies: the program folder unless set.
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }

    // The version text of an INI text's [VersionInfo] VersionNo, trimmed.
    static QString remoteVersion(const QByteArray &iniText);

Q_SIGNALS:
    // The upgrader runs; the main window closes now.
    void upgraderStarted();
    // The check came to its end, whatever the outcome.
    void finished();

private:
    void replied(Kind kind);
    void compare(Kind kind, const QString &remote);
    void failed(Kind kind);
    bool startUpgrader(Kind kind) const;
    QString upgraderPath() const;
    QStringList upgraderArguments(Kind kind) const;

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    QString m_programFolder;
    int m_timeout = 15000;
};
