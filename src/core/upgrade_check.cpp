/*
 * Checks an upgrade server for a newer version and, if the user agrees, starts the external
 * upgrader. start reads the host from the local QHup.ini and requests the server's QHup.ini.
 * replied saves that text as QHupd.ini, takes its VersionNo from [VersionInfo] and passes it to
 * compare. compare asks the user and launches the upgrader. Once a check gets past the running
 * test, every path ends by emitting finished. A manual check also reports "up to date" and
 * failures in message boxes; an automatic one does not.
 */
#include "upgrade_check.h"

#include "app_paths.h"
#include "messages.h"
#include "session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>

namespace {

QString localFile()
{
    return AppPaths::dataFile(QStringLiteral("QHup.ini"));
}

// A fresh installation gets a QHup.ini to fill in, so that the shop sees
// where the upgrade server goes.
void writeDefaultLocalFile()
{
    // An existing file is never rewritten, so the host a shop entered survives.
    if (QFileInfo::exists(localFile()))
        return;
    QSettings settings(localFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("HostInfo/HostAddr"), QString());
    settings.setValue(QStringLiteral("VersionInfo/VersionNo"), session().BanBen);
    settings.setValue(QStringLiteral("MainPgmName/PgmName"), QStringLiteral("qhclient"));
}

QString hostAddress()
{
    writeDefaultLocalFile();
    // The host is trimmed; an empty one means no server is set up, and start fails at once.
    return QSettings(localFile(), QSettings::IniFormat).value(QStringLiteral("HostInfo/HostAddr")).toString().trimmed();
}

QUrl remoteFile(const QString &host)
{
    const bool hasScheme = host.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
                           || host.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    const QString base = hasScheme ? host : QStringLiteral("http://") + host;
    return QUrl(base + QLatin1Char('/') + session().UPIP + QStringLiteral("/QHup.ini"));
}

bool saveCopy(const QByteArray &body)
{
    QSaveFile copy(AppPaths::dataFile(QStringLiteral("QHupd.ini")));
    // QSaveFile writes to a temporary file and replaces QHupd.ini only on commit(), so an
    // interrupted write keeps the previous copy.
    return copy.open(QIODevice::WriteOnly) && copy.write(body) == body.size() && copy.commit();
}

} // namespace

UpgradeCheck::UpgradeCheck(QObject *parent)
    : QObject(parent)
{
}

void UpgradeCheck::start(Kind kind)
{
    // A second start while a reply is pending returns without emitting finished.
    if (isRunning())
        return;
    const QString host = hostAddress();
    if (host.isEmpty()) {
        failed(kind);
        return;
    }
    QNetworkRequest request(remoteFile(host));
    // The transfer timeout aborts a stalled download. The reply then finishes with an error, which
    // replied treats as a failure.
    request.setTransferTimeout(m_timeout);
    m_reply = m_network.get(request);
    // kind is captured so the reply is reported the way the check was started.
    connect(m_reply, &QNetworkReply::finished, this, [this, kind] { replied(kind); });
}

QString UpgradeCheck::remoteVersion(const QByteArray &iniText)
{
    // Only a VersionNo key inside a [VersionInfo] section counts, with names compared
    // case-insensitively. A byte-order mark is stripped from the start of a line. For example,
    // "[versioninfo]\r\nVersionNo = 2.1" gives "2.1", because trimming also removes the \r.
    bool inSection = false;
    const QStringList lines = QString::fromUtf8(iniText).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.startsWith(QLatin1Char('['))) {
            inSection = line.compare(QLatin1String("[VersionInfo]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // equals > 0 skips lines with no '=' and lines that start with one.
        if (inSection && equals > 0
            && line.left(equals).trimmed().compare(QLatin1String("VersionNo"), Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

void UpgradeCheck::replied(Kind kind)
{
    QNetworkReply *reply = m_reply;
    m_reply.clear();
    // deleteLater only defers deletion to the event loop, so the reply can still be read below.
    reply->deleteLater();
    const QByteArray body = reply->readAll();
    const QString remote = remoteVersion(body);
    // The copy is saved only when there was no network error. A copy with no VersionNo is still
    // saved, and the check then fails.
    if (reply->error() != QNetworkReply::NoError || !saveCopy(body) || remote.isEmpty()) {
        failed(kind);
        return;
    }
    compare(kind, remote);
}

void UpgradeCheck::compare(Kind kind, const QString &remote)
{
    // Only an exact match with the running version counts as current; any other text, older
    // versions included, offers an upgrade.
    if (remote == session().BanBen.trimmed()) {
        if (kind == Kind::Manual)
            Messages::information(QStringLiteral("当前系统为最新版本。"));
        Q_EMIT finished();
        return;
    }
    const QString question = QStringLiteral("是否确定升级到") + remote + QStringLiteral("版本")
                             + QStringLiteral("\n提示：升级时系统会自动关系程序，请在关闭前保存相关信息。");
    // Declining still emits finished; upgraderStarted is emitted only when the detached start
    // succeeds.
    if (Messages::ask(question, QStringLiteral("发现新版本"))) {
        if (startUpgrader(kind))
            Q_EMIT upgraderStarted();
        else
            Messages::warning(QStringLiteral("升级程序启动失败，请确定升级程序是否存在"));
    }
    Q_EMIT finished();
}

void UpgradeCheck::failed(Kind kind)
{
    if (kind == Kind::Manual)
        Messages::warning(QStringLiteral("检查更新失败，请确定升级服务器配置是否正确"));
    Q_EMIT finished();
}

QString UpgradeCheck::upgraderPath() const
{
    // A set m_programFolder takes the place of the program directory.
    const QString folder = m_programFolder.isEmpty() ? AppPaths::programDir() : m_programFolder;
#ifdef Q_OS_WIN
    return QDir(folder).absoluteFilePath(QStringLiteral("UPdata.exe"));
#else
    return QDir(folder).absoluteFilePath(QStringLiteral("UPdata"));
#endif
}

// The two checks hand the upgrader different values; each value is one
// argument, so that blanks inside a title need no quoting.
QStringList UpgradeCheck::upgraderArguments(Kind kind) const
{
    // An automatic check passes four values and a manual one three; the second value is ShengJiMC
    // for automatic and MingCheng for manual.
    const Session &state = session();
    if (kind == Kind::Automatic)
        return {state.BanBen, state.ShengJiMC, state.UPIP, state.ShengJiBao};
    return {state.BanBen, state.MingCheng, state.UPIP};
}

bool UpgradeCheck::startUpgrader(Kind kind) const
{
    const QString program = upgraderPath();
    // A missing or non-executable file is refused without trying to start it. The upgrader runs
    // with its own folder as the working directory.
    if (!QFileInfo(program).isExecutable())
        return false;
    return QProcess::startDetached(program, upgraderArguments(kind), QFileInfo(program).absolutePath());
}
