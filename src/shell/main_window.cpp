/*
 * Builds and runs the program's main window: a menu bar generated from mainMenu, a top band with
 * links, member search and a call notice, a column of picture buttons, a tabbed work area and a
 * status bar. Every picture button and welcome card ends in triggerMenu, which fires the menu
 * action registered under a caption, so buttons and menu share one path to openModal, openPage or
 * a named command. Windows opened as pages become tabs that eventFilter keeps in step. The login
 * dialog gates use: it appears after the first show and after each lock, and each login starts the
 * timers.
 */
#include "main_window.h"

#include "automatic_backup.h"

#include "about_window.h"
#include "app_paths.h"
#include "application_end.h"
#include "call_exchange.h"
#include "calldesk_entry.h"
#include "database.h"
#include "desktop_shortcut.h"
#include "exit_window.h"
#include "login_window.h"
#include "main_frame.h"
#include "main_menu.h"
#include "welcome_page.h"
#include "member_lookup.h"
#include "messages.h"
#include "session.h"
#include "shared_routines.h"
#include "system_options.h"
#include "text_formats.h"
#include "vendor_contact.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QLibrary>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

// A picture button and the menu command it performs (none when empty).
struct PictureButton
{
    // The name becomes the button's object name and the hint becomes its tooltip. The side column
    // also takes its label from the first four characters of the hint.
    const char *name;
    const char *hint;
    const char *glyph;
    QColor colour;
    const char *command;
};

namespace {

// This value is stored into the session as BanBen on every system-information refresh and is
// passed on to the dial-up library.
const QString Version = QStringLiteral("V.02.2.18.02");
const QString DefaultTitle = QStringLiteral("青禾母婴用品管理系统");
// Used when the stored rows-per-page option is blank. A stored value that is not a positive number
// makes readSystemOptions fail instead.
constexpr int DefaultRowsPerPage = 30;
// CallDesk keeps this text and accepts any value; 22 characters.
const QString ModuleIdentity = QStringLiteral("QHClient-CallDesk-2218");

// A picture button's icon: a rounded tile with one character on it.
QIcon glyphIcon(const QString &glyph, const QColor &colour, int size = 48)
{
    // The transparent fill keeps the area outside the rounded corners see-through on any
    // background.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size);
    gradient.setColorAt(0, colour.lighter(118));
    gradient.setColorAt(1, colour);
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    // Worked example for the default size 48: the tile is inset one pixel on each side and its
    // corners get radius 12. The character is drawn 24 pixels high, over a gradient from the
    // colour lightened to 118% at the top to the plain colour at the bottom.
    painter.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 4.0, size / 4.0);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(size / 2);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

QToolButton *pictureButton(const QString &name, const QString &hint, const QString &glyph, const QColor &colour,
                           int iconSize)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(glyphIcon(glyph, colour, iconSize));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Returns the full path of the first calculator found on the search path; outside Windows it tries
// a fixed list of programs in order. An empty string means none was found, which makes
// startCalculator warn.
QString calculatorProgram()
{
#ifdef Q_OS_WIN
    return QStandardPaths::findExecutable(QStringLiteral("calc.exe"));
#else
    for (const char *name : {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"}) {
        const QString program = QStandardPaths::findExecutable(QLatin1String(name));
        if (!program.isEmpty())
            return program;
    }
    return {};
#endif
}

// The vendor address a link command opens; empty when the workstation has none.
QString linkAddress(const VendorContact &vendor, const QString &command)
{
    // Only the three link captions map to an address. Any other caption yields an empty string,
    // which both the menu and the top band treat as not configured.
    if (command == u"公司网站")
        return vendor.website;
    if (command == u"联系我们")
        return vendor.chat;
    if (command == u"系统帮助")
        return vendor.helpPage;
    return {};
}

// The pointer aims into the string's own UTF-16 buffer. It stays usable only while that string
// lives and is not modified.
const char16_t *text(const QString &value)
{
    return reinterpret_cast<const char16_t *>(value.utf16());
}

} // namespace

TQH::TQH(QWidget *parent)
    : QMainWindow(parent)
{
    // Only one main window may exist at a time, because instance(), the lock and the newer-schema
    // callback reach it through MainFrame.
    Q_ASSERT(!MainFrame::window());
    MainFrame::setWindow(this);
    setObjectName(QStringLiteral("TQH"));
    TextFormats::applyProcessFormats();
    // The window was built before the process locale changed; its pages inherit it.
    setLocale(QLocale());
    session().XianShi = QStringLiteral("True");
    setWindowTitle(session().MingCheng);
    setWindowIcon(QIcon(QStringLiteral(":/pictures/app_icon.png")));
    setMinimumSize(1024, 640);
    setStyleSheet(QStringLiteral(
        "QMenuBar { background: #f6faf8; border-bottom: 1px solid #dbe5e1; }"
        "QMenuBar::item { padding: 5px 10px; }"
        "QMenuBar::item:selected { background: #dcefe7; }"
        "QWidget#Panel2 { background: #4f9f83; }"
        "QWidget#Panel4 { background: #eef6f2; border-bottom: 1px solid #d3e2db; }"
        "QWidget#Panel3 { background: #f3f7f5; border-right: 1px solid #d3e2db; }"
        "QWidget#Panel1 { background: #f3f7f5; border-top: 1px solid #d3e2db; }"
        "QLabel#title { color: white; font-size: 26px; font-weight: bold; background: transparent; }"
        "QLabel#LLaiDianTiXing { color: #c0392b; }"
        "QLabel#LRiLi, QLabel#LCaoZuoYuan { color: #2f3d38; }"
        "QLabel#vendorLine { color: #7c8b86; }"
        "QWidget#Panel3 QToolButton { color: #2f3d38; font-size: 12px; padding: 4px; }"
        "QTabWidget#PageControl1::pane { border: none; background: white; }"));

    // Order matters: disableUnconfiguredLinks looks actions up in m_menuActions, which buildMenu
    // fills. The panels built next find their actions by the same captions when clicked.
    addCommands();
    buildMenu();
    disableUnconfiguredLinks();
    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    middle->addWidget(buildSideButtons());
    middle->addWidget(buildWorkArea(), 1);
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTopBand());
    layout->addLayout(middle, 1);
    layout->addWidget(buildStatusBar());
    setCentralWidget(central);

    m_clock.setInterval(1000);
    // The date line is refreshed every second so it follows the date change. The first refresh
    // runs right away so the label is not blank for the first second.
    connect(&m_clock, &QTimer::timeout, this, &TQH::refreshDateLine);
    m_clock.start();
    refreshDateLine();
    m_upgradeTimer.setObjectName(QStringLiteral("GOUP"));
    m_upgradeTimer.setInterval(5000);
    // Single-shot: loggedIn restarts it, so an automatic upgrade check runs five seconds after
    // each login rather than repeatedly.
    m_upgradeTimer.setSingleShot(true);
    connect(&m_upgradeTimer, &QTimer::timeout, this, [this] { m_upgrade.start(UpgradeCheck::Kind::Automatic); });
    m_callWatch.setObjectName(QStringLiteral("JianCe"));
    // Polls for an incoming caller every 100 ms once loggedIn starts it.
    m_callWatch.setInterval(100);
    connect(&m_callWatch, &QTimer::timeout, this, &TQH::SW_LaiDian);
    // When the upgrader starts, the window asks to close. That still goes through the confirmation
    // in closeEvent.
    connect(&m_upgrade, &UpgradeCheck::upgraderStarted, this, &QWidget::close);
    // The handler captures this. The destructor clears it, so the callback never reaches a
    // destroyed window.
    ServerConnection::setNewerSchemaHandler([this] { leaveForNewerSchema(); });
}

// Another till's newer program upgraded the server meanwhile: nothing more is
// written here; the login (which refuses this program) offers the upgrade.
void TQH::leaveForNewerSchema()
{
    // Nothing happens without a login window or while the login is already showing. Otherwise the
    // warning is followed by a lock, which puts the login in front of the work area.
    if (!m_login || m_login->isVisible())
        return;
    Messages::warning(QStringLiteral("数据库版本高于本程序，为保护数据不会写入，请先升级本程序"));
    SW_SuoDing();
}

TQH::~TQH()
{
    // Undoes the registrations made in the constructor and setLoginWindow, so none of those
    // callbacks outlives the window.
    ServerConnection::setNewerSchemaHandler({});
    MainFrame::setWindow(nullptr);
    MainFrame::setLock({});
}

TQH *TQH::instance()
{
    // After the destructor has run this returns null, because the destructor unregisters the
    // window.
    return static_cast<TQH *>(MainFrame::window());
}

void TQH::setLoginWindow(THDengLu *login)
{
    m_login = login;
    // The options and the title are re-read each time the login shows.
    connect(login, &THDengLu::showing, this, &TQH::SW_XiTongXinXiClick);
    connect(login, &THDengLu::loggedIn, this, &TQH::loggedIn);
    // Other code asks for a lock through MainFrame, optionally passing a user name, and the
    // request lands in SW_SuoDing.
    MainFrame::setLock([this](const QString &userName) { SW_SuoDing(userName); });
}

void TQH::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("CaiDan"));
    for (const MenuGroup &group : mainMenu()) {
        QMenu *menu = bar->addMenu(group.title);
        for (const QList<MenuEntry> &section : group.sections) {
            // A separator goes before every section except the first, because the menu is still
            // empty at that point.
            if (!menu->isEmpty())
                menu->addSeparator();
            for (const MenuEntry &entry : section)
                addMenuEntry(menu, entry);
        }
    }
}

void TQH::addMenuEntry(QMenu *menu, const MenuEntry &entry)
{
    QAction *action = menu->addAction(entry.caption);
    // The entry is captured by value, so each action keeps its own copy of the entry it runs.
    connect(action, &QAction::triggered, this, [this, entry] { runMenuEntry(entry); });
    // Actions are keyed by the trimmed caption. That is the form triggerMenu receives from the
    // picture buttons and the welcome cards.
    m_menuActions.insert(entry.caption.trimmed(), action);
}

void TQH::runMenuEntry(const MenuEntry &entry)
{
    // Carries the optional property to the window before it is shown, for example Var_GongNeng = 1
    // for 会员信息登记.
    WindowFields fields;
    if (!entry.field.isEmpty())
        fields.properties.insert(entry.field, entry.value);
    // The shared category window shows the name of the menu entry.
    if (entry.className == QLatin1String("THShuXingLeiBieGuanLi"))
        fields.caption = entry.caption;
    switch (entry.opens) {
    case MenuOpens::Modal:
        openModal(entry.className, entry.check, fields);
        return;
    case MenuOpens::Page:
        openPage(entry.className, entry.check, fields);
        return;
    case MenuOpens::Command:
        break;
    }
    // Commands are looked up by the untrimmed caption. A caption with no registered handler does
    // nothing.
    if (const auto command = m_commands.constFind(entry.caption); command != m_commands.constEnd())
        (*command)();
}

void TQH::addCommands()
{
    // Each key must equal a command caption in mainMenu exactly, because runMenuEntry finds
    // handlers by caption.
    m_commands = {
        {QStringLiteral("电脑拨号"), [this] { SW_BoHao(); }},
        {QStringLiteral("计算器"), [this] { startCalculator(); }},
        {QStringLiteral("注销"), [this] { SW_SuoDing(); }},
        {QStringLiteral("退出"), [this] { SW_TuiChu(); }},
        {QStringLiteral("系统帮助"), [] { VendorContact::current().openHelpPage(); }},
        {QStringLiteral("公司网站"), [] { VendorContact::current().openWebsite(); }},
        {QStringLiteral("联系我们"), [] { VendorContact::current().openChat(); }},
        {QStringLiteral("在线升级"), [this] { m_upgrade.start(UpgradeCheck::Kind::Manual); }},
        {QStringLiteral("关于"), [this] { showAbout(); }},
    };
}

// Menu entries to vendor addresses the workstation has not configured would lead nowhere.
void TQH::disableUnconfiguredLinks()
{
    const VendorContact vendor = VendorContact::current();
    // Each of the three link actions is enabled exactly when linkAddress gives a non-empty
    // address. A caption missing from m_menuActions is skipped.
    for (const QString &command : {QStringLiteral("公司网站"), QStringLiteral("联系我们"), QStringLiteral("系统帮助")}) {
        if (QAction *action = m_menuActions.value(command))
            action->setEnabled(!linkAddress(vendor, command).isEmpty());
    }
}

QToolButton *TQH::commandButton(const PictureButton &button, int iconSize)
{
    QToolButton *tool = pictureButton(QLatin1String(button.name), QString::fromUtf8(button.hint),
                                      QString::fromUtf8(button.glyph), button.colour, iconSize);
    const QString command = QString::fromUtf8(button.command);
    // A button without a command gets no click handler here. The caller connects its own, as
    // buildStatusBar does for the employee button.
    if (!command.isEmpty())
        connect(tool, &QToolButton::clicked, this, [this, command] { triggerMenu(command); });
    return tool;
}

void TQH::triggerMenu(const QString &caption)
{
    // Going through the QAction makes a button run exactly what the menu item runs, including the
    // permission check in openModal or openPage. Unknown captions are ignored.
    if (QAction *action = m_menuActions.value(caption))
        action->trigger();
}

QWidget *TQH::buildTopBand()
{
    auto *band = new QWidget;
    band->setObjectName(QStringLiteral("Panel2"));
    // 113 is the 81-pixel header plus the 32-pixel strip below it.
    band->setFixedHeight(113);
    band->setAttribute(Qt::WA_StyledBackground);
    auto *banner = new QLabel(band);
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setPixmap(QPixmap(QStringLiteral(":/pictures/banner.png")));
    banner->setScaledContents(true);
    // The banner is stretched to 4000 pixels wide so it covers the band at any window width. It is
    // lowered so the header's title and buttons paint above it.
    banner->setGeometry(0, 0, 4000, 81);
    banner->lower();

    m_title = new QLabel(session().MingCheng);
    m_title->setObjectName(QStringLiteral("title"));
    auto *header = new QWidget;
    header->setFixedHeight(81);
    auto *top = new QHBoxLayout(header);
    top->setContentsMargins(24, 0, 16, 0);
    top->addWidget(m_title);
    top->addStretch();
    // "联系我们" has no action.
    const std::array<PictureButton, 4> links{{
        {"IWangZhan", "公司网站", "网", QColor(0x3d8b6f), "公司网站"},
        {"IQQ", "QQ联系", "聊", QColor(0x4a90c2), "联系我们"},
        {"ILianXi", "联系我们", "话", QColor(0xe08a5b), ""},
        {"IBangZhu", "帮助中心", "帮", QColor(0x8a6fbf), "系统帮助"},
    }};
    const VendorContact vendor = VendorContact::current();
    for (const PictureButton &link : links) {
        QToolButton *button = commandButton(link, 32);
        const QString command = QString::fromUtf8(link.command);
        // A button with a command is hidden when its address is empty. The one without a command
        // is shown only when the vendor is reachable at all.
        button->setHidden(command.isEmpty() ? !vendor.reachable() : linkAddress(vendor, command).isEmpty());
        top->addWidget(button);
    }

    auto *strip = new QWidget;
    strip->setObjectName(QStringLiteral("Panel4"));
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setFixedHeight(32);
    m_dateLine = new QLabel;
    m_dateLine->setObjectName(QStringLiteral("LRiLi"));
    m_callNotice = new QLabel(QStringLiteral("当前没有来电信息。"));
    m_callNotice->setObjectName(QStringLiteral("LLaiDianTiXing"));
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("EChaXun"));
    m_search->setPlaceholderText(QStringLiteral("请输入会员编号或手机"));
    m_search->setToolTip(QStringLiteral("请输入会员编号或手机"));
    m_search->setFixedWidth(190);
    m_searchKind = new QComboBox;
    m_searchKind->setObjectName(QStringLiteral("ComboBox1"));
    m_searchKind->addItem(QStringLiteral("会员"));
    auto *find = new QPushButton(QStringLiteral("查询"));
    find->setObjectName(QStringLiteral("BChaXun"));
    find->setAutoDefault(false);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(16, 2, 12, 2);
    stripLayout->addWidget(m_dateLine);
    stripLayout->addStretch();
    stripLayout->addWidget(m_callNotice);
    stripLayout->addStretch();
    stripLayout->addWidget(m_search);
    stripLayout->addWidget(m_searchKind);
    stripLayout->addWidget(find);
    // Pressing Enter in the box and clicking the button run the same search.
    connect(m_search, &QLineEdit::returnPressed, this, &TQH::SW_ChaXun);
    connect(find, &QPushButton::clicked, this, &TQH::SW_ChaXun);

    auto *bandLayout = new QVBoxLayout(band);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    bandLayout->setSpacing(0);
    bandLayout->addWidget(header);
    bandLayout->addWidget(strip);
    return band;
}

QWidget *TQH::buildSideButtons()
{
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("Panel3"));
    column->setAttribute(Qt::WA_StyledBackground);
    column->setFixedWidth(98);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(4, 12, 4, 12);
    layout->setSpacing(10);
    const std::array<PictureButton, 6> buttons{{
        {"Image6", "产品销售管理", "售", QColor(0x4f9f83), "产品销售管理"},
        {"Image4", "产品退货管理", "退", QColor(0xe08a5b), "产品退货管理"},
        {"Image7", "现金收支管理", "收", QColor(0x4a90c2), "现金收支管理"},
        {"Image12", "会员登记管理", "会", QColor(0xd96c8f), "会员信息登记"},
        {"Image11", "员工交班管理", "班", QColor(0x8a6fbf), "员工交班管理"},
        {"Image10", "退出当前系统", "出", QColor(0x7c8b86), "退出"},
    }};
    for (const PictureButton &side : buttons) {
        QToolButton *button = commandButton(side, 44);
        // The label is the first four characters of the tooltip; for example, "会员登记管理" becomes
        // "会员登记".
        button->setText(button->toolTip().left(4));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // 88 fits the 98-pixel column minus its 4-pixel margins on each side.
        button->setFixedWidth(88);
        layout->addWidget(button, 0, Qt::AlignHCenter);
    }
    layout->addStretch();
    return column;
}

QWidget *TQH::buildWorkArea()
{
    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setDocumentMode(true);
    // Hidden while locked, the work area keeps its room: the button column beside it stays put.
    QSizePolicy policy = m_pages->sizePolicy();
    // The size policy keeps the hidden work area's space, so the button column does not move while
    // locked.
    policy.setRetainSizeWhenHidden(true);
    m_pages->setSizePolicy(policy);
    auto *welcome = new WelcomePage;
    // Welcome cards send a caption, so they open windows through the same menu actions as the menu
    // bar.
    connect(welcome, &WelcomePage::cardClicked, this, &TQH::triggerMenu);
    m_pages->addTab(welcome, QStringLiteral("欢迎使用"));
    // Double-clicking a tab asks before closing it. A double-click outside any tab reports index
    // -1, which closePage ignores.
    connect(m_pages->tabBar(), &QTabBar::tabBarDoubleClicked, this, &TQH::closePage);
    return m_pages;
}

QWidget *TQH::buildStatusBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("Panel1"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(31);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 0, 12, 0);
    layout->setSpacing(4);
    const std::array<PictureButton, 3> commands{{
        {"BSuoDing", "注销锁定", "锁", QColor(0x7c8b86), "注销"},
        {"BDianHua", "开启电话监视", "电", QColor(0x4a90c2), "电脑拨号"},
        {"BJiSuanQi", "开启计算器", "算", QColor(0xe08a5b), "计算器"},
    }};
    for (const PictureButton &command : commands)
        layout->addWidget(commandButton(command, 22));
    QToolButton *ownRecord = commandButton({"SpeedButton1", "操作员工信息", "员", QColor(0x4f9f83), ""}, 22);
    connect(ownRecord, &QToolButton::clicked, this, &TQH::openOwnRecord);
    layout->addWidget(ownRecord);
    m_operator = new QLabel(QStringLiteral("编号："));
    m_operator->setObjectName(QStringLiteral("LCaoZuoYuan"));
    layout->addSpacing(8);
    layout->addWidget(m_operator);
    auto *backupStatus = new QLabel;
    layout->addSpacing(12);
    layout->addWidget(backupStatus);
    // The backup object writes its status into the label just added. It is later told about each
    // login and about closing time.
    m_backup = new AutomaticBackup(backupStatus, this);
    layout->addStretch();
    const VendorContact vendor = VendorContact::current();
    // Without a reachable vendor, the status bar ends at the stretch and shows no support line.
    if (!vendor.reachable())
        return bar;
    QStringList support{vendor.name, vendor.website};
    // Dropping empty parts avoids a dangling separator when the name or the website is missing.
    support.removeAll(QString());
    auto *vendorLine = new QLabel(QStringLiteral("技术支持：") + support.join(QStringLiteral("  ")));
    vendorLine->setObjectName(QStringLiteral("vendorLine"));
    layout->addWidget(vendorLine);
    return bar;
}

void TQH::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The login is scheduled only on the first show, and only when a login window has been set.
    if (m_loginShown || !m_login)
        return;
    m_loginShown = true;
    // The login is deferred to the event loop so the main window finishes showing before the modal
    // login blocks.
    QTimer::singleShot(0, this, &TQH::showLogin);
}

void TQH::showLogin()
{
    m_login->exec();
}

void TQH::loggedIn()
{
    const Session &state = session();
    // Another employee gets none of the previous employee's pages and windows.
    if (state.CaoZuoYuanID != m_windowsOwner)
        closeEveryWindow();
    m_windowsOwner = state.CaoZuoYuanID;
    m_operator->setText(QStringLiteral("员工编号：") + state.CaoZuoYuanID + QStringLiteral("    操作员工：")
                        + state.CaoZuoYuan);
    SW_XiTongXinXiClick();
    // These start only after a login, so no upgrade check or call polling happens before the first
    // login.
    m_upgradeTimer.start();
    m_callWatch.start();
    m_backup->afterLogin();
}

// While locked the work area is not readable behind the login.
void TQH::SW_SuoDing(const QString &userName)
{
    if (!m_login)
        return;
    // Order: the login is prepared first and the work area hidden. exec then blocks until the
    // login closes, and only afterwards do the pages reappear.
    m_login->clearForLock(userName);
    m_pages->hide();
    m_login->exec();
    m_pages->show();
}

// The welcome page belongs to the program, not to an employee.
void TQH::closeEveryWindow()
{
    // Tabs are removed from the last index down so the remaining indexes stay valid.
    for (int index = m_pages->count() - 1; index >= 0; --index) {
        QWidget *page = m_pages->widget(index);
        // A page whose object name is TabSheet1 is kept.
        if (page->objectName() == QLatin1String("TabSheet1"))
            continue;
        m_pages->removeTab(index);
        delete page;
    }
    // Only visible top-level child windows are closed. The login and exit windows are left open.
    for (QWidget *window : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (window->isWindow() && window->isVisible() && window != m_login && window != m_exitWindow)
            window->close();
    }
}

void TQH::SW_TuiChu()
{
    // Without an exit window the command does nothing. With one, the user may cancel.
    if (!m_exitWindow)
        return;
    m_exitWindow->setCancelEnabled(true);
    m_exitWindow->exec();
}

// After the event loop ended: a window shown while the program is ending
// would close at once.
void TQH::backUpAtClose()
{
    // Runs only when an employee is logged in and no restart was requested.
    if (!session().CaoZuoYuanID.isEmpty() && !ApplicationEnd::restartRequested())
        m_backup->atClose(this);
}

void TQH::closeEvent(QCloseEvent *event)
{
    // Answering no keeps the window open without ever showing the exit window.
    if (!Messages::ask(QStringLiteral("是否退出当前管理系统"))) {
        event->ignore();
        return;
    }
    if (!m_exitWindow) {
        event->accept();
        return;
    }
    // During close the exit window cannot be cancelled; cancel is re-enabled afterwards. The close
    // goes ahead only if the exit window is accepted.
    m_exitWindow->setCancelEnabled(false);
    const bool ending = m_exitWindow->exec() == QDialog::Accepted;
    m_exitWindow->setCancelEnabled(true);
    if (ending)
        event->accept();
    else
        event->ignore();
}

// Reads the local options; false when they cannot be read or the rows per
// page are not a positive number (the values read so far stay).
bool TQH::readSystemOptions()
{
    const std::optional<SystemOptions::Stored> options = SystemOptions::read();
    if (!options)
        return false;
    Session &state = session();
    const QString title = options->title.trimmed();
    // A blank title falls back to DefaultTitle. The title and window caption are set before the
    // rows are checked, so they stay even when the method returns false.
    state.MingCheng = title.isEmpty() ? DefaultTitle : title;
    setWindowTitle(state.MingCheng);
    const QString rows = options->rowsPerPage.trimmed();
    bool number = true;
    // Examples: blank gives 30; "abc" sets number to false; "0" or "-5" fail the positive check.
    // In each failing case Xing_shu and XianShi keep their old values.
    const int rowsPerPage = rows.isEmpty() ? DefaultRowsPerPage : rows.toInt(&number);
    if (!number || rowsPerPage <= 0)
        return false;
    state.Xing_shu = rowsPerPage;
    state.XianShi = options->colours;
    return true;
}

void TQH::SW_XiTongXinXiClick()
{
    // The result of readSystemOptions is ignored. The title shown below is whatever the session
    // holds afterwards.
    if (TTData::exists())
        readSystemOptions();
    Session &state = session();
    state.BanBen = Version;
    setWindowTitle(state.MingCheng);
    m_title->setText(state.MingCheng);
    // A desktop shortcut is created under the current title on every call, so it follows a title
    // change.
    DesktopShortcut::create(state.MingCheng, VendorContact::current().description());
}

bool TQH::openModal(const QString &className, const QString &checkName, const WindowFields &fields)
{
    // Permission is checked by check name before the class is opened. A refusal shows prompt #002
    // and returns false.
    if (!TGGShiWu::SW_ChuangKouQuanXian(checkName)) {
        TGGShiWu::SW_TiShi(QStringLiteral("#002"));
        return false;
    }
    return WindowOpening::showModal(className, fields, this);
}

bool TQH::openPage(const QString &className, const QString &checkName, const WindowFields &fields)
{
    if (!TGGShiWu::SW_ChuangKouQuanXian(checkName)) {
        TGGShiWu::SW_TiShi(QStringLiteral("#002"));
        return false;
    }
    // A page that is already open is brought forward instead of opened twice. It is found by
    // comparing each tab text with the check name.
    for (int i = 0; i < m_pages->count(); ++i) {
        if (m_pages->tabText(i) == checkName) {
            m_pages->setCurrentIndex(i);
            return true;
        }
    }
    QWidget *window = WindowOpening::create(className, fields, this);
    // Returns false when WindowOpening cannot create the class.
    if (!window)
        return false;
    PageAddForm(window);
    return true;
}

void TQH::PageAddForm(QWidget *window)
{
    // Resetting the window flags turns a top-level window into a plain child widget, so it can
    // live inside a tab.
    window->setWindowFlags(Qt::Widget);
    // The filter lets eventFilter follow title changes and close events of the docked window.
    window->installEventFilter(this);
    m_pages->addTab(window, window->windowTitle());
    window->show();
    // show comes after addTab, so the page appears inside the tab rather than as a separate
    // window.
    m_pages->setCurrentIndex(m_pages->count() - 1);
}

// A docked window's page shows the window's caption, also when it changes,
// and goes away when the window closes itself.
bool TQH::eventFilter(QObject *watched, QEvent *event)
{
    const bool titleChanged = event->type() == QEvent::WindowTitleChange;
    const bool closed = event->type() == QEvent::Close;
    // Every other event, and any object that is not a widget, passes straight to the base filter.
    if ((!titleChanged && !closed) || !watched->isWidgetType())
        return QMainWindow::eventFilter(watched, event);
    auto *window = static_cast<QWidget *>(watched);
    const int index = m_pages->indexOf(window);
    if (index >= 0 && titleChanged)
        m_pages->setTabText(index, window->windowTitle());
    if (index >= 0 && closed) {
        m_pages->removeTab(index);
        // deleteLater is used because the window is still handling its own close event. Deleting
        // it here would destroy it in the middle of that dispatch.
        window->deleteLater();
    }
    // The event is never consumed, so the window's own close handling still runs.
    return QMainWindow::eventFilter(watched, event);
}

void TQH::closePage(int index)
{
    if (index < 0 || !Messages::ask(QStringLiteral("是否确定退出当前窗口")))
        return;
    QWidget *page = m_pages->widget(index);
    m_pages->removeTab(index);
    // The page is deleted outright rather than closed, so no close event reaches it.
    delete page;
}

QString TQH::dateLine(const QDate &date)
{
    static const std::array<const char16_t *, 7> weekdays{u"星期日", u"星期一", u"星期二", u"星期三",
                                                          u"星期四", u"星期五", u"星期六"};
    return QStringLiteral("今天是：") + date.toString(QStringLiteral("yyyy年MM月dd日")) + QStringLiteral("    ")
           + QString::fromUtf16(weekdays.at(date.dayOfWeek() % 7));
}

void TQH::refreshDateLine()
{
    m_dateLine->setText(dateLine(TextFormats::currentDateTime().date()));
}

void TQH::SW_ChaXun()
{
    const QString typed = m_search->text().trimmed();
    // Blank input, or input refused by TGGShiWu::SW_FangZhuRu, is ignored without a prompt.
    if (typed.isEmpty() || !TGGShiWu::SW_FangZhuRu(typed))
        return;
    const std::optional<QString> member = MemberLookup::byCardNumberOrMobile(typed);
    // No result at all shows prompt #005. An empty result returns silently.
    if (!member) {
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        return;
    }
    if (member->isEmpty())
        return;
    // Opening member details requires the 详细 function right under 会员信息管理.
    if (!TGGShiWu::SW_GongNengQuanXian(QStringLiteral("会员信息管理"), QStringLiteral("详细"))) {
        TGGShiWu::SW_TiShi(QStringLiteral("#002"));
        return;
    }
    WindowFields fields;
    // Var_GongNeng is 0 here, while the register menu entry passes 1. Edit1 receives the member
    // that was found.
    fields.properties.insert(QStringLiteral("Var_GongNeng"), QStringLiteral("0"));
    fields.edits.insert(QStringLiteral("Edit1"), *member);
    WindowOpening::showModal(QStringLiteral("THKeHuHuiYuanXiangXi"), fields, this);
}

void TQH::SW_LaiDian()
{
    // Called every 100 ms. An empty result means no new caller and leaves the notice unchanged.
    const QString number = CallExchange::takeCaller();
    if (number.isEmpty())
        return;
    // The number is kept in the session and placed in the search box, so one search shows that
    // caller.
    session().LaiDian = number;
    m_search->setText(number);
    // Outer value empty: the lookup failed and the notice stays as it was. Inner value empty: the
    // caller is unknown and the number itself is shown. Otherwise the caller's name and contact
    // are shown.
    const std::optional<std::optional<MemberLookup::Caller>> caller = MemberLookup::callerByPhone(number);
    if (!caller)
        return;
    if (*caller) {
        m_callNotice->setText(QStringLiteral("系统提示：当前客户《") + (*caller)->name + QStringLiteral("》，联系人：《")
                              + (*caller)->contact + QStringLiteral("》，时间：") + TextFormats::now()
                              + QStringLiteral("拨入电话，请注意查看。"));
        return;
    }
    m_callNotice->setText(QStringLiteral("系统提示：当前最新客户来电《") + number + QStringLiteral("》，时间：")
                          + TextFormats::now() + QStringLiteral(" 拨入电话，请注意查看。"));
}

void TQH::openOwnRecord()
{
    WindowFields fields;
    fields.properties.insert(QStringLiteral("Var_GongNeng"), QStringLiteral("0"));
    fields.edits.insert(QStringLiteral("Edit1"), session().CaoZuoYuanID);
    WindowOpening::showModal(QStringLiteral("THGongSiYuanGongXiangXi"), fields, this);
}

void TQH::startCalculator()
{
    const QString program = calculatorProgram();
    // A missing program and a failed start both end in the same warning.
    if (program.isEmpty() || !QProcess::startDetached(program, {})) {
        Messages::warning(QStringLiteral("没有找到系统计算器，请先安装计算器程序"));
    }
}

void TQH::showAbout()
{
    // The dialog lives on the stack and is destroyed when exec returns.
    THGuanYu about(this);
    about.s = QStringLiteral("1");
    about.exec();
}

void TQH::SW_BoHao()
{
    // While the library stays loaded, another dial request does nothing.
    if (m_callDesk && m_callDesk->isLoaded())
        return;
    Session &state = session();
    // These session values are cleared before each load. ShuJuID and LinShi are then passed to the
    // entry function.
    state.ShuJuID.clear();
    state.LinShi.clear();
    for (QString *value : {&state.ShuJu1, &state.ShuJu2, &state.ShuJu3, &state.ShuJu4, &state.ShuJu5})
        value->clear();
    // The library is looked up in the program directory. The member keeps it loaded after this
    // method returns.
    m_callDesk = std::make_unique<QLibrary>(QDir(AppPaths::programDir()).absoluteFilePath(QLatin1String(CallDeskLibrary)));
    // After a failed load, the unloaded library object is kept. isLoaded is then false, so the
    // next request tries again.
    if (!m_callDesk->load()) {
        Messages::warning(QStringLiteral("系统文件不存在，问题#004"));
        return;
    }
    const auto entry = reinterpret_cast<CallDeskEntry>(m_callDesk->resolve(CallDeskEntryName));
    if (!entry) {
        m_callDesk->unload();
        Messages::warning(QStringLiteral("函数不正确，问题#003"));
        return;
    }
    // The variable is static, so the address handed over stays valid after this method returns.
    static QCoreApplication *application = QCoreApplication::instance();
    const QString empty;
    const QString function = QStringLiteral("1");
    const QString context = QStringLiteral("客户电脑拨号");
    // Every text argument points into a QString that outlives the call: session fields, file-level
    // constants or locals of this method.
    entry(&application, this, text(state.BanBen), text(empty), text(empty), text(empty), text(empty), text(empty),
          text(state.CaoZuoYuanID), text(state.CaoZuoYuan), text(ModuleIdentity), text(function), text(context),
          text(empty), text(state.ShuJuID), text(state.LinShi));
}
