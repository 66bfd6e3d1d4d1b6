/*
 * Dialog with four tabs: the program's title, the list options, and the till devices and till
 * settings pages. On its first show it loads the till page and the stored options, and closes
 * itself when the options cannot be read. Saving checks the rows per page, the devices page and
 * the till page in turn, then asks once. It then writes the options record, the devices and the
 * till settings. Only when all three succeed does it put the new title, rows per page and
 * colouring into the running program.
 */
#include "system_options_window.h"

#include "till_settings_page.h"

#include "database.h"
#include "main_frame.h"
#include "messages.h"
#include "settings_records.h"
#include "session.h"
#include "shared_routines.h"
#include "till_devices_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Bounds of rows per page accepted by save, matching the 10~100 in the page's label.
constexpr int FewestRows = 10;
constexpr QSize DevicesPageSize(600, 600);
constexpr int MostRows = 100;
// The colouring flag is kept as the text True or False, both in the options record and in the
// session's XianShi.
const QString Yes = QStringLiteral("True");
const QString No = QStringLiteral("False");

} // namespace

THXiTongJiBenPeiZhi::THXiTongJiBenPeiZhi(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("THXiTongJiBenPeiZhi"));
    setWindowTitle(QStringLiteral("系统基本配置"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(buildTitlePage(), QStringLiteral("系统名称配置"));
    m_pages->addTab(buildListPage(), QStringLiteral("我的配置"));
    m_devices = new TillDevicesPage;
    m_pages->addTab(m_devices, QStringLiteral("收银设备"));
    m_till = new TillSettingsPage;
    m_pages->addTab(m_till, QStringLiteral("收银设置"));
    // The dialog opens on the 我的配置 tab, index 1.
    m_pages->setCurrentIndex(1);
    // The devices page is long: the window grows for it and stays grown.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        // The window is resized only when the devices tab is shown while the window is narrower
        // than 600 pixels; once it is wide enough, the lambda returns early.
        if (m_pages->currentWidget() != m_devices || width() >= DevicesPageSize.width())
            return;
        // The size grows to at least 600 by 600 but no larger than the screen's available area,
        // keeps its centre, and is moved down if its top would sit above the screen's. For
        // example, 420 by 220 becomes 600 by 600 around the same centre.
        QRect frame(QPoint(), size().expandedTo(DevicesPageSize).boundedTo(screen()->availableGeometry().size()));
        frame.moveCenter(geometry().center());
        frame.moveTop(std::max(frame.top(), screen()->availableGeometry().top()));
        setGeometry(frame);
    });

    auto *confirm = new QPushButton(QStringLiteral("确定"));
    confirm->setObjectName(QStringLiteral("SpeedButton1"));
    auto *close = new QPushButton(QStringLiteral("关闭"));
    close->setObjectName(QStringLiteral("SpeedButton2"));
    for (QPushButton *button : {confirm, close})
        button->setAutoDefault(false);
    connect(confirm, &QPushButton::clicked, this, &THXiTongJiBenPeiZhi::save);
    connect(close, &QPushButton::clicked, this, &THXiTongJiBenPeiZhi::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirm);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
    resize(420, 220);
}

QWidget *THXiTongJiBenPeiZhi::buildTitlePage()
{
    m_title = new QComboBox;
    m_title->setObjectName(QStringLiteral("ComboBox1"));
    m_title->setEditable(true);
    m_title->setInsertPolicy(QComboBox::NoInsert);
    auto *page = new QWidget;
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("系统标题")));
    row->addWidget(m_title, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(row);
    layout->addWidget(new QLabel(QStringLiteral("提示：可将本软件更改成您需要的名称")));
    layout->addStretch();
    return page;
}

QWidget *THXiTongJiBenPeiZhi::buildListPage()
{
    m_colours = new QCheckBox(QStringLiteral("开启数据条美化"));
    m_colours->setObjectName(QStringLiteral("CheckBox1"));
    m_rowsPerPage = new QLineEdit;
    m_rowsPerPage->setObjectName(QStringLiteral("Edit1"));
    m_rowsPerPage->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_rowsPerPage));
    m_rowsPerPage->setFixedWidth(60);
    auto *page = new QWidget;
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("每页显示")));
    row->addWidget(m_rowsPerPage);
    row->addWidget(new QLabel(QStringLiteral("条（10~100）")));
    row->addStretch();
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_colours);
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

void THXiTongJiBenPeiZhi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loading runs only on the first show, so values typed before hiding and showing the dialog
    // again are kept.
    if (m_loaded)
        return;
    m_loaded = true;
    m_till->load();
    if (load())
        return;
    TGGShiWu::SW_TiShi(QStringLiteral("#006"));
    // The rejection is queued to run after the show event returns, instead of closing the dialog
    // from inside it.
    QTimer::singleShot(0, this, &QDialog::reject);
}

// Where nothing valid is stored the program runs on its own values: the
// boxes start from what is in force and take what is stored over it.
bool THXiTongJiBenPeiZhi::load()
{
    const std::optional<QSqlRecord> stored = SettingsRecords::options();
    if (!stored)
        return false;
    // The in-force session values go in first, so anything missing or unusable in the stored
    // record leaves them showing.
    const Session &inForce = session();
    m_title->setEditText(inForce.MingCheng);
    m_colours->setChecked(inForce.XianShi == Yes);
    m_rowsPerPage->setText(QString::number(inForce.Xing_shu));
    if (stored->isEmpty())
        return true;
    const QString title = stored->value(0).toString().trimmed();
    if (!title.isEmpty())
        m_title->setEditText(title);
    // Unlike the title and the rows, a stored colouring value always wins: anything but True
    // unticks the box.
    m_colours->setChecked(stored->value(1).toString() == Yes);
    // Stored rows that are zero, negative or not a number keep the session's value.
    if (const int rows = stored->value(2).toString().trimmed().toInt(); rows > 0)
        m_rowsPerPage->setText(QString::number(rows));
    return true;
}

// The list windows divide by the rows per page, so only 10 to 100 are taken.
void THXiTongJiBenPeiZhi::save()
{
    // Empty or non-numeric text gives 0 and is turned away like any value outside 10 to 100.
    const int rowsPerPage = m_rowsPerPage->text().toInt();
    if (rowsPerPage < FewestRows || rowsPerPage > MostRows) {
        Messages::warning(QStringLiteral("每页显示条数请输入10~100之间的数字"));
        m_pages->setCurrentIndex(1);
        m_rowsPerPage->setFocus();
        return;
    }
    // devices() shows its own warning for a missing printer location; here the page only switches
    // to its tab.
    if (!m_devices->devices()) {
        m_pages->setCurrentWidget(m_devices);
        return;
    }
    const std::optional<ShopParameters::TillSettings> till = m_till->typed();
    if (!till) {
        m_pages->setCurrentWidget(m_till);
        return;
    }
    if (!Messages::ask(QStringLiteral("是否修改当前配置"), Messages::DefaultTitle, Messages::Icon::None))
        return;
    // The three writes run in order and stop at the first failure, so an earlier one may already
    // be stored when a later one fails; apply is skipped in that case.
    if (!write(rowsPerPage) || !m_devices->save() || !m_till->save(*till)) {
        Messages::information(QStringLiteral("系统配置失败"));
        return;
    }
    Messages::information(QStringLiteral("系统配置成功，从启后自动生效"));
    apply(rowsPerPage);
}

bool THXiTongJiBenPeiZhi::write(int rowsPerPage)
{
    // The column names match what options reads: C_BiaoTi the title, C_PeiZhi1 the colouring,
    // I_ShuLiang the rows per page.
    return SettingsRecords::writeOptions({{QStringLiteral("C_BiaoTi"), m_title->currentText().trimmed()},
                                          {QStringLiteral("C_PeiZhi1"), m_colours->isChecked() ? Yes : No},
                                          {QStringLiteral("I_ShuLiang"), rowsPerPage}});
}

// The caption, the rows per page and the colouring hold at once; the rest of
// the title (shortcut, about window) follows at the next login.
void THXiTongJiBenPeiZhi::apply(int rowsPerPage) const
{
    const QString title = m_title->currentText().trimmed();
    if (QWidget *mainWindow = MainFrame::window())
        mainWindow->setWindowTitle(title.isEmpty() ? Session().MingCheng : title);
    session().Xing_shu = rowsPerPage;
    session().XianShi = m_colours->isChecked() ? Yes : No;
}
