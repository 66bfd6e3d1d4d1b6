/*
 * Copies the shop database in the background after a login and, blocking behind a progress window,
 * when the program closes. start() hands the copy to a QtConcurrent worker watched by m_copy; its
 * finished signal runs copyDone(), which records the outcome, repaints the status label, warns
 * about automatic failures and emits finished(). Because m_copy allows one copy at a time, every
 * entry point first checks isRunning(). A failure at close cannot be shown then, so it is kept in
 * a setting and reported by the next afterLogin().
 */
#include "automatic_backup.h"

#include "app_settings.h"
#include "database.h"
#include "messages.h"
#include "shared_routines.h"
#include "text_formats.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <atomic>

namespace {

// Settings key holding the error text of a failed copy at close, until the next login reads and
// clears it.
const QString PendingFailure = QStringLiteral("Backup/PendingFailure");

QString reasonWord(Backups::Reason reason)
{
    return reason == Backups::Reason::Manual ? QStringLiteral("手动备份") : QStringLiteral("自动备份");
}

} // namespace

AutomaticBackup::AutomaticBackup(QLabel *status, QObject *parent)
    : QObject(parent)
    , m_status(status)
{
    m_status->setObjectName(QStringLiteral("LBeiFenZhuangTai"));
    connect(&m_copy, &QFutureWatcher<Backups::Result>::finished, this, &AutomaticBackup::copyDone);
}

bool AutomaticBackup::enabled(const QString &key)
{
    // Both must hold: an embedded shop file path, and the setting named by key, which counts as on
    // when it was never saved.
    return !Backups::embeddedShopFile().isEmpty() && AppSettings::value(key, true).toBool();
}

// A server is dumped after the day's first login only where asked: a
// dump of a big shop takes a while, and a server is often backed up by
// itself.
bool AutomaticBackup::enabledAfterLogin()
{
    if (TTData::instance().SQLIP().kind == DatabaseKind::PostgreSQL)
        return AppSettings::value(QStringLiteral("Backup/ServerDaily"), false).toBool();
    return enabled(QStringLiteral("Backup/OnStart"));
}

void AutomaticBackup::afterLogin()
{
    // A failure at the last close is said now, when nothing is being booked.
    const QString pending = AppSettings::value(PendingFailure).toString();
    if (!pending.isEmpty()) {
        // Cleared before telling, so the stored failure is reported by this login only.
        AppSettings::setValue(PendingFailure, QString());
        tellFailure(pending);
    }
    // No copy while one is running or when Backups already has an automatic copy dated today by
    // TextFormats' clock.
    if (!enabledAfterLogin() || isRunning()
        || Backups::automaticTakenOn(TextFormats::currentDateTime().date()))
        return;
    start(Backups::Reason::Automatic);
}

void AutomaticBackup::start(Backups::Reason reason)
{
    if (isRunning())
        return;
    // Stored before the worker starts so that copyDone() knows which kind of copy ended.
    m_reason = reason;
    // The init-capture puts the settings into the lambda itself, so the worker never reads TTData
    // from another thread.
    m_copy.setFuture(QtConcurrent::run([settings = TTData::instance().SQLIP(), reason] {
        return Backups::takeOf(settings, reason);
    }));
}

void AutomaticBackup::copyDone()
{
    const Backups::Result result = m_copy.result();
    // Backups::prune is called with today's date only after a successful copy; a failure is only
    // logged.
    if (result.ok)
        Backups::prune(TextFormats::currentDateTime().date());
    else
        Backups::log(QStringLiteral("backup failed: ") + result.error);
    // Recorded whether it succeeded or not; the detail is the new file on success and the error
    // text on failure.
    TGGShiWu::SW_CaoZuoJiLu(QStringLiteral("数据备份与恢复"), reasonWord(m_reason),
                            result.ok ? QStringLiteral("备份成功") : QStringLiteral("备份失败"),
                            result.ok ? result.info.file : result.error);
    showStatus(result);
    // Only automatic copies raise the warning here; a manual copy's outcome leaves only through
    // finished().
    if (!result.ok && m_reason == Backups::Reason::Automatic)
        tellFailure(result.error);
    Q_EMIT finished(result);
}

void AutomaticBackup::showStatus(const Backups::Result &result)
{
    if (result.ok) {
        m_status->setStyleSheet(QString());
        m_status->setText(QStringLiteral("最近备份：") + result.info.moment.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        return;
    }
    m_status->setStyleSheet(QStringLiteral("color: #c62828;"));
    m_status->setText(QStringLiteral("自动备份失败"));
}

// Once per run, and only while no window waits for an answer of its own.
void AutomaticBackup::tellFailure(const QString &reason)
{
    if (m_failureTold)
        return;
    // While a modal window is up, the warning is tried again every two seconds. m_failureTold is
    // set only once the message is actually shown, so any later failure in the same run stays
    // silent.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(2000, this, [this, reason] { tellFailure(reason); });
        return;
    }
    m_failureTold = true;
    Messages::warning(QStringLiteral("自动备份失败：%1。程序可以继续使用，请检查备份设置。").arg(reason));
}

void AutomaticBackup::atClose(QWidget *parent)
{
    // Skipped when closing backups are off or when a copy from start() is still running.
    if (!enabled(QStringLiteral("Backup/OnClose")) || isRunning())
        return;
    QDialog window(parent);
    window.setObjectName(QStringLiteral("BeiFenJinDu"));
    window.setWindowTitle(Messages::DefaultTitle);
    auto *bar = new QProgressBar;
    auto *skip = new QPushButton(QStringLiteral("跳过"));
    skip->setObjectName(QStringLiteral("BTiaoGuo"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("正在备份数据…")));
    layout->addWidget(bar);
    layout->addWidget(skip, 0, Qt::AlignRight);
    // Shared because the progress callback runs on the worker thread, while the skip button and
    // the window's rejection set the flag on this one.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    connect(skip, &QPushButton::clicked, &window, [cancelled] { *cancelled = true; });
    connect(&window, &QDialog::rejected, &window, [cancelled] { *cancelled = true; });
    const auto progress = [cancelled, bar](qint64 done, qint64 total) {
        // Queued to the bar's thread, and both values are clamped to INT_MAX because QProgressBar
        // works in int.
        QMetaObject::invokeMethod(bar, [bar, done, total] {
            bar->setRange(0, int(std::min<qint64>(total, INT_MAX)));
            bar->setValue(int(std::min<qint64>(done, INT_MAX)));
        });
        // The callback returns false once the copy has been skipped or the window closed.
        return !*cancelled;
    };
    QFutureWatcher<Backups::Result> copy;
    connect(&copy, &QFutureWatcher<Backups::Result>::finished, &window, &QDialog::accept);
    copy.setFuture(QtConcurrent::run([file = Backups::embeddedShopFile(), progress] {
        return Backups::take(file, Backups::Reason::Automatic, progress);
    }));
    window.exec();
    // Once the window has closed through a skip, the worker may still be running. Waiting keeps
    // the watcher on the stack alive until the worker ends.
    copy.waitForFinished();
    const Backups::Result result = copy.result();
    if (result.ok)
        Backups::prune(TextFormats::currentDateTime().date());
    else if (!result.cancelled)
        AppSettings::setValue(PendingFailure, result.error);
    Backups::log(result.ok ? QStringLiteral("backup at close ok") : QStringLiteral("backup at close: ") + result.error);
}
