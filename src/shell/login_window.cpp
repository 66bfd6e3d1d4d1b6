/*
 * Runs the login dialog, which is also the lock screen. When shown, it centres itself and sets the
 * version line; the first time, it also checks the embedded SQLite file on a worker through
 * m_startupCheck and offers a restore if the check fails. A press goes through loginPressed and
 * SW_DengLu to startAttempt, which runs LoginCheck::attempt on a worker through m_attempt, or
 * waits for the start-up check first. attemptDone branches on the outcome and normally ends in
 * attemptFinished. Schema creation and a successful upgrade instead start another attempt; the
 * upgrade runs runUpgrade on a worker and posts progress back through queued calls.
 */
#include "login_window.h"

#include "about_window.h"
#include "app_paths.h"
#include "application_end.h"
#include "backups.h"
#include "enter_as_tab.h"
#include "frameless_window.h"
#include "login_check.h"
#include "messages.h"
#include "on_screen_keyboard.h"
#include "server_settings_window.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_schema.h"
#include "upgrade_check.h"
#include "vendor_contact.h"
#include "window_opening.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QtConcurrent>

#include <atomic>

namespace {

const QString Caption = QStringLiteral("系统登陆");
const QString Welcome = QStringLiteral("欢迎使用青禾系列软件，您的支持是我们最大的动力");
// The fixed text in front of the version in the upgrade name.
const QString UpgradeLabel = QStringLiteral("青禾母婴用品管理系统 ");
// Checked before each attempt: once three wrong passwords are recorded, the next press ends the
// program.
constexpr int MaximumFailures = 3;
constexpr int FadeMilliseconds = 1000;

// On the login's worker, on a connection of its own: the embedded database is
// copied first, then every missing step runs.
ShopSchema::UpgradeResult runUpgrade(const ShopSettings &settings, const QString &operatorId,
                                     const ShopSchema::Observer &observer)
{
    static std::atomic<int> counter{0};
    // A fresh name for each run, "upgrade-1" then "upgrade-2", so runs on pool threads never share
    // a connection; the counter is atomic for that reason.
    const QString connection = QStringLiteral("upgrade-%1").arg(++counter);
    ShopSchema::UpgradeResult result;
    QString error;
    if (!openShopConnection(connection, settings, &error)) {
        result.error = error;
        return result;
    }
    {
        // The braces end db before closeConnection, so no handle to the connection outlives this
        // block; false means the connection is not opened again here.
        const QSqlDatabase db = QSqlDatabase::database(connection, false);
        // Read before the backup, so a failed backup still reports the version the database stays
        // at.
        result.version = ShopSchema::state(db).version;
        const Backups::Result backup = settings.kind == DatabaseKind::SQLite
                                           ? Backups::take(settings.embeddedFile(), Backups::Reason::BeforeUpgrade)
                                           : Backups::takeServer(settings, Backups::Reason::BeforeUpgrade);
        // No upgrade step runs unless a backup was taken just before it.
        if (!backup.ok)
            result.error = QStringLiteral("升级前备份失败：") + backup.error;
        else
            result = ShopSchema::upgrade(db, operatorId, observer);
    }
    closeConnection(connection);
    return result;
}

// Called only after an attempt's outcome: before schema creation, before the first-start window
// and before a login.
bool connectSharedConnection()
{
    return TTData::instance().connectShop();
}

QPushButton *linkButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // The stylesheet's QPushButton[link="true"] rule matches this property; no focus keeps links
    // out of the tab chain.
    button->setProperty("link", true);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QPushButton *pushButton(const QString &name, const QString &text, const QRect &geometry, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Not auto-default, so Enter does not click whichever button has focus.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setGeometry(geometry);
    return button;
}

} // namespace

THDengLu::THDengLu(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("THDengLu"));
    setWindowTitle(Caption);
    setFixedSize(888, 468);
    FramelessWindow::makeRounded(this, 28);
    // buildControls must run first: it creates m_background, which dragBy needs.
    buildControls();
    FramelessWindow::dragBy(m_background);

    m_enterAsTab = new EnterAsTab(this);
    // Enter in the password field starts the login through loginPressed, so the agreement check
    // applies.
    m_enterAsTab->setAction(m_password, [this] { loginPressed(); });

    // Each tick adds 1 to the 0..100 bar, so it fills in about ten seconds and starts over.
    m_progressTimer.setInterval(100);
    connect(&m_progressTimer, &QTimer::timeout, this, &THDengLu::advanceProgress);
    // These finished signals drive the whole flow; each result is read in its slot on the GUI
    // thread.
    connect(&m_attempt, &QFutureWatcher<LoginOutcome>::finished, this, &THDengLu::attemptDone);
    connect(&m_upgrade, &QFutureWatcher<ShopSchema::UpgradeResult>::finished, this, &THDengLu::upgradeDone);
    connect(&m_startupCheck, &QFutureWatcher<Backups::Info>::finished, this, &THDengLu::startupChecked);
}

void THDengLu::buildControls()
{
    // Every rule names this window's own controls: windows opened from the
    // login (the first administrator's record) must keep their normal look.
    setStyleSheet(QStringLiteral(
        "THDengLu { background: white; }"
        "THDengLu > QComboBox#YongHuMing, THDengLu > QLineEdit#Mima { border: 1px solid #c9d6d0; border-radius: 6px;"
        " padding: 0 10px; font-size: 15px; background: white; lineedit-password-character: 42; }"
        "THDengLu > QComboBox#YongHuMing:focus, THDengLu > QLineEdit#Mima:focus { border-color: #4f9f83; }"
        "THDengLu > QComboBox#YongHuMing::drop-down { width: 0; border: none; }"
        "THDengLu > QPushButton#Image3 { background: #4f9f83; color: white; border: none; border-radius: 6px;"
        " font-size: 16px; }"
        "THDengLu > QPushButton#Image3:hover { background: #5db191; }"
        "THDengLu > QPushButton#Image2 { background: #f1f4f3; color: #4b5a55; border: 1px solid #d3ddd9;"
        " border-radius: 6px; font-size: 16px; }"
        "THDengLu > QPushButton#BRuanJianPan, THDengLu > QPushButton#BCeShi { background: transparent; color: #4f6f64;"
        " border: 1px solid #c9d6d0; border-radius: 4px; font-size: 12px; }"
        "THDengLu > QPushButton[link=\"true\"] { color: #2f7d62; border: none; text-align: left; font-size: 12px; }"
        "THDengLu > QLabel#TiShi { color: #6f7d78; font-size: 12px; }"
        "THDengLu > QLabel#BanBen { color: rgba(255, 255, 255, 190); font-size: 11px; }"
        "THDengLu > QLabel#vendorLine { color: #8a9893; font-size: 11px; }"
        "THDengLu > QLabel#title { color: white; font-size: 26px; font-weight: bold; }"
        "THDengLu > QLabel#subtitle { color: #fdf3ee; font-size: 13px; }"
        "THDengLu > QLabel#heading { color: #2f3d38; font-size: 20px; font-weight: bold; }"
        "THDengLu > QProgressBar#DengLuTiao { border: none; background: transparent; }"
        "THDengLu > QProgressBar#DengLuTiao::chunk { background: #4f9f83; }"));

    m_background = new QLabel(this);
    m_background->setObjectName(QStringLiteral("Image1"));
    m_background->setPixmap(QPixmap(QStringLiteral(":/pictures/login_background.png")));
    m_background->setScaledContents(true);
    // First child, sized to the whole window, so the controls created after it stack above it.
    m_background->setGeometry(rect());

    // Set again on every showing through the connection at the end of this method.
    auto *title = new QLabel(session().MingCheng, this);
    title->setObjectName(QStringLiteral("title"));
    title->setGeometry(40, 170, 380, 44);
    auto *subtitle = new QLabel(QStringLiteral("会员 · 收银 · 库存 · 财务 一体化管理"), this);
    subtitle->setObjectName(QStringLiteral("subtitle"));
    subtitle->setGeometry(42, 220, 380, 24);
    auto *heading = new QLabel(QStringLiteral("用户登录"), this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setGeometry(500, 62, 330, 34);

    m_userName = new QComboBox(this);
    m_userName->setObjectName(QStringLiteral("YongHuMing"));
    m_userName->setEditable(true);
    // Typed names are not added to the list.
    m_userName->setInsertPolicy(QComboBox::NoInsert);
    m_userName->setEditText(QStringLiteral("超级管理员"));
    m_userName->setGeometry(500, 116, 330, 42);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Mima"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("请输入密码"));
    m_password->setGeometry(500, 170, 330, 42);

    m_agreement = new QCheckBox(this);
    m_agreement->setObjectName(QStringLiteral("CQuanXian"));
    // Checked by default; loginPressed refuses while it is unchecked.
    m_agreement->setChecked(true);
    m_agreement->setGeometry(500, 226, 20, 24);
    auto *agreementLink = linkButton(QStringLiteral("LQuanXianTiShi"), QStringLiteral("同意软件使用协议"), this);
    agreementLink->setToolTip(QStringLiteral("使用前请阅读本软件使用协议"));
    agreementLink->setGeometry(520, 226, 140, 24);
    auto *recover = linkButton(QStringLiteral("LZhaoHuiMiMa"), QStringLiteral("找回密码"), this);
    recover->setGeometry(770, 226, 60, 24);

    auto *login = pushButton(QStringLiteral("Image3"), QStringLiteral("登 录"), QRect(500, 266, 160, 44), this);
    auto *quit = pushButton(QStringLiteral("Image2"), QStringLiteral("退 出"), QRect(670, 266, 160, 44), this);
    auto *keyboardButton =
        pushButton(QStringLiteral("BRuanJianPan"), QStringLiteral("软键盘"), QRect(500, 326, 90, 28), this);
    keyboardButton->setFocusPolicy(Qt::NoFocus);
    auto *settingsButton =
        pushButton(QStringLiteral("BCeShi"), QStringLiteral("数据配置"), QRect(600, 326, 90, 28), this);
    settingsButton->setFocusPolicy(Qt::NoFocus);

    m_welcome = new QLabel(this);
    m_welcome->setObjectName(QStringLiteral("TiShi"));
    m_welcome->setAlignment(Qt::AlignCenter);
    m_welcome->setGeometry(460, 380, 410, 22);
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("BanBen"));
    m_version->setGeometry(28, 432, 400, 20);

    addVendorLines();

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("DengLuTiao"));
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    // Occupies the bottom 5 pixels of the 468-pixel-high window.
    m_progress->setGeometry(0, 463, 888, 5);
    m_progress->hide();

    m_keyboard = new TRuanJianPan(this);
    setTabOrder(m_userName, m_password);
    setTabOrder(m_password, m_agreement);
    setTabOrder(m_agreement, login);
    setTabOrder(login, quit);

    connect(login, &QPushButton::clicked, this, &THDengLu::loginPressed);
    connect(quit, &QPushButton::clicked, this, &THDengLu::askToExit);
    connect(agreementLink, &QPushButton::clicked, this, &THDengLu::showAgreement);
    connect(recover, &QPushButton::clicked, this, &THDengLu::recoverPassword);
    connect(keyboardButton, &QPushButton::clicked, m_keyboard, &TRuanJianPan::toggle);
    connect(settingsButton, &QPushButton::clicked, this, &THDengLu::openServerSettings);
    connect(this, &THDengLu::showing, title, [title] { title->setText(session().MingCheng); });
}

// Only what the workstation configured: no line points to a placeholder.
void THDengLu::addVendorLines()
{
    const VendorContact vendor = VendorContact::current();
    // Only non-empty fields get a control, so an unconfigured website or telephone leaves its
    // place blank.
    if (!vendor.website.isEmpty()) {
        auto *website = linkButton(QStringLiteral("LWangZhan"), vendor.website, this);
        website->setGeometry(640, 428, 230, 24);
        website->setToolTip(QStringLiteral("公司网站"));
        // vendor is captured by value, so the button keeps its own copy after this method returns.
        connect(website, &QPushButton::clicked, this, [vendor] { vendor.openWebsite(); });
    }
    if (!vendor.serviceTelephone.isEmpty()) {
        auto *telephone = new QLabel(QStringLiteral("服务电话：") + vendor.serviceTelephone, this);
        telephone->setObjectName(QStringLiteral("vendorLine"));
        telephone->setGeometry(460, 430, 170, 20);
    }
}

void THDengLu::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the available area of the window's screen, when it has one.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    Q_EMIT showing();
    Session &state = session();
    // The version line is the fixed label followed by the session's version, and it is also stored
    // in the session.
    state.ShengJiMC = UpgradeLabel + state.BanBen;
    state.UPIP = QStringLiteral("ShengJi/4816/4816S");
    state.ShengJiBao = QStringLiteral("C4816S.zip");
    m_version->setText(state.ShengJiMC);
    m_welcome->setText(Welcome);
    // Runs the check at most once per window; later showings return at once.
    startStartupCheck();
    // When a name is already present, for instance after clearForLock, the cursor goes straight to
    // the password.
    if (m_userName->currentText().isEmpty())
        m_userName->setFocus();
    else
        m_password->setFocus();
}

void THDengLu::reject()
{
    // askToExit ignores the request while the window is disabled during the login fade.
    askToExit();
}

void THDengLu::clearForLock(const QString &userName)
{
    m_userName->setEditText(userName);
    m_password->clear();
}

void THDengLu::loginPressed()
{
    if (!m_agreement->isChecked()) {
        Messages::warning(QStringLiteral("使用本软件必须同意本软件使用协议"));
        return;
    }
    SW_DengLu();
}

void THDengLu::SW_DengLu()
{
    // Ignored while an attempt or upgrade runs, or during the fade after a login. A press during
    // the start-up check is not ignored but deferred by startAttempt.
    if (m_attempt.isRunning() || m_upgrade.isRunning() || !isEnabled())
        return;
    if (m_userName->currentText().trimmed().isEmpty()) {
        Messages::warning(QStringLiteral("请输入用户名"));
        m_userName->setFocus();
        return;
    }
    if (m_password->text().isEmpty()) {
        Messages::warning(QStringLiteral("请输入管理密码"));
        m_password->setFocus();
        return;
    }
    // Counted over the whole run and never reset: with three wrong passwords recorded, the fourth
    // press ends the program instead of trying again.
    if (m_failedAttempts >= MaximumFailures) {
        Messages::show(QStringLiteral("对不起"), QStringLiteral("您输入的密码次数已超过三次，系统强制退出"),
                       Messages::Icon::Warning);
        ApplicationEnd::request();
        return;
    }
    // Checked before the connection rather than after it: it needs no server.
    if (!TGGShiWu::SW_FangZhuRu(m_password->text()))
        return;
    startAttempt();
}

void THDengLu::startStartupCheck()
{
    const ShopSettings settings = TTData::instance().SQLIP();
    // Only an embedded SQLite database whose file exists is checked, and only on the first
    // showing.
    if (m_startupCheckStarted || settings.kind != DatabaseKind::SQLite || !QFile::exists(settings.embeddedFile()))
        return;
    m_startupCheckStarted = true;
    m_startupCheck.setFuture(
        QtConcurrent::run([file = settings.embeddedFile()] { return Backups::inspect(file, false); }));
}

void THDengLu::startupChecked()
{
    const Backups::Info checked = m_startupCheck.result();
    // Any result other than "ok" leads to the recovery offer, which is modal and so finishes
    // before a waiting login starts.
    if (checked.check != QLatin1String("ok"))
        offerRecovery(checked.check);
    // std::exchange clears the flag and returns its old value, so a deferred login starts exactly
    // once.
    if (std::exchange(m_loginWaits, false))
        startAttempt();
}

// The newest copy that passes its check now is offered; the administrator's
// password, as that copy stores it, must be given before anything moves.
void THDengLu::offerRecovery(const QString &problem)
{
    Backups::log(QStringLiteral("start-up check failed: ") + problem);
    // The wait cursor shows only while newestSound searches and is restored before any message
    // box.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<Backups::Info> sound = Backups::newestSound();
    QApplication::restoreOverrideCursor();
    if (!sound) {
        showDamaged(QStringLiteral("数据库文件已损坏，且没有完好的备份，请联系技术支持"));
        return;
    }
    // Formatted once for both the question and the confirmation.
    const QString moment = sound->moment.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!Messages::askDefaultNo(QStringLiteral("数据库文件已损坏。是否用最近一次完好的备份（%1）恢复？").arg(moment))) {
        showDamaged(QStringLiteral("数据库文件已损坏，请尽快恢复数据"));
        return;
    }
    const std::optional<QString> password = Messages::input(Messages::DefaultTitle, QStringLiteral("请输入超级管理员密码"));
    // A cancelled input, with no value, is treated like a wrong password: nothing is restored.
    if (!password || !Backups::administratorPasswordMatches(sound->file, *password)) {
        Messages::warning(QStringLiteral("超级管理员密码不正确，数据未恢复"));
        showDamaged(QStringLiteral("数据库文件已损坏，请尽快恢复数据"));
        return;
    }
    const ShopSettings settings = TTData::instance().SQLIP();
    // The shared connection is closed before its file is replaced.
    closeConnection(TTData::instance().Adata().connectionName());
    const Backups::Result result = Backups::replaceDamaged(settings.embeddedFile(), sound->file);
    if (!result.ok) {
        Messages::warning(QStringLiteral("数据恢复失败：") + result.error);
        showDamaged(QStringLiteral("数据库文件已损坏，请尽快恢复数据"));
        return;
    }
    Messages::information(QStringLiteral("数据已恢复到 %1 的备份").arg(moment));
}

void THDengLu::showDamaged(const QString &line)
{
    // Red text in the welcome line marks the damage.
    m_welcome->setStyleSheet(QStringLiteral("color: #c62828;"));
    m_welcome->setText(line);
}

void THDengLu::startAttempt()
{
    // A login during the start-up check only sets m_loginWaits; startupChecked calls back here,
    // and the fields are read at that later moment.
    if (m_startupCheck.isRunning()) {
        m_loginWaits = true;
        return;
    }
    m_progress->setValue(0);
    m_progress->show();
    m_progressTimer.start();
    // Settings, trimmed name and password are evaluated here on the GUI thread and copied into the
    // worker's call.
    m_attempt.setFuture(QtConcurrent::run(LoginCheck::attempt, TTData::instance().SQLIP(),
                                          m_userName->currentText().trimmed(), m_password->text()));
}

void THDengLu::advanceProgress()
{
    // Wraps from 100 back to 0, so the bar keeps moving however long the attempt takes.
    m_progress->setValue(m_progress->value() < 100 ? m_progress->value() + 1 : 0);
}

void THDengLu::stopProgress()
{
    m_progressTimer.stop();
    m_progress->hide();
}

void THDengLu::attemptDone()
{
    stopProgress();
    const LoginOutcome outcome = m_attempt.result();
    // SchemaMissing and SchemaOlder return instead of breaking. Their methods either emit
    // attemptFinished themselves or start another attempt whose end emits it.
    switch (outcome.kind) {
    case LoginOutcome::Kind::ConnectionFailed:
        connectionFailed();
        break;
    case LoginOutcome::Kind::SchemaMissing:
        createSchema();
        return;
    case LoginOutcome::Kind::NoEmployees:
        firstStart();
        break;
    case LoginOutcome::Kind::WrongPassword:
        wrongPassword();
        break;
    case LoginOutcome::Kind::SchemaOlder:
        offerUpgrade(outcome);
        return;
    case LoginOutcome::Kind::SchemaNewer:
        refuseNewerSchema();
        break;
    case LoginOutcome::Kind::LoggedIn:
        logIn(outcome);
        break;
    }
    Q_EMIT attemptFinished();
}

// Any employee with a right password may upgrade, after the question; the
// log names who did.
void THDengLu::offerUpgrade(const LoginOutcome &outcome)
{
    // %1 is the database's version and %2 the program's.
    const QString question = QStringLiteral("数据库需要从第%1版升级到第%2版，升级前会先备份数据，期间请勿关闭程序。是否现在升级？")
                                 .arg(outcome.schemaVersion)
                                 .arg(ShopSchema::programVersion());
    if (!Messages::askDefaultNo(question)) {
        Q_EMIT attemptFinished();
        return;
    }
    // A provisional range of steps, so version 5 to 8 gives 0..3; upgradeEvent replaces it with
    // the count the upgrade reports.
    m_progress->setRange(0, ShopSchema::programVersion() - outcome.schemaVersion);
    m_progress->setValue(0);
    m_progress->show();
    const ShopSchema::Observer observer = [this](const ShopSchema::UpgradeEvent &event) {
        // The observer is called on the worker. The queued call, with this as context, runs
        // upgradeEvent on the GUI thread with its own copy of event.
        QMetaObject::invokeMethod(this, [this, event] { upgradeEvent(event); }, Qt::QueuedConnection);
    };
    // The logged-in employee's id becomes the operator that the upgrade log names.
    m_upgrade.setFuture(QtConcurrent::run(runUpgrade, TTData::instance().SQLIP(), outcome.employeeId, observer));
}

void THDengLu::upgradeEvent(const ShopSchema::UpgradeEvent &event)
{
    if (event.kind == ShopSchema::UpgradeEvent::Kind::Waiting) {
        // Another workstation holds the upgrade: only the text changes, and the bar stays where it
        // is.
        m_welcome->setText(QStringLiteral("另一台收银机正在升级数据库，请稍候……"));
        return;
    }
    m_progress->setRange(0, event.count);
    // A started step shows the steps before it and a finished step its own index. With 3 steps,
    // step 2 starting shows 1 of 3, and step 2 done shows 2 of 3.
    m_progress->setValue(event.kind == ShopSchema::UpgradeEvent::Kind::StepDone ? event.index : event.index - 1);
}

// Upgraded: the same attempt runs again and logs in on the new schema.
void THDengLu::upgradeDone()
{
    m_progress->hide();
    // Restores the 0..100 range that advanceProgress expects, and the welcome text that the
    // waiting notice may have replaced.
    m_progress->setRange(0, 100);
    m_welcome->setText(Welcome);
    const ShopSchema::UpgradeResult result = m_upgrade.result();
    if (result.ok) {
        // A fresh attempt with the same fields checks the new schema and logs in.
        startAttempt();
        return;
    }
    // The step text is added only for a known step, so failedStep 2 adds "（第2步）". arg(step, error)
    // fills %1 and %2, and the last arg fills %3 with the version left.
    const QString step = result.failedStep > 0 ? QStringLiteral("（第%1步）").arg(result.failedStep) : QString();
    Messages::warning(QStringLiteral("数据库升级失败%1：%2。数据库仍为第%3版").arg(step, result.error).arg(result.version));
    Q_EMIT attemptFinished();
}

void THDengLu::refuseNewerSchema()
{
    Messages::warning(QStringLiteral("数据库版本高于本程序，为保护数据不会写入，请先升级本程序"));
    // Created once and parented to the window; it is not restarted while a check is running.
    if (!m_upgradeCheck)
        m_upgradeCheck = new UpgradeCheck(this);
    if (!m_upgradeCheck->isRunning())
        m_upgradeCheck->start(UpgradeCheck::Kind::Manual);
}

void THDengLu::connectionFailed()
{
    Messages::warning(QStringLiteral("服务器连接失败，请确定服务器配置信息是否正确"));
    // Opens the server settings modally right after the warning.
    openServerSettings();
}

// A shop database without tables: the embedded one gets them at once, a
// server after a question; then the attempt runs again.
void THDengLu::createSchema()
{
    // ensure needs the shared connection. If ensure succeeds, the attempt starts again; otherwise
    // the attempt ends here.
    if (!connectSharedConnection()) {
        connectionFailed();
        Q_EMIT attemptFinished();
        return;
    }
    if (ShopSchema::ensure(TTData::instance().Adata())) {
        startAttempt();
        return;
    }
    Q_EMIT attemptFinished();
}

void THDengLu::firstStart()
{
    if (!connectSharedConnection()) {
        connectionFailed();
        return;
    }
    // The employee window opens modally with Var_GongNeng set to "3"; afterwards attemptDone still
    // emits attemptFinished.
    Messages::warning(QStringLiteral("欢迎使用本软件，初次使用，请设置管理员信息"));
    WindowFields fields;
    fields.properties.insert(QStringLiteral("Var_GongNeng"), QStringLiteral("3"));
    WindowOpening::showModal(QStringLiteral("THGongSiYuanGongXiangXi"), fields, this);
}

void THDengLu::wrongPassword()
{
    m_password->clear();
    m_password->setFocus();
    // Only here does the count that SW_DengLu checks go up.
    ++m_failedAttempts;
    Messages::warning(QStringLiteral("您输入的用户名或密码不正确！"));
}

void THDengLu::logIn(const LoginOutcome &outcome)
{
    // Without the shared connection, no session field changes and loggedIn is not emitted.
    if (!connectSharedConnection()) {
        connectionFailed();
        return;
    }
    Session &state = session();
    state.QuanXian = outcome.permissions;
    state.CaoZuoYuan = m_userName->currentText();
    state.CaoZuoYuanID = outcome.employeeId;
    // Emitted only once the session holds the permissions, name and id.
    Q_EMIT loggedIn();
    TGGShiWu::SW_CaoZuoJiLu(QStringLiteral("系统登陆"), QStringLiteral("操作员工系统登陆"), QStringLiteral("登陆成功"),
                            QString());
    rememberCompany(outcome);
    // Disabled during the fade, so presses and exit requests are ignored. It is enabled again
    // before accept, so the window works as the lock screen next time.
    setEnabled(false);
    FramelessWindow::fadeOut(this, FadeMilliseconds, [this] {
        setEnabled(true);
        QDialog::accept();
    });
}

void THDengLu::rememberCompany(const LoginOutcome &outcome)
{
    // Without a company, the session's company fields and the remembered name stay unchanged.
    if (!outcome.hasCompany) {
        Messages::warning(QStringLiteral("当前公司信息为空，请进入系统后添加公司信息"));
        return;
    }
    Session &state = session();
    state.GS_MingCheng = outcome.companyName;
    state.GS_DianBua = outcome.companyTelephone;
    state.GS_DiZhi = outcome.companyAddress;
    // Only the user name is remembered, in PeiZhi.ini in the data folder.
    QSettings remembered(AppPaths::dataFile(QStringLiteral("PeiZhi.ini")), QSettings::IniFormat);
    remembered.setValue(QStringLiteral("DengLuXinZi/ZhangHao"), m_userName->currentText());
}

void THDengLu::askToExit()
{
    if (!isEnabled())
        return;
    // The program ends only on a yes.
    if (Messages::ask(QStringLiteral("是否确定退出") + session().MingCheng))
        ApplicationEnd::request();
}

void THDengLu::recoverPassword()
{
    Messages::input(Messages::DefaultTitle, QStringLiteral("请输入找回信息"));
}

void THDengLu::showAgreement()
{
    THGuanYu about(this);
    about.s = QStringLiteral("2");
    about.exec();
}

void THDengLu::openServerSettings()
{
    TFFuWuPeiZhi settings(this);
    settings.exec();
}
