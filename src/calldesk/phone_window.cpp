/*
 * Builds the phone window: a full view of three tabs (dialling, call notes and a call diary) and a
 * small square banner, which stand in for each other. The window also builds a hidden device panel
 * whose widgets hold working state: the channel list, the number to dial and the last status
 * message. Phone box events go to the CallTracker. The tracker reports messages, numbers and times
 * back through signals and asks the window to write the call record for each finished call. A
 * timer polls CallExchange for dial requests. On first show the window opens the device, loads the
 * shared switches and places itself.
 */
#include "phone_window.h"

#include "call_exchange.h"
#include "call_tracker.h"
#include "calldesk_settings.h"
#include "frameless_window.h"
#include "messages.h"
#include "phone_box.h"
#include "text_formats.h"
#include "vendor_phone_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Pixel sizes of the full view and of the square banner; the dial watch polls every 100 ms.
constexpr int FullWidth = 322;
constexpr int FullHeight = 619;
constexpr int SmallSize = 68;
constexpr int DialWatchMilliseconds = 100;

// In the order of the box's format numbers.
const QStringList RecordFormats = {
    QStringLiteral("默认格式（PCM 8K 16位）"),
    QStringLiteral("A律压缩 8K（8k/秒）"),
    QStringLiteral("μ律压缩 8K（8k/秒）"),
    QStringLiteral("IMA ADPCM 8K 4位（4k/秒）"),
    QStringLiteral("PCM 8K 8位（8k/秒）"),
    QStringLiteral("PCM 8K 16位（16k/秒）"),
    QStringLiteral("MP3 8K 8位（1.2k/秒）"),
    QStringLiteral("MP3 8K 16位（2.4k/秒）"),
    QStringLiteral("TM 8K 1位（1.5k/秒）"),
    QStringLiteral("GSM 6.10 8K（2.2k/秒）"),
};

// Builds the text tool buttons used for keys, actions and device commands, each at least 56 by 40
// pixels.
QToolButton *pictureButton(const QString &name, const QString &text, const QString &hint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setMinimumSize(56, 40);
    return button;
}

QComboBox *comboBox(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

// The list includes both ends, so numbers(7) gives eight items, "0" to "7", and an item's index
// equals its value.
QStringList numbers(int last)
{
    QStringList list;
    for (int i = 0; i <= last; ++i)
        list << QString::number(i);
    return list;
}

} // namespace

// Ownership of the box passes from the unique_ptr to the Qt parent set below, so it is deleted as
// a child of the window.
TDHPT_DNBH::TDHPT_DNBH(QWidget *owner, std::unique_ptr<PhoneBox> box, const CallDeskSession &session)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint)
    , m_session(session)
    , m_box(box.release())
{
    setObjectName(QStringLiteral("TDHPT_DNBH"));
    setWindowTitle(QStringLiteral("电脑拨号"));
    m_box->setParent(this);
    // The tracker gets the box and a callback into writeCallRecord, so record writing stays in the
    // window, which owns the note widgets.
    m_tracker = new CallTracker(m_box, [this](const FinishedCall &call) { return writeCallRecord(call); }, this);
    publishSession();
    buildWindow();
    // followTracker connects to widgets, so it must run after buildWindow.
    followTracker();
    // Docked, the window under the mouse is the host's main window: only a window of its own is dragged.
    if (auto *mainWindow = qobject_cast<QMainWindow *>(owner)) {
        dockInto(mainWindow);
    } else {
        // A window of its own can be dragged by its banner or by the full view.
        FramelessWindow::dragBy(m_banner);
        FramelessWindow::dragBy(m_full);
    }
    // Box events are routed to the tracker only after the window and its connections exist, so no
    // early event finds a missing widget.
    connect(m_box, &PhoneBox::event, m_tracker, &CallTracker::handle);
    m_dialWatch = new QTimer(this);
    m_dialWatch->setObjectName(QStringLiteral("JianCe"));
    m_dialWatch->setInterval(DialWatchMilliseconds);
    connect(m_dialWatch, &QTimer::timeout, this, &TDHPT_DNBH::dialWatch);
    // The dial watch starts now and polls every 100 ms for the window's whole life, whether or not
    // the window is shown.
    m_dialWatch->start();
}

// Closes the device before the box is destroyed as a child.
TDHPT_DNBH::~TDHPT_DNBH()
{
    m_box->closeDevice();
}

// The host reads the fields by name, as it does every window's Var_ fields.
void TDHPT_DNBH::publishSession()
{
    // Each entry becomes a dynamic property of the window with the given name, which property()
    // can read back, for example property("Var_IP").
    const QList<std::pair<const char *, QString>> fields = {
        {"Var_BanBen", m_session.Var_BanBen},       {"Var_Port", m_session.Var_Port},
        {"Var_IP", m_session.Var_IP},               {"Var_ZhangHao", m_session.Var_ZhangHao},
        {"Var_MiMa", m_session.Var_MiMa},           {"Var_GongSiID", m_session.Var_GongSiID},
        {"Var_CaoZuoYuanID", m_session.Var_CaoZuoYuanID}, {"Var_CaoZuoYuan", m_session.Var_CaoZuoYuan},
        {"Var_MoKuaiID", m_session.Var_MoKuaiID},   {"Var_GongNeng", m_session.Var_GongNeng},
        {"Var_YinYong", m_session.Var_YinYong},     {"Var_FanHui", m_session.Var_FanHui},
        {"Var_ShuJuID", m_session.Var_ShuJuID},     {"Var_LinShi", m_session.Var_LinShi},
    };
    for (const auto &[name, value] : fields)
        setProperty(name, value);
}

void TDHPT_DNBH::buildWindow()
{
    // The selector TDHPT_DNBH matches this class by its Q_OBJECT name; LHaoMa and IBanner match
    // the object names set below.
    setStyleSheet(QStringLiteral("TDHPT_DNBH { background: #eef3f8; }"
                                 "QLabel#LHaoMa { color: #d01010; font-size: 26px; font-weight: bold; }"
                                 "QLabel#IBanner { background: #2f6fa8; color: white; font-size: 26px; }"));
    // A plain QWidget subclass paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // The banner is the small-mode view; it stays hidden until setSmall(true), and the event
    // filter watches it for double clicks.
    m_banner = new QLabel(QStringLiteral("☎"), this);
    m_banner->setObjectName(QStringLiteral("IBanner"));
    m_banner->setAlignment(Qt::AlignCenter);
    m_banner->setToolTip(QStringLiteral("双击最大化"));
    m_banner->setFixedSize(SmallSize, SmallSize);
    m_banner->hide();
    m_banner->installEventFilter(this);

    // The full view has no layout on the window itself, so setSmall places it by geometry.
    m_full = new QWidget(this);
    m_full->setObjectName(QStringLiteral("PBeiJing"));
    m_full->installEventFilter(this);
    auto *layout = new QVBoxLayout(m_full);
    auto *caption = new QLabel(QStringLiteral("电脑拨号"), m_full);
    caption->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(caption);
    m_tabs = new QTabWidget(m_full);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    m_tabs->addTab(buildDialTab(), QStringLiteral("电脑拨号"));
    m_tabs->addTab(buildNotesTab(), QStringLiteral("电话记要"));
    m_diary = new QListWidget(m_full);
    m_diary->setObjectName(QStringLiteral("LBRiJi"));
    m_diary->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_tabs->addTab(m_diary, QStringLiteral("电话日记"));
    layout->addWidget(m_tabs, 1);

    auto *bottom = new QHBoxLayout;
    auto *restart = pictureButton(QStringLiteral("BChongQi"), QStringLiteral("开"), QStringLiteral("从新开启设备"), m_full);
    auto *close = pictureButton(QStringLiteral("BGuanBi"), QStringLiteral("关"), QStringLiteral("关闭设备"), m_full);
    m_autoRecord = new QCheckBox(QStringLiteral("自动录音"), m_full);
    m_autoRecord->setObjectName(QStringLiteral("CZiDongLuYin"));
    m_startSmall = new QCheckBox(QStringLiteral("开机最小化"), m_full);
    m_startSmall->setObjectName(QStringLiteral("CZuiXiaoHua"));
    for (QWidget *widget : std::initializer_list<QWidget *>{restart, close, m_autoRecord, m_startSmall})
        bottom->addWidget(widget);
    layout->addLayout(bottom);
    // Restart asks first, then closes and reopens the device through openDevice.
    connect(restart, &QToolButton::clicked, this, [this] {
        if (Messages::ask(QStringLiteral("是否从新开启硬件设备")))
            openDevice();
    });
    connect(close, &QToolButton::clicked, this, [this] {
        if (Messages::ask(QStringLiteral("是否关闭硬件设备")))
            closeDevice();
    });
    // The two bottom switches are written to CallExchange on every toggle; FormShow blocks these
    // signals while it loads them.
    connect(m_autoRecord, &QCheckBox::toggled, this,
            [](bool on) { CallExchange::setSwitch(CallExchange::RecordSwitch, on); });
    connect(m_startSmall, &QCheckBox::toggled, this,
            [](bool on) { CallExchange::setSwitch(CallExchange::SmallSwitch, on); });

    // The device panel is never shown, but its widgets hold the channel list, dial number, last
    // status and serials that the other methods read.
    m_panel = buildDevicePanel();
    m_panel->hide();
    // Starts in full size; FormShow later applies the start-small switch.
    setSmall(false);
}

QWidget *TDHPT_DNBH::buildDialTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    m_statusLine = new QLabel(tab);
    m_statusLine->setObjectName(QStringLiteral("LZhuangTai"));
    m_statusLine->setWordWrap(true);
    m_numberDisplay = new QLabel(tab);
    m_numberDisplay->setObjectName(QStringLiteral("LHaoMa"));
    m_timeDisplay = new QLabel(tab);
    m_timeDisplay->setObjectName(QStringLiteral("LShiJian"));
    m_dialBox = new QLineEdit(tab);
    m_dialBox->setObjectName(QStringLiteral("EBoHao"));
    m_dialBox->setPlaceholderText(QStringLiteral("请输入您要拨出的号码"));
    // Each change to the typed number is mirrored into the large number display.
    connect(m_dialBox, &QLineEdit::textChanged, m_numberDisplay, &QLabel::setText);
    for (QWidget *widget : std::initializer_list<QWidget *>{m_statusLine, m_numberDisplay, m_timeDisplay, m_dialBox})
        layout->addWidget(widget);

    auto *keys = new QGridLayout;
    const QStringList keyTexts = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"};
    const QStringList keyNames = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "Xing", "0", "Jing"};
    for (int i = 0; i < keyTexts.size(); ++i) {
        const QString key = keyTexts.at(i);
        auto *button = pictureButton(QStringLiteral("IKey") + keyNames.at(i), key, key, tab);
        // Three keys per row: index 9 ("*") lands at row 3, column 0 and index 11 ("#") at row 3,
        // column 2. The names list gives "*" and "#" word names for the object names.
        keys->addWidget(button, i / 3, i % 3);
        // The key text is captured by value, so each button sends its own key.
        connect(button, &QToolButton::clicked, this, [this, key] { pressKey(key); });
    }
    layout->addLayout(keys);
    auto *actions = new QHBoxLayout;
    auto *hangUpButton = pictureButton(QStringLiteral("IGuaJi"), QStringLiteral("挂"), QStringLiteral("桂机"), tab);
    auto *recordButton = pictureButton(QStringLiteral("ILuYin"), QStringLiteral("录"), QStringLiteral("录音"), tab);
    auto *dialButton = pictureButton(QStringLiteral("IBoHao"), QStringLiteral("拨"), QStringLiteral("拨号"), tab);
    for (QWidget *widget : std::initializer_list<QWidget *>{hangUpButton, recordButton, dialButton})
        actions->addWidget(widget);
    layout->addLayout(actions);
    layout->addStretch();
    // Hang up passes its own idle and failure texts; the device panel's button passes others to
    // the same method.
    connect(hangUpButton, &QToolButton::clicked, this, [this] {
        hangUp(QStringLiteral("没有摘机状态/PSTN空闲状态，挂机失败"), QStringLiteral("挂机失败"));
    });
    connect(recordButton, &QToolButton::clicked, this, &TDHPT_DNBH::recordImage);
    connect(dialButton, &QToolButton::clicked, this, &TDHPT_DNBH::dialImage);
    return tab;
}

QWidget *TDHPT_DNBH::buildNotesTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    m_business = new QLineEdit(tab);
    m_business->setObjectName(QStringLiteral("EYeWuShiXiang"));
    m_business->setPlaceholderText(QStringLiteral("请输入事务内容"));
    m_summary = new QPlainTextEdit(tab);
    m_summary->setObjectName(QStringLiteral("MZhaiYao"));
    m_importance = comboBox(QStringLiteral("CBZhongYaoDengJi"),
                            {QStringLiteral("普通事务"), QStringLiteral("重要事务"), QStringLiteral("紧急事务"),
                             QStringLiteral("私人事务")},
                            tab);
    m_handled = new QRadioButton(QStringLiteral("完成处理"), tab);
    m_handled->setObjectName(QStringLiteral("RBWanCheng"));
    m_waiting = new QRadioButton(QStringLiteral("等待处理"), tab);
    m_waiting->setObjectName(QStringLiteral("RBDengDai"));
    // Waiting is the default handling, so a record is stored as waiting unless Handled is chosen.
    m_waiting->setChecked(true);
    m_reminderDate = new QDateEdit(QDate(2013, 4, 17), tab);
    m_reminderDate->setObjectName(QStringLiteral("DTiXingRiQi"));
    m_reminderDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_reminderTime = new QTimeEdit(QTime(8, 51), tab);
    m_reminderTime->setObjectName(QStringLiteral("DTiXingShiJian"));
    m_reminderTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_remind = new QCheckBox(QStringLiteral("是否提醒"), tab);
    m_remind->setObjectName(QStringLiteral("CTiXing"));
    layout->addWidget(new QLabel(QStringLiteral("业务事项"), tab));
    layout->addWidget(m_business);
    layout->addWidget(new QLabel(QStringLiteral("摘要"), tab));
    layout->addWidget(m_summary, 1);
    layout->addWidget(m_importance);
    auto *handling = new QHBoxLayout;
    handling->addWidget(m_handled);
    handling->addWidget(m_waiting);
    layout->addLayout(handling);
    layout->addWidget(m_reminderDate);
    layout->addWidget(m_reminderTime);
    layout->addWidget(m_remind);
    return tab;
}

QWidget *TDHPT_DNBH::buildDevicePanel()
{
    // Each widget goes in column 0 at its own row and each button in column 1, for the layout of
    // the panel even though it stays hidden.
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PSheBei"));
    auto *layout = new QGridLayout(panel);
    // Filled by InitDevice with one item per opened channel, whose data is the box's channel
    // number.
    m_channels = comboBox(QStringLiteral("CBTongDao"), {}, panel);
    auto field = [panel](const QString &name) {
        auto *edit = new QLineEdit(panel);
        edit->setObjectName(name);
        return edit;
    };
    m_dialField = field(QStringLiteral("EHaoMa"));
    m_lastStatus = field(QStringLiteral("EZhuangTai"));
    m_diskSerial = field(QStringLiteral("EYingPan"));
    m_boxSerial = field(QStringLiteral("EXuLieHao"));
    m_format = comboBox(QStringLiteral("CBGeShi"), RecordFormats, panel);
    m_echo = new QCheckBox(QStringLiteral("回音抵消"), panel);
    m_echo->setObjectName(QStringLiteral("CHuiYin"));
    m_gain = new QCheckBox(QStringLiteral("自动增益"), panel);
    m_gain->setObjectName(QStringLiteral("CZengYi"));
    // Earphone gain offers 0 to 15 and microphone gain 0 to 7; the chosen index is passed to the
    // box as the gain.
    m_earphoneGain = comboBox(QStringLiteral("CBErJi"), numbers(15), panel);
    m_microphoneGain = comboBox(QStringLiteral("CBMic"), numbers(7), panel);
    m_speaker = comboBox(QStringLiteral("CBLaBa"), {QStringLiteral("播放的语音到喇叭"), QStringLiteral("线路语音到喇叭")},
                         panel);
    const QList<QWidget *> widgets = {m_channels, m_dialField, m_lastStatus, m_diskSerial, m_boxSerial, m_format,
                                      m_echo, m_gain, new QLabel(QStringLiteral("耳机增益"), panel), m_earphoneGain,
                                      new QLabel(QStringLiteral("mic增益"), panel), m_microphoneGain, m_speaker};
    for (int i = 0; i < widgets.size(); ++i)
        layout->addWidget(widgets.at(i), i, 0);
    // Each button is paired with its action; its position gives both its grid row and its object
    // name.
    const QList<std::pair<QString, std::function<void()>>> buttons = {
        {QStringLiteral("打开设备"), [this] { openDevice(); }},
        {QStringLiteral("关闭设备"), [this] { closeDevice(); }},
        {QStringLiteral("拨号"), [this] { dialOperation(); }},
        {QStringLiteral("文件录音"),
         [this] {
             if (!refuseWithoutChannel())
                 m_tracker->startRecording(selectedChannel());
         }},
        {QStringLiteral("停止录音"), [this] { m_tracker->stopRecording(selectedChannel()); }},
        {QStringLiteral("拒接来电"), [this] { refuse(); }},
        {QStringLiteral("拍插簧"),
         [this] { hangUp(QStringLiteral("没有摘机状态/PSTN空闲状态，桂机失败"), QStringLiteral("桂机失败")); }},
    };
    // Object names run from BSheBei1 to BSheBei7 in list order.
    for (int i = 0; i < buttons.size(); ++i) {
        auto *button = new QPushButton(buttons.at(i).first, panel);
        button->setObjectName(QStringLiteral("BSheBei%1").arg(i + 1));
        layout->addWidget(button, i, 1);
        connect(button, &QPushButton::clicked, this, buttons.at(i).second);
    }
    // activated fires only on a user's choice, so InitDevice setting these indexes from the box
    // does not write them back.
    connect(m_earphoneGain, &QComboBox::activated, this, [this](int gain) {
        if (!refuseWithoutChannel())
            m_box->setParameter(selectedChannel(), BoxCode::ParamEarphoneGain, gain);
    });
    connect(m_microphoneGain, &QComboBox::activated, this, [this](int gain) {
        if (!refuseWithoutChannel())
            m_box->setParameter(selectedChannel(), BoxCode::ParamMicrophoneGain, gain);
    });
    connect(m_speaker, &QComboBox::activated, this, [this](int source) {
        // The first speaker item sends value 2 and the second sends value 1.
        if (!refuseWithoutChannel())
            m_box->setDeviceControl(selectedChannel(), BoxCode::ControlSpeakerSource, source == 0 ? 2 : 1);
    });
    return panel;
}

// The window shows what the tracker says and keeps it told of the recording choices and the typed number.
void TDHPT_DNBH::followTracker()
{
    connect(m_tracker, &CallTracker::message, this, &TDHPT_DNBH::ShowMsg);
    connect(m_tracker, &CallTracker::numberShown, this, &TDHPT_DNBH::showNumber);
    connect(m_tracker, &CallTracker::timeShown, m_timeDisplay, &QLabel::setText);
    // A caller's number fills the panel's dial field and is passed on to the host through
    // CallExchange.
    connect(m_tracker, &CallTracker::callerIdentified, this, [this](const QString &number) {
        m_dialField->setText(number);
        CallExchange::announceCaller(number);
    });
    // Before a call ends, the disk id of the recording folder is put in the field that
    // writeCallRecord stores.
    connect(m_tracker, &CallTracker::callEnding, this,
            [this] { m_diskSerial->setText(CallRecords::diskId(CallDeskSettings::recordingFolder())); });
    // The tracker always knows the typed number, including numbers set by showNumber or dialWatch.
    connect(m_dialBox, &QLineEdit::textChanged, m_tracker, &CallTracker::setTypedNumber);
    // Auto record, echo, gain and format are sent to the tracker together whenever any of them
    // changes.
    for (QCheckBox *box : {m_autoRecord, m_echo, m_gain})
        connect(box, &QCheckBox::toggled, this, &TDHPT_DNBH::syncRecordingOptions);
    connect(m_format, &QComboBox::currentIndexChanged, this, &TDHPT_DNBH::syncRecordingOptions);
}

void TDHPT_DNBH::syncRecordingOptions()
{
    // Echo and gain add their flag values; with both checked the flags are RecordingFlagEcho plus
    // RecordingFlagGain. The format index is the position in RecordFormats.
    int flags = m_echo->isChecked() ? BoxCode::RecordingFlagEcho : 0;
    flags += m_gain->isChecked() ? BoxCode::RecordingFlagGain : 0;
    m_tracker->setRecordingOptions({m_autoRecord->isChecked(), m_format->currentIndex(), flags});
}

void TDHPT_DNBH::setSmall(bool small)
{
    // Exactly one of the two views is visible, and the window takes that view's fixed size.
    m_full->setVisible(!small);
    m_banner->setVisible(small);
    if (small) {
        setFixedSize(SmallSize, SmallSize);
    } else {
        setFixedSize(FullWidth, FullHeight);
        m_full->setGeometry(0, 0, FullWidth, FullHeight);
    }
}

// Beside the host's work area, which gives up the room, rather than over
// its right edge (its search button, its paging).
void TDHPT_DNBH::dockInto(QMainWindow *mainWindow)
{
    // The dock has no features and an empty title bar widget, so it cannot be moved, floated or
    // closed by the user.
    m_dock = new QDockWidget(mainWindow);
    m_dock->setObjectName(QStringLiteral("DHPT_TingKao"));
    m_dock->setWindowTitle(windowTitle());
    m_dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_dock->setTitleBarWidget(new QWidget(m_dock));
    m_dock->setWidget(this);
    mainWindow->addDockWidget(Qt::RightDockWidgetArea, m_dock);
}

// A window of its own sits in the screen's bottom-right corner.
void TDHPT_DNBH::dock()
{
    if (m_dock)
        return;
    // Falls back to the primary screen before the window has one; with no screen at all the window
    // is left where it is.
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // QRect::right() is one less than the edge, so for an available area 1920 wide and a full
    // window 322 wide, x = 1919 + 1 - 322 = 1598.
    move(area.right() + 1 - width(), area.bottom() + 1 - height());
}

void TDHPT_DNBH::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // FormShow runs only on the first show; showing the window again after hiding it does not
    // reopen the device.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TDHPT_DNBH::FormShow()
{
    // The shop link is opened before the device, so a call finished right after opening can be
    // written.
    m_shop.open();
    openDevice();
    m_numberDisplay->clear();
    m_timeDisplay->clear();
    if (CallExchange::exists()) {
        // The returned request is dropped here, whereas dialWatch dials what the same call
        // returns.
        CallExchange::takeDialRequest();
        // Blocking keeps the toggled handlers from writing the switches straight back to
        // CallExchange. Blocked signals also skip syncRecordingOptions, so it is called by hand
        // below.
        const QSignalBlocker blockRecord(m_autoRecord);
        const QSignalBlocker blockSmall(m_startSmall);
        m_autoRecord->setChecked(CallExchange::switchValue(CallExchange::RecordSwitch));
        m_startSmall->setChecked(CallExchange::switchValue(CallExchange::SmallSwitch));
        syncRecordingOptions();
    }
    // Applied even when no exchange exists, and then follows the checkbox's current state.
    setSmall(m_startSmall->isChecked());
    dock();
}

void TDHPT_DNBH::closeEvent(QCloseEvent *event)
{
    m_box->closeDevice();
    QWidget::closeEvent(event);
}

bool TDHPT_DNBH::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on the full view shrinks the window and one on the banner restores it. dock()
    // then re-places a free window in the corner and does nothing when docked.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_full)
            setSmall(true);
        else if (watched == m_banner)
            setSmall(false);
        dock();
    }
    // The event is never consumed here; the base filter decides.
    return QWidget::eventFilter(watched, event);
}

void TDHPT_DNBH::ShowMsg(const QString &message)
{
    // Each message is appended to the diary and selected, so the newest stays in view.
    m_diary->addItem(message);
    m_diary->setCurrentRow(m_diary->count() - 1);
    m_statusLine->setText(message);
    // dialImage compares this field with CallTracker::DialToneText, so only while the last message
    // is the dial tone text can a typed number be dialled.
    m_lastStatus->setText(message);
}

void TDHPT_DNBH::openDevice()
{
#ifdef Q_OS_WIN
    // winId() creates the native window if needed; the vendor box is given its handle, and its
    // messages come back through nativeEvent.
    if (auto *vendor = qobject_cast<VendorPhoneBox *>(m_box))
        vendor->setWindowHandle(quintptr(winId()));
#endif
    // Closes any open device and clears the old channel list first, so reopening does not
    // duplicate channel items.
    m_box->closeDevice();
    m_channels->clear();
    InitDevice();
}

void TDHPT_DNBH::closeDevice()
{
    m_box->closeDevice();
    m_channels->clear();
    ShowMsg(QStringLiteral("设备已关闭"));
}

void TDHPT_DNBH::InitDevice()
{
    const std::optional<QList<int>> channels = m_tracker->openLines();
    // When the tracker opens nothing, the channel list stays empty and every channel operation is
    // refused.
    if (!channels)
        return;
    // The gain choices and box serial are overwritten for each channel, so the last channel's
    // values remain shown.
    for (const int channel : *channels) {
        m_microphoneGain->setCurrentIndex(m_box->parameter(channel, BoxCode::ParamMicrophoneGain));
        m_earphoneGain->setCurrentIndex(m_box->parameter(channel, BoxCode::ParamEarphoneGain));
        // The label counts from 1 while the item data keeps the box's number: channel 0 shows as
        // 通道1.
        m_channels->addItem(QStringLiteral("通道") + QString::number(channel + 1), channel);
        m_boxSerial->setText(QString::number(m_box->deviceInfo(channel, BoxCode::InfoSerial)));
    }
    // With no channels the combo stays at index -1, yet the ready message is still shown.
    m_channels->setCurrentIndex(0);
    ShowMsg(QStringLiteral("初始化通道参数完成，监视待机中。。。。"));
}

int TDHPT_DNBH::selectedChannel() const
{
    // Returns -1 when no item is selected, which every channel operation checks.
    return m_channels->currentIndex() < 0 ? -1 : m_channels->currentData().toInt();
}

// Channel operations need the channel the box opened; without one they touch nothing.
bool TDHPT_DNBH::refuseWithoutChannel()
{
    if (selectedChannel() >= 0)
        return false;
    ShowMsg(QStringLiteral("没有可用的通道，操作无效"));
    return true;
}

void TDHPT_DNBH::showNumber(const QString &number)
{
    m_dialBox->setText(number);
    m_numberDisplay->setText(number);
}

void TDHPT_DNBH::pressKey(const QString &key)
{
    // A key press during a call sends a tone and shows the key in the dial field; otherwise the
    // key is appended to the typed number.
    const int channel = selectedChannel();
    // During a call a key only sends its tone.
    if (channel >= 0 && m_tracker->sendTone(channel, key)) {
        m_dialField->setText(key);
        return;
    }
    m_dialBox->setText(m_dialBox->text() + key);
}

void TDHPT_DNBH::dialImage()
{
    // Dialling needs the last message to be the dial tone text; anything shown after it blocks
    // dialling.
    if (m_lastStatus->text() != CallTracker::DialToneText) {
        Messages::warning(QStringLiteral("请摘机。。。。"));
        return;
    }
    // The trimmed typed number is reduced by CallExchange::dialCharacters; an empty result is
    // refused with focus back on the dial box.
    const QString number = CallExchange::dialCharacters(m_dialBox->text().trimmed());
    if (number.isEmpty()) {
        Messages::warning(QStringLiteral("请输入拨出号码"));
        m_dialBox->setFocus();
        return;
    }
    if (refuseWithoutChannel())
        return;
    // The tracker takes the line with the number first; dialOperation then reads the number back
    // from the dial field set just below.
    m_tracker->takeLine(selectedChannel(), number);
    m_dialField->setText(number);
    dialOperation();
}

void TDHPT_DNBH::dialOperation()
{
    // The device panel's dial button reaches here directly, dialling whatever the dial field
    // holds.
    const QString number = CallExchange::dialCharacters(m_dialField->text());
    if (number.isEmpty()) {
        Messages::warning(QStringLiteral("请输入号码,一个逗号可以延迟1秒"), QStringLiteral("警告"));
        return;
    }
    if (refuseWithoutChannel())
        return;
    m_tracker->dial(selectedChannel(), number);
}

void TDHPT_DNBH::dialWatch()
{
    // Polled every 100 ms; an empty result means no request.
    const QString number = CallExchange::takeDialRequest();
    if (number.isEmpty())
        return;
    // A requested number is dialled like a typed one, with the same checks; the request has
    // already been taken when a check fails.
    m_dialBox->setText(number);
    dialImage();
}

void TDHPT_DNBH::hangUp(const QString &idleText, const QString &failureText)
{
    if (refuseWithoutChannel())
        return;
    const int channel = selectedChannel();
    // Hanging up needs the box or the handset off hook; values below 1 on both count as idle.
    if (m_box->deviceControl(channel, BoxCode::ControlBoxHook) < 1
        && m_box->deviceControl(channel, BoxCode::ControlHandsetHook) < 1) {
        Messages::warning(idleText, QStringLiteral("错误"));
        return;
    }
    // A result below 1 from the hang-up operation shows the failure text.
    if (m_box->general(channel, BoxCode::GeneralHangUp, 3, QByteArray("")) < 1)
        Messages::warning(failureText, QStringLiteral("失败"));
}

void TDHPT_DNBH::recordImage()
{
    const int channel = selectedChannel();
    // Recording needs a selected channel that the tracker holds off hook; with no channel the same
    // on-hook warning is shown.
    if (channel < 0 || !m_tracker->line(channel).offHook) {
        Messages::warning(QStringLiteral("电话在桂机状态，不能录音"));
        return;
    }
    m_tracker->startRecording(channel);
}

void TDHPT_DNBH::refuse()
{
    if (refuseWithoutChannel())
        return;
    // Refusing needs the channel to report ringing above 0.
    if (m_box->deviceControl(selectedChannel(), BoxCode::ControlRinging) > 0) {
        m_box->general(selectedChannel(), BoxCode::GeneralRefuse, 0, {});
        return;
    }
    Messages::warning(QStringLiteral("没有来电，无效的拒接"), QStringLiteral("错误"));
}

// The notes on the call go into its record; stored, they are cleared for the next call.
bool TDHPT_DNBH::writeCallRecord(const FinishedCall &call)
{
    // The tracker calls this through the constructor's callback with the finished call's key,
    // number, time, kind and recording. The note widgets fill the rest.
    CallRecord record;
    record.GongSiID = m_session.Var_GongSiID.trimmed();
    record.BanHao = call.key;
    record.LaiDianHaoMa = call.number;
    record.ShiJian = call.time;
    record.RiQi = TextFormats::today();
    record.DianHuaLeiXing = callKindText(call.kind);
    record.YeWuShiXiang = m_business->text().trimmed();
    record.ZhaiYao = m_summary->toPlainText().trimmed();
    record.ZhongYaoDengJi = m_importance->currentText().trimmed();
    record.ChuLiFangShi = m_handled->isChecked() ? QStringLiteral("完成处理") : QStringLiteral("等待处理");
    record.TiXingRiQi = m_reminderDate->date().toString(QLatin1String(TextFormats::DateFormat));
    record.TiXingShiJian = m_reminderTime->time().toString(QLatin1String(TextFormats::TimeFormat));
    record.ShiFouTiXing = m_remind->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    record.LuYinDiZhi = call.recording;
    record.YingPanXingXi = m_diskSerial->text();
    // On failure the notes are kept and false goes back to the tracker.
    if (!m_shop.write(record)) {
        Messages::show(QStringLiteral("失败"), QStringLiteral("挂机失败"), Messages::Icon::Warning);
        return false;
    }
    // Only the business item and summary are cleared; importance, handling and reminder settings
    // carry over to the next call.
    m_business->clear();
    m_summary->clear();
    return true;
}

#ifdef Q_OS_WIN
bool TDHPT_DNBH::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    // On Windows the message is a MSG; only the vendor box's event message is taken over here.
    const MSG *msg = static_cast<const MSG *>(message);
    auto *vendor = qobject_cast<VendorPhoneBox *>(m_box);
    if (vendor && msg->message == VendorPhoneBox::EventMessage) {
        // The message's lParam is read as a char pointer to the event text and passed to the
        // vendor box.
        vendor->receive(reinterpret_cast<const char *>(msg->lParam));
        *result = 0;
        // Returning true with a zero result marks the message handled; all other messages go to
        // the base class.
        return true;
    }
    return QWidget::nativeEvent(eventType, message, result);
}
#endif
