#pragma once

#include "backups.h"
#include "database.h"
#include "login_check.h"
#include "shop_schema.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QTimer>

class EnterAsTab;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TRuanJianPan;
class UpgradeCheck;

// "系统登陆": checks the user name and password against the employees and
// fills the session. The same window is the lock screen after "注销".
class THDengLu : public QDialog
{
    Q_OBJECT

public:
    // Esc and the system close ask or refuse as the window's own exit does.
    void reject() override;
    explicit THDengLu(QWidget *parent = nullptr);

    // The login action of the login picture and of Enter in the password.
    void SW_DengLu();
    // Empties the password and puts userName (empty by default) into the user
    // name before the window is shown as a lock.
    void clearForLock(const QString &userName = {});

    int failedAttempts() const { return m_failedAttempts; }

Q_SIGNALS:
    // The window is being shown: the main window runs its system-information step.
    void showing();
    // A login succeeded and the session holds the new operator.
    void loggedIn();
    // A login attempt came to its end, whatever the outcome.
    void attemptFinished();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void addVendorLines();
    void loginPressed();
    void startAttempt();
    void attemptDone();
    void stopProgress();
    void connectionFailed();
    void createSchema();
    void firstStart();
    void wrongPassword();
    void logIn(const LoginOutcome &outcome);
    void offerUpgrade(const LoginOutcome &outcome);
    void upgradeDone();
    void upgradeEvent(const ShopSchema::UpgradeEvent &event);
    void refuseNewerSchema();
    void startStartupCheck();
    void startupChecked();
    void offerRecovery(const QString &problem);
    void showDamaged(const QString &line);
    void rememberCompany(const LoginOutcome &outcome);
    void askToExit();
    void recoverPassword();
    void showAgreement();
    void openServerSettings();
    void advanceProgress();

    QLabel *m_background = nullptr;
    QComboBox *m_userName = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_agreement = nullptr;
    QLabel *m_welcome = nullptr;
    QLabel *m_version = nullptr;
    QProgressBar *m_progress = nullptr;
    TRuanJianPan *m_keyboard = nullptr;
    EnterAsTab *m_enterAsTab = nullptr;
    QTimer m_progressTimer;
    QFutureWatcher<LoginOutcome> m_attempt;
    QFutureWatcher<ShopSchema::UpgradeResult> m_upgrade;
    // The embedded database's quick check, from when the window first shows;
    // the first login waits for it.
    QFutureWatcher<Backups::Info> m_startupCheck;
    bool m_startupCheckStarted = false;
    bool m_loginWaits = false;
    UpgradeCheck *m_upgradeCheck = nullptr;
    // One count for the whole run, never reset.
    int m_failedAttempts = 0;
};
