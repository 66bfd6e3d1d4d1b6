/*
 * Lets the user choose between the embedded database file and a PostgreSQL server, refills the
 * fields from the stored settings each time the dialog is shown, and tests the typed settings on a
 * worker thread before offering to save them. The kind combo controls which edits are enabled and
 * which defaults appear. confirm checks the required fields, disables its button and hands a
 * snapshot of the typed settings to testConnection through QtConcurrent. The watcher's finished
 * signal brings the result back to testFinished on the dialog's thread. A save writes through
 * TTData and then ends the application's event loop with code 0.
 */
#include "server_settings_window.h"

#include "messages.h"
#include "shared_routines.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <atomic>

namespace {

const QString Caption = QStringLiteral("系统数据配置");
const QString Connecting = QStringLiteral("系统正在连接数据中，请等待......");
const QString EmbeddedKind = QStringLiteral("本地数据库");
const QString ServerKind = QStringLiteral("PostgreSQL");
const QString DefaultServerPort = QStringLiteral("5432");
const QString SqlServerPort = QStringLiteral("1433");

QLineEdit *makeEdit(const QString &name, const QString &hint, const QString &text = {})
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(name);
    edit->setToolTip(hint);
    edit->setPlaceholderText(hint);
    return edit;
}

// Runs on the worker thread: opens a connection of its own and closes it again.
QString testConnection(const ShopSettings &settings)
{
    // A process-wide atomic counter gives each test its own connection name, such as
    // "settings-test-1" and then "settings-test-2", so two tests running at once on pool threads
    // never share a name.
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("settings-test-%1").arg(++counter);
    QString error;
    const bool ok = openShopConnection(name, settings, &error);
    // The connection is closed whether or not opening succeeded, so a failed attempt leaves no
    // named connection behind.
    closeConnection(name);
    if (ok)
        return {};
    // Only the first non-empty line of the driver's error is kept, trimmed. An empty error becomes
    // the fixed text "connection failed", because the caller reads an empty string as success.
    const QStringList lines = error.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString reason = lines.isEmpty() ? QString() : lines.first().trimmed();
    return reason.isEmpty() ? QStringLiteral("connection failed") : reason;
}

} // namespace

TFFuWuPeiZhi::TFFuWuPeiZhi(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFFuWuPeiZhi"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    m_kind = new QComboBox;
    m_kind->setObjectName(QStringLiteral("ShuJuLeiXing"));
    m_kind->addItems({EmbeddedKind, ServerKind});
    m_database = makeEdit(QStringLiteral("ShuJuKuMing"), QStringLiteral("请输入数据库名称"));
    m_user = makeEdit(QStringLiteral("ShuJuMingCheng"), QStringLiteral("请输入数据库名称"), QStringLiteral("sa"));
    m_user->setEchoMode(QLineEdit::Password);
    m_password = makeEdit(QStringLiteral("ShuJuMiMa"), QStringLiteral("请输入数据库密码"));
    m_password->setEchoMode(QLineEdit::Password);
    m_address = makeEdit(QStringLiteral("FuWuDiZhi"), QStringLiteral("请输入服务器地址"));
    // The port starts at the SQL Server port; kindChanged replaces exactly this value with the
    // PostgreSQL default when the server kind is chosen.
    m_port = makeEdit(QStringLiteral("EDuanKou"), QString(), SqlServerPort);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("数据类型"), m_kind);
    form->addRow(QStringLiteral("数据库名"), m_database);
    form->addRow(QStringLiteral("数据名称"), m_user);
    form->addRow(QStringLiteral("数据密码"), m_password);
    form->addRow(QStringLiteral("服务地址"), m_address);
    form->addRow(QStringLiteral("服务端口"), m_port);

    m_confirm = new QPushButton(QStringLiteral("确定"));
    m_confirm->setObjectName(QStringLiteral("SpeedButton1"));
    m_close = new QPushButton(QStringLiteral("关闭"));
    m_close->setObjectName(QStringLiteral("SpeedButton2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    connect(m_kind, &QComboBox::currentIndexChanged, this, &TFFuWuPeiZhi::kindChanged);
    connect(m_confirm, &QPushButton::clicked, this, &TFFuWuPeiZhi::confirm);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_test, &QFutureWatcher<QString>::finished, this, &TFFuWuPeiZhi::testFinished);
    // Called once by hand so the enabled edits and the default database name match the initial
    // index 0, the embedded kind, before any change signal fires.
    kindChanged();
}

void TFFuWuPeiZhi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The stored values are read again after the base handler on every show, so reopening the
    // dialog discards edits that were never saved.
    loadStoredSettings();
}

void TFFuWuPeiZhi::loadStoredSettings()
{
    // Without the open settings database nothing can be read; the prompt is shown and the fields
    // keep what they already hold.
    if (!TTData::exists() || !TTData::instance().Bdata().isOpen()) {
        TGGShiWu::SW_TiShi(QStringLiteral("#001"));
        return;
    }
    TTData::instance().reloadSettings();
    const ShopSettings stored = TTData::instance().SQLIP();
    // Only the PostgreSQL kind selects index 1, and any other stored kind shows as the embedded
    // file. User and password are not put back into the fields.
    const bool server = stored.kind == DatabaseKind::PostgreSQL;
    // A change of index runs kindChanged before the stored database name is written, so the stored
    // name overwrites any default that kindChanged filled in.
    m_kind->setCurrentIndex(server ? 1 : 0);
    m_database->setText(stored.database);
    m_address->setText(stored.host);
    // The port is no secret: saving again after changing only the password
    // must not move the connection to another port.
    if (server)
        m_port->setText(stored.port.trimmed().isEmpty() ? DefaultServerPort : stored.port.trimmed());
}

bool TFFuWuPeiZhi::embeddedKind() const
{
    // Index 0 is EmbeddedKind, the first item added in the constructor.
    return m_kind->currentIndex() == 0;
}

// The embedded database is a file: it has no login, address or port.
void TFFuWuPeiZhi::kindChanged()
{
    const bool server = !embeddedKind();
    // m_database stays enabled for both kinds, because for the embedded kind it holds the file
    // name.
    for (QLineEdit *edit : {m_user, m_password, m_address, m_port})
        edit->setEnabled(server);
    // Only the untouched SQL Server default is swapped; a port the user typed, such as 6543, is
    // kept when switching to the server kind.
    if (server && m_port->text() == SqlServerPort)
        m_port->setText(DefaultServerPort);
    const QString embeddedFile = ShopSettings::embeddedDefault().database;
    // Switching to the server kind clears the embedded file name so it is not sent as a server
    // database name. Switching back fills the default file only when the field is blank.
    if (server && m_database->text() == embeddedFile)
        m_database->clear();
    if (!server && m_database->text().trimmed().isEmpty())
        m_database->setText(embeddedFile);
}

QLineEdit *TFFuWuPeiZhi::firstEmptyRequiredEdit() const
{
    // Disabled edits are skipped, so for the embedded kind only the database name is required. The
    // port is never required.
    for (QLineEdit *edit : {m_database, m_user, m_password, m_address}) {
        if (edit->isEnabled() && edit->text().isEmpty())
            return edit;
    }
    return nullptr;
}

ShopSettings TFFuWuPeiZhi::typedSettings() const
{
    ShopSettings settings;
    settings.kind = embeddedKind() ? DatabaseKind::SQLite : DatabaseKind::PostgreSQL;
    settings.database = m_database->text();
    // The embedded kind carries only the kind and the database name; user, password, host and port
    // keep their defaults.
    if (embeddedKind())
        return settings;
    settings.user = m_user->text();
    settings.password = m_password->text();
    settings.host = m_address->text();
    settings.port = m_port->text();
    return settings;
}

void TFFuWuPeiZhi::confirm()
{
    // Keyed by objectName, so each message follows the object name the constructor gave to its
    // edit.
    static const QHash<QString, QString> emptyMessages = {
        {QStringLiteral("ShuJuKuMing"), QStringLiteral("请输入数据库名称")},
        {QStringLiteral("ShuJuMingCheng"), QStringLiteral("请输入数据名称")},
        {QStringLiteral("ShuJuMiMa"), QStringLiteral("请输入数据库密码")},
        {QStringLiteral("FuWuDiZhi"), QStringLiteral("请输入服务器地址")},
    };
    if (QLineEdit *empty = firstEmptyRequiredEdit()) {
        Messages::warning(emptyMessages.value(empty->objectName()));
        empty->setFocus();
        return;
    }
    // The button stays disabled and the caption shows the connecting text until testFinished, so
    // no second test can start while one runs.
    m_confirm->setEnabled(false);
    setWindowTitle(Connecting);
    // typedSettings is evaluated here on the dialog's thread, so the worker gets a copy and never
    // reads the widgets.
    m_test.setFuture(QtConcurrent::run(testConnection, typedSettings()));
}

void TFFuWuPeiZhi::testFinished()
{
    // The future has already finished when this slot runs, so result() returns without waiting.
    const QString error = m_test.result();
    m_confirm->setEnabled(true);
    setWindowTitle(Caption);
    if (!error.isEmpty()) {
        // The server's own reason tells a wrong password from a wrong port.
        Messages::warning(QStringLiteral("服务器连接失败，请确定服务器配置信息是否正确\n") + error);
        return;
    }
    // Settings are saved only after a successful test and the user's agreement.
    if (Messages::ask(QStringLiteral("数据库连接正常，是否保存当前数据连接信息"), Messages::DefaultTitle,
                      Messages::Icon::None))
        save();
}

void TFFuWuPeiZhi::save()
{
    if (!TTData::instance().saveSettings(typedSettings())) {
        Messages::warning(QStringLiteral("数据连接信息保存失败"));
        return;
    }
    Messages::information(QStringLiteral("数据连接信息保存成功"));
    accept();
    // accept() first closes the dialog with an accepted result; exit(0) then asks the running
    // event loop to end with code 0.
    QCoreApplication::exit(0);
}
