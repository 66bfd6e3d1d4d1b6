/*
 * Runs the "数据备份与恢复" dialog. Its table lists the copies from Backups::list(), and the settings
 * above it write every box back to AppSettings on each change. A manual copy runs on a
 * QtConcurrent worker; backupDone() re-enables the button, records the outcome and reloads.
 * m_backups holds the listed copies in row order, and chosen() maps the table's current row back
 * to one of them for delete and restore. A restore checks the copy, saves the current data aside,
 * closes the connection, writes the copy in, reconnects and, on success, asks the application to
 * restart. The backup and restore actions each need the matching granted function.
 */
#include "backup_window.h"

#include "app_settings.h"
#include "application_end.h"
#include "database.h"
#include "messages.h"
#include "shared_routines.h"
#include "shop_schema.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

const QString Window = QStringLiteral("数据备份与恢复");

// Text for the type column; a reason outside the four cases gives an empty cell.
QString reasonText(Backups::Reason reason)
{
    switch (reason) {
    case Backups::Reason::Automatic: return QStringLiteral("自动");
    case Backups::Reason::Manual: return QStringLiteral("手动");
    case Backups::Reason::BeforeUpgrade: return QStringLiteral("升级前");
    case Backups::Reason::BeforeRestore: return QStringLiteral("恢复前");
    }
    return {};
}

QString sizeText(qint64 bytes)
{
    // Bytes to megabytes with one decimal: 1,572,864 bytes is 1.5, shown as "1.5 MB".
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}

QPushButton *button(const QString &text, const QString &name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    // Not auto-default, so pressing Enter in the dialog does not click whichever of these buttons
    // has focus.
    b->setAutoDefault(false);
    return b;
}

bool onServer()
{
    return TTData::instance().SQLIP().kind == DatabaseKind::PostgreSQL;
}

bool granted(const QString &function)
{
    // Permission is asked under this window's name; a refusal shows the "#002" prompt and the
    // caller stops.
    if (TGGShiWu::SW_GongNengQuanXian(Window, function))
        return true;
    TGGShiWu::SW_TiShi(QStringLiteral("#002"));
    return false;
}

} // namespace

THShuJuBeiFenHuiFu::THShuJuBeiFenHuiFu(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("THShuJuBeiFenHuiFu"));
    setWindowTitle(Window);
    // Eight columns, matching the header labels here and the eight cells reload() builds for each
    // row.
    m_list = new QTableWidget(0, 8);
    m_list->setObjectName(QStringLiteral("SGBeiFen"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("时间"), QStringLiteral("类型"), QStringLiteral("大小"),
                                       QStringLiteral("会员"), QStringLiteral("产品"), QStringLiteral("单据"),
                                       QStringLiteral("版本"), QStringLiteral("检查")});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setMinimumSectionSize(72);
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->horizontalHeader()->setStretchLastSection(true);

    m_backUp = button(QStringLiteral("立即备份"), QStringLiteral("BBeiFen"));
    auto *restore = button(QStringLiteral("恢复"), QStringLiteral("BHuiFu"));
    auto *remove = button(QStringLiteral("删除"), QStringLiteral("BShanChu"));
    auto *close = button(QStringLiteral("关闭"), QStringLiteral("BGuanBi"));
    connect(m_backUp, &QPushButton::clicked, this, &THShuJuBeiFenHuiFu::backUpNow);
    connect(restore, &QPushButton::clicked, this, &THShuJuBeiFenHuiFu::restoreChosen);
    connect(remove, &QPushButton::clicked, this, &THShuJuBeiFenHuiFu::removeChosen);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_copy, &QFutureWatcher<Backups::Result>::finished, this, &THShuJuBeiFenHuiFu::backupDone);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_backUp);
    buttons->addWidget(restore);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    // On a server without the client programs, the label explains what to do and backup, restore
    // and delete are disabled. The folder and schedule settings stay usable.
    if (onServer() && !Backups::serverProgramsFound()) {
        auto *server = new QLabel(QStringLiteral("当前使用数据库服务器，本机找不到 pg_dump、pg_restore 或 psql：请安装 "
                                                 "PostgreSQL 客户端（或在 QHClient.ini 中设置 Backup/PgDumpPath），"
                                                 "或在服务器上用 pg_dump 定期备份数据库，恢复时用 pg_restore。"));
        server->setObjectName(QStringLiteral("LFuWuQi"));
        server->setWordWrap(true);
        layout->addWidget(server);
        for (QPushButton *b : {m_backUp, restore, remove})
            b->setEnabled(false);
    }
    layout->addWidget(buildSettings());
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(860, 520);
    // Runs last, once m_list exists and the buttons are in place.
    reload();
}

QWidget *THShuJuBeiFenHuiFu::buildSettings()
{
    auto *box = new QWidget;
    auto *form = new QFormLayout(box);
    form->setContentsMargins(0, 0, 0, 0);
    m_folder = new QLabel(Backups::folder());
    m_folder->setObjectName(QStringLiteral("LWenJianJia"));
    m_folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *change = button(QStringLiteral("更改…"), QStringLiteral("BGengGai"));
    connect(change, &QPushButton::clicked, this, &THShuJuBeiFenHuiFu::chooseFolder);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(change);
    form->addRow(QStringLiteral("备份文件夹"), folderRow);

    m_onStart = new QCheckBox(QStringLiteral("每天首次登录后自动备份"));
    m_onStart->setObjectName(QStringLiteral("CQiDong"));
    m_onStart->setChecked(AppSettings::value(QStringLiteral("Backup/OnStart"), true).toBool());
    m_onClose = new QCheckBox(QStringLiteral("退出程序时自动备份"));
    m_onClose->setObjectName(QStringLiteral("CTuiChu"));
    m_onClose->setChecked(AppSettings::value(QStringLiteral("Backup/OnClose"), true).toBool());
    m_keepDays = new QSpinBox;
    m_keepDays->setObjectName(QStringLiteral("EBaoLiuTian"));
    // QSpinBox clamps the saved value into its range, so a stored 0 days shows as 1.
    m_keepDays->setRange(1, 365);
    m_keepDays->setValue(AppSettings::value(QStringLiteral("Backup/KeepDays"), 14).toInt());
    m_keepMonths = new QSpinBox;
    m_keepMonths->setObjectName(QStringLiteral("EBaoLiuYue"));
    m_keepMonths->setRange(0, 120);
    m_keepMonths->setValue(AppSettings::value(QStringLiteral("Backup/KeepMonths"), 12).toInt());
    m_serverDaily = new QCheckBox(QStringLiteral("每天首次登录后备份服务器数据库"));
    m_serverDaily->setObjectName(QStringLiteral("CFuWuQiMeiTian"));
    m_serverDaily->setChecked(AppSettings::value(QStringLiteral("Backup/ServerDaily"), false).toBool());
    auto *when = new QHBoxLayout;
    // A server is copied by pg_dump once a day where asked; the embedded file
    // after the first login and at the end.
    m_onStart->setVisible(!onServer());
    m_onClose->setVisible(!onServer());
    m_serverDaily->setVisible(onServer());
    when->addWidget(m_onStart);
    when->addWidget(m_onClose);
    when->addWidget(m_serverDaily);
    when->addStretch();
    form->addRow(QStringLiteral("自动备份"), when);
    auto *keep = new QHBoxLayout;
    keep->addWidget(new QLabel(QStringLiteral("每天一份保留")));
    keep->addWidget(m_keepDays);
    keep->addWidget(new QLabel(QStringLiteral("天，每月一份保留")));
    keep->addWidget(m_keepMonths);
    keep->addWidget(new QLabel(QStringLiteral("个月（手动备份和安全备份不删除）")));
    keep->addStretch();
    form->addRow(QStringLiteral("保留"), keep);
    // Every toggle or value change writes all five settings. Hidden boxes keep the values they
    // were loaded with, so rewriting those changes nothing.
    for (QCheckBox *check : {m_onStart, m_onClose, m_serverDaily})
        connect(check, &QCheckBox::toggled, this, &THShuJuBeiFenHuiFu::saveSettings);
    for (QSpinBox *spin : {m_keepDays, m_keepMonths})
        connect(spin, &QSpinBox::valueChanged, this, &THShuJuBeiFenHuiFu::saveSettings);
    return box;
}

void THShuJuBeiFenHuiFu::saveSettings()
{
    AppSettings::setValue(QStringLiteral("Backup/OnStart"), m_onStart->isChecked());
    AppSettings::setValue(QStringLiteral("Backup/OnClose"), m_onClose->isChecked());
    AppSettings::setValue(QStringLiteral("Backup/ServerDaily"), m_serverDaily->isChecked());
    AppSettings::setValue(QStringLiteral("Backup/KeepDays"), m_keepDays->value());
    AppSettings::setValue(QStringLiteral("Backup/KeepMonths"), m_keepMonths->value());
}

void THShuJuBeiFenHuiFu::chooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("选择备份文件夹"), Backups::folder());
    // An empty result means the chooser was cancelled, and nothing changes.
    if (folder.isEmpty())
        return;
    // The setting and the label change only when the folder is writable; the list is then read
    // anew.
    if (!QFileInfo(folder).isWritable()) {
        Messages::warning(QStringLiteral("该文件夹不可写入：") + folder);
        return;
    }
    AppSettings::setValue(QStringLiteral("Backup/Folder"), folder);
    m_folder->setText(folder);
    reload();
}

void THShuJuBeiFenHuiFu::reload()
{
    m_backups = Backups::list();
    // The row count is set before filling, so rows left from an earlier, longer list are dropped;
    // m_backups and the rows stay index for index.
    m_list->setRowCount(int(m_backups.size()));
    for (int row = 0; row < m_backups.size(); ++row) {
        const Backups::Info &b = m_backups.at(row);
        const QStringList cells = {b.moment.toString(QStringLiteral("yyyy-MM-dd HH:mm")), reasonText(b.reason),
                                   sizeText(b.size), QString::number(b.members), QString::number(b.products),
                                   QString::number(b.documents), QString::number(b.schemaVersion),
                                   b.check == QLatin1String("ok") ? QStringLiteral("完好") : b.check};
        for (int column = 0; column < cells.size(); ++column)
            m_list->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
    // The first row is selected whenever the list has any, so chosen() normally has a row to
    // return.
    if (!m_backups.isEmpty())
        m_list->selectRow(0);
}

std::optional<Backups::Info> THShuJuBeiFenHuiFu::chosen() const
{
    const int row = m_list->currentRow();
    // currentRow() is -1 when no row is current; the upper bound also guards against a row
    // m_backups does not have.
    if (row < 0 || row >= m_backups.size()) {
        Messages::warning(QStringLiteral("请选择一个备份"));
        return std::nullopt;
    }
    return m_backups.at(row);
}

void THShuJuBeiFenHuiFu::backUpNow()
{
    // Refused without the grant, and ignored while a copy started here is still running.
    if (!granted(QStringLiteral("备份")) || m_copy.isRunning())
        return;
    // Disabled and relabelled until backupDone() puts both back.
    m_backUp->setEnabled(false);
    m_backUp->setText(QStringLiteral("正在备份…"));
    // The settings are copied into the lambda, so the worker never touches TTData.
    m_copy.setFuture(QtConcurrent::run([settings = TTData::instance().SQLIP()] {
        return Backups::takeOf(settings, Backups::Reason::Manual);
    }));
}

void THShuJuBeiFenHuiFu::backupDone()
{
    m_backUp->setEnabled(true);
    m_backUp->setText(QStringLiteral("立即备份"));
    const Backups::Result result = m_copy.result();
    TGGShiWu::SW_CaoZuoJiLu(Window, QStringLiteral("手动备份"),
                            result.ok ? QStringLiteral("备份成功") : QStringLiteral("备份失败"),
                            result.ok ? result.info.file : result.error);
    // Reloaded before the message, so the list already shows the new copy behind it.
    reload();
    if (result.ok)
        Messages::information(QStringLiteral("备份成功：") + QFileInfo(result.info.file).fileName());
    else
        Messages::warning(QStringLiteral("备份失败：") + result.error);
    Q_EMIT backupFinished(result.ok);
}

void THShuJuBeiFenHuiFu::removeChosen()
{
    if (!granted(QStringLiteral("备份")))
        return;
    const std::optional<Backups::Info> backup = chosen();
    if (!backup || !Messages::askDefaultNo(QStringLiteral("是否删除该备份：") + QFileInfo(backup->file).fileName()))
        return;
    // The copy's .json file, kept beside it, is deleted with it; the deletion is then logged and
    // recorded.
    QFile::remove(backup->file);
    QFile::remove(backup->file + QStringLiteral(".json"));
    Backups::log(QStringLiteral("removed %1 by hand").arg(QFileInfo(backup->file).fileName()));
    TGGShiWu::SW_CaoZuoJiLu(Window, QStringLiteral("删除备份"), QStringLiteral("删除成功"), backup->file);
    reload();
}

void THShuJuBeiFenHuiFu::restoreChosen()
{
    if (!granted(QStringLiteral("恢复")))
        return;
    const std::optional<Backups::Info> backup = chosen();
    if (!backup)
        return;
    const QString question = QStringLiteral("确定用 %1 的备份（会员 %2、产品 %3、单据 %4）恢复数据吗？之后录入的数据将丢失，"
                                            "当前数据会先另存，程序将重新启动。")
                                 .arg(backup->moment.toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                                 .arg(backup->members)
                                 .arg(backup->products)
                                 .arg(backup->documents);
    if (!Messages::askDefaultNo(question))
        return;
    // The restore runs on this thread under a wait cursor; the cursor is put back whatever the
    // outcome.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool restored = restoreWhenChecked(*backup);
    QApplication::restoreOverrideCursor();
    // A restart is asked for only after a successful restore.
    if (restored)
        ApplicationEnd::requestRestart();
}

// The copy is checked whole first; the current data is copied aside; only
// then is every connection closed and the copy written in.
bool THShuJuBeiFenHuiFu::restoreWhenChecked(const Backups::Info &backup)
{
    // The file is inspected again here rather than trusting the check shown in the list.
    const Backups::Info checked = Backups::inspect(backup.file, true);
    if (checked.check != QLatin1String("ok")) {
        Messages::warning(QStringLiteral("备份文件检查未通过，不能恢复：") + checked.check);
        return false;
    }
    // A copy made by a newer program is refused. Example: schema 12 against program 11 is stopped;
    // 11 against 12 goes on.
    if (checked.schemaVersion > ShopSchema::programVersion()) {
        Messages::warning(QStringLiteral("该备份的数据库版本高于本程序，不能恢复，请先升级本程序"));
        return false;
    }
    const ShopSettings settings = TTData::instance().SQLIP();
    // The safety copy is taken synchronously; if it fails, nothing has been closed or written yet.
    const Backups::Result safety = Backups::takeOf(settings, Backups::Reason::BeforeRestore);
    if (!safety.ok) {
        Messages::warning(QStringLiteral("当前数据另存失败，未恢复：") + safety.error);
        return false;
    }
    // The shop connection is closed before the copy is written in. It is connected again whether
    // or not the restore succeeded.
    closeConnection(TTData::instance().Adata().connectionName());
    const Backups::Result result = onServer() ? Backups::restoreServer(settings, backup.file)
                                              : Backups::restore(backup.file, settings.embeddedFile());
    TTData::instance().connectShop();
    // The record names both the restored copy and the safety copy, so the data replaced can be
    // found.
    TGGShiWu::SW_CaoZuoJiLu(Window, QStringLiteral("恢复"), result.ok ? QStringLiteral("恢复成功") : QStringLiteral("恢复失败"),
                            QFileInfo(backup.file).fileName() + QStringLiteral("；另存为 ")
                                + QFileInfo(safety.info.file).fileName());
    if (!result.ok)
        Messages::warning(QStringLiteral("数据恢复失败，当前数据未改变：") + result.error);
    return result.ok;
}
