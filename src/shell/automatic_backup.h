#pragma once

#include <QFutureWatcher>
#include <QObject>

#include "backups.h"

class QLabel;
class QWidget;

// When the shop database is copied by itself: after a login when today has
// no automatic copy yet ("Backup/OnStart"; a server's only with
// "Backup/ServerDaily"), and when the program closes ("Backup/OnClose", the
// embedded file only, with a "跳过" button). A failure never stops the work:
// it is said once per run, when no window is in the middle of something,
// and the status label stays red until a copy succeeds.
class AutomaticBackup : public QObject
{
    Q_OBJECT

public:
    explicit AutomaticBackup(QLabel *status, QObject *parent = nullptr);

    void afterLogin();
    // Blocks with a progress window until the copy ends or is skipped.
    void atClose(QWidget *parent);

    // Runs the copy on a worker; finished() reports the outcome.
    void start(Backups::Reason reason);
    bool isRunning() const { return m_copy.isRunning(); }

Q_SIGNALS:
    void finished(const Backups::Result &result);

private:
    static bool enabled(const QString &key);
    static bool enabledAfterLogin();
    void copyDone();
    void showStatus(const Backups::Result &result);
    void tellFailure(const QString &reason);

    QLabel *m_status;
    QFutureWatcher<Backups::Result> m_copy;
    Backups::Reason m_reason = Backups::Reason::Automatic;
    bool m_failureTold = false;
};
