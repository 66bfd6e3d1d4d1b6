#include "phone_window.h"

#include "call_exchange.h"
#include "calldesk_settings.h"
#include "frameless_window.h"
#include "messages.h"
#include "phone_box.h"
#include "text_formats.h"
#include "vendor_phone_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDockWidget>
#include <QFile>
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

constexpr int FullWidth = 322;
constexpr int FullHeight = 619;
constexpr int SmallSize = 68;
constexpr int DialWatchMilliseconds = 100;
const QString DialTone = QStringLiteral("检测到拨号音");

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

// A caller ID may be longer than a file name can be: recording files carry
// the call's key cut to this many characters.
constexpr int LongestRecordingKey = 64;

QString timeDisplayText()
{
    return TextFormats::currentDateTime().toString(QStringLiteral("yyyy年MM月dd日 HH点mm分"));
}

QString callKey(const QString &kind, const QString &number)
{
    return kind + TextFormats::stamp() + QLatin1Char('_') + number;
}

QString recordingPath(const QString &callKey)
{
    const QString fileName = callKey.left(LongestRecordingKey) + QStringLiteral(".wav");
    return QDir(CallDeskSettings::recordingFolder()).filePath(fileName);
}

QString channelText(int channel)
{
    return QStringLiteral("通道") + QString::number(channel + 1) + QStringLiteral(": ");
}

QString deviceErrorText(int result)
{
    switch (result) {
    case 0:
        return QStringLiteral("读取数据错误");
    case 1:
        return QStringLiteral("写入数据错误");
    case 2:
        return QStringLiteral("数据帧ID丢失,可能是CPU太忙");
    case 3:
        return QStringLiteral("设备已经被拔掉");
    case 4:
        return QStringLiteral("序列号冲突");
    default:
        return QStringLiteral("未知错误");
    }
}

// The fixed texts of the events that only report.
QString eventText(int kind)
{
    switch (kind) {
    case BoxCode::PlaybackFinished:
        return QStringLiteral("播放文件结束");
    case BoxCode::MultiPlaybackFinished:
        return QStringLiteral("多文件连播结束");
    case BoxCode::FarOffHook:
        return QStringLiteral("检测到对方摘机");
    case BoxCode::FarOnHook:
        return QStringLiteral("检测到对方挂机");
    case BoxCode::DialTone:
        return DialTone;
    case BoxCode::CallConnected:
        return QStringLiteral("电话已接通，等待对方应答。。");
    case BoxCode::FlashFinished:
        return QStringLiteral("拍插簧完成");
    case BoxCode::RefusalFinished:
        return QStringLiteral("拒接完成");
    default:
        return {};
    }
}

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

QStringList numbers(int last)
{
    QStringList list;
    for (int i = 0; i <= last; ++i)
        list << QString::number(i);
    return list;
}

} // namespace

TDHPT_DNBH::TDHPT_DNBH(QWidget *owner, std::unique_ptr<PhoneBox> box, const CallDeskSession &session)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint)
    , m_session(session)
    , m_box(box.release())
{
    setObjectName(QStringLiteral("TDHPT_DNBH"));
    setWindowTitle(QStringLiteral("电脑拨号"));
    m_box->setParent(this);
    m_recordings.fill(-1);
    publishSession();
    buildWindow();
    // Docked, the window under the mouse is the host's main window: only a window of its own is dragged.
    if (auto *mainWindow = qobject_cast<QMainWindow *>(owner)) {
        dockInto(mainWindow);
    } else {
        FramelessWindow::dragBy(m_banner);
        FramelessWindow::dragBy(m_full);
    }
    connect(m_box, &PhoneBox::event, this, &TDHPT_DNBH::MyMsgProc);
    m_dialWatch = new QTimer(this);
    m_dialWatch->setObjectName(QStringLiteral("JianCe"));
    m_dialWatch->setInterval(DialWatchMilliseconds);
    connect(m_dialWatch, &QTimer::timeout, this, &TDHPT_DNBH::dialWatch);
    m_dialWatch->start();
}

TDHPT_DNBH::~TDHPT_DNBH()
{
    m_box->closeDevice();
}

// The host reads the fields by name, as it does every window's Var_ fields.
void TDHPT_DNBH::publishSession()
{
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
    setStyleSheet(QStringLiteral("TDHPT_DNBH { background: #eef3f8; }"
                                 "QLabel#LHaoMa { color: #d01010; font-size: 26px; font-weight: bold; }"
                                 "QLabel#IBanner { background: #2f6fa8; color: white; font-size: 26px; }"));
    setAttribute(Qt::WA_StyledBackground);
    m_banner = new QLabel(QStringLiteral("☎"), this);
    m_banner->setObjectName(QStringLiteral("IBanner"));
    m_banner->setAlignment(Qt::AlignCenter);
    m_banner->setToolTip(QStringLiteral("双击最大化"));
    m_banner->setFixedSize(SmallSize, SmallSize);
    m_banner->hide();
    m_banner->installEventFilter(this);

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
    connect(restart, &QToolButton::clicked, this, [this] {
        if (Messages::ask(QStringLiteral("是否从新开启硬件设备")))
            openDevice();
    });
    connect(close, &QToolButton::clicked, this, [this] {
        if (Messages::ask(QStringLiteral("是否关闭硬件设备")))
            closeDevice();
    });
    connect(m_autoRecord, &QCheckBox::toggled, this,
            [](bool on) { CallExchange::setSwitch(CallExchange::RecordSwitch, on); });
    connect(m_startSmall, &QCheckBox::toggled, this,
            [](bool on) { CallExchange::setSwitch(CallExchange::SmallSwitch, on); });

    m_panel = buildDevicePanel();
    m_panel->hide();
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
    connect(m_dialBox, &QLineEdit::textChanged, m_numberDisplay, &QLabel::setText);
    for (QWidget *widget : std::initializer_list<QWidget *>{m_statusLine, m_numberDisplay, m_timeDisplay, m_dialBox})
        layout->addWidget(widget);

    auto *keys = new QGridLayout;
    const QStringList keyTexts = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"};
    const QStringList keyNames = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "Xing", "0", "Jing"};
    for (int i = 0; i < keyTexts.size(); ++i) {
        const QString key = keyTexts.at(i);
        auto *button = pictureButton(QStringLiteral("IKey") + keyNames.at(i), key, key, tab);
        keys->addWidget(button, i / 3, i % 3);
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
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PSheBei"));
    auto *layout = new QGridLayout(panel);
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
    m_earphoneGain = comboBox(QStringLiteral("CBErJi"), numbers(15), panel);
    m_microphoneGain = comboBox(QStringLiteral("CBMic"), numbers(7), panel);
    m_speaker = comboBox(QStringLiteral("CBLaBa"), {QStringLiteral("播放的语音到喇叭"), QStringLiteral("线路语音到喇叭")},
                         panel);
    const QList<QWidget *> widgets = {m_channels, m_dialField, m_lastStatus, m_diskSerial, m_boxSerial, m_format,
                                      m_echo, m_gain, new QLabel(QStringLiteral("耳机增益"), panel), m_earphoneGain,
                                      new QLabel(QStringLiteral("mic增益"), panel), m_microphoneGain, m_speaker};
    for (int i = 0; i < widgets.size(); ++i)
        layout->addWidget(widgets.at(i), i, 0);
    const QList<std::pair<QString, std::function<void()>>> buttons = {
        {QStringLiteral("打开设备"), [this] { openDevice(); }},
        {QStringLiteral("关闭设备"), [this] { closeDevice(); }},
        {QStringLiteral("拨号"), [this] { dialOperation(); }},
        {QStringLiteral("文件录音"), [this] { startRecording(selectedChannel()); }},
        {QStringLiteral("停止录音"), [this] { StopchannelRecfile(selectedChannel()); }},
        {QStringLiteral("拒接来电"), [this] { refuse(); }},
        {QStringLiteral("拍插簧"),
         [this] { hangUp(QStringLiteral("没有摘机状态/PSTN空闲状态，桂机失败"), QStringLiteral("桂机失败")); }},
    };
    for (int i = 0; i < buttons.size(); ++i) {
        auto *button = new QPushButton(buttons.at(i).first, panel);
        button->setObjectName(QStringLiteral("BSheBei%1").arg(i + 1));
        layout->addWidget(button, i, 1);
        connect(button, &QPushButton::clicked, this, buttons.at(i).second);
    }
    connect(m_earphoneGain, &QComboBox::activated, this, [this](int gain) {
        if (!refuseWithoutChannel())
            m_box->setParameter(selectedChannel(), BoxCode::ParamEarphoneGain, gain);
    });
    connect(m_microphoneGain, &QComboBox::activated, this, [this](int gain) {
        if (!refuseWithoutChannel())
            m_box->setParameter(selectedChannel(), BoxCode::ParamMicrophoneGain, gain);
    });
    connect(m_speaker, &QComboBox::activated, this, [this](int source) {
        if (!refuseWithoutChannel())
            m_box->setDeviceControl(selectedChannel(), BoxCode::ControlSpeakerSource, source == 0 ? 2 : 1);
    });
    return panel;
}

void TDHPT_DNBH::setSmall(bool small)
{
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
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.right() + 1 - width(), area.bottom() + 1 - height());
}

void TDHPT_DNBH::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TDHPT_DNBH::FormShow()
{
    m_shop.open();
    openDevice();
    m_numberDisplay->clear();
    m_timeDisplay->clear();
    if (CallExchange::exists()) {
        CallExchange::takeDialRequest();
        const QSignalBlocker blockRecord(m_autoRecord);
        const QSignalBlocker blockSmall(m_startSmall);
        m_autoRecord->setChecked(CallExchange::switchValue(CallExchange::RecordSwitch));
        m_startSmall->setChecked(CallExchange::switchValue(CallExchange::SmallSwitch));
    }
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
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_full)
            setSmall(true);
        else if (watched == m_banner)
            setSmall(false);
        dock();
    }
    return QWidget::eventFilter(watched, event);
}

void TDHPT_DNBH::ShowMsg(const QString &message)
{
    m_diary->addItem(message);
    m_diary->setCurrentRow(m_diary->count() - 1);
    m_statusLine->setText(message);
    m_lastStatus->setText(message);
}

void TDHPT_DNBH::openDevice()
{
#ifdef Q_OS_WIN
    if (auto *vendor = qobject_cast<VendorPhoneBox *>(m_box))
        vendor->setWindowHandle(quintptr(winId()));
#endif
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
    if (m_box->openDevice() < 1) {
        ShowMsg(QStringLiteral("打开失败,请检查是否已经插入并安装了驱动."));
        return;
    }
    const int count = m_box->deviceInfo(0, BoxCode::InfoChannels);
    ShowMsg(QStringLiteral("初始化设备成功,总共通道：") + QString::number(count));
    for (int channel = 0; channel < count; ++channel) {
        m_box->watchChannel(channel);
        if (channel >= ChannelLimit)
            continue;
        m_box->setDeviceControl(channel, BoxCode::ControlInitial, 0);
        m_microphoneGain->setCurrentIndex(m_box->parameter(channel, BoxCode::ParamMicrophoneGain));
        m_earphoneGain->setCurrentIndex(m_box->parameter(channel, BoxCode::ParamEarphoneGain));
        m_recordings[channel] = -1;
        m_channels->addItem(QStringLiteral("通道") + QString::number(channel + 1), channel);
        m_boxSerial->setText(QString::number(m_box->deviceInfo(channel, BoxCode::InfoSerial)));
    }
    m_channels->setCurrentIndex(0);
    ShowMsg(QStringLiteral("初始化通道参数完成，监视待机中。。。。"));
}

int TDHPT_DNBH::selectedChannel() const
{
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

void TDHPT_DNBH::setNumber(int channel, const QString &number)
{
    m_calls[channel].number = number;
    m_dialBox->setText(number);
    m_numberDisplay->setText(number);
}

void TDHPT_DNBH::setTime(int channel)
{
    m_calls[channel].time = timeDisplayText();
    m_timeDisplay->setText(m_calls[channel].time);
}

void TDHPT_DNBH::MyMsgProc(const PhoneEvent &event)
{
    const int channel = event.channel;
    if (channel < 0 || channel >= ChannelLimit) {
        ShowMsg(channelText(channel) + QStringLiteral("超出可服务的通道，事件已忽略"));
        return;
    }
    switch (event.kind) {
    case BoxCode::HandsetOffHook:
        return onHandsetOffHook(channel);
    case BoxCode::HandsetOnHook:
        return onHandsetOnHook(channel);
    case BoxCode::Ringing:
        return onRinging(channel, event.text);
    case BoxCode::CallerNumber:
        return onCallerNumber(channel, CallExchange::dialCharacters(event.text));
    case BoxCode::MissedCall:
        return onMissedCall(channel);
    case BoxCode::DialingFinished:
        return onDialingFinished(channel);
    case BoxCode::KeyDetected:
        return ShowMsg(QStringLiteral("检测到按键:") + CallExchange::dialCharacters(event.text));
    case BoxCode::BusyTone:
        ShowMsg(channelText(channel) + QStringLiteral("检测到忙音信号/可能未通或者通话已结束"));
        return ShowMsg(QStringLiteral("检测到忙音信号/可能未通或者通话已结束"));
    case BoxCode::HandsetDialed:
        return onHandsetDialed(channel, CallExchange::dialCharacters(event.text));
    case BoxCode::DeviceError:
        return ProcDevErr(event.result);
    default:
        break;
    }
    const QString text = eventText(event.kind);
    if (!text.isEmpty())
        ShowMsg(text);
}

void TDHPT_DNBH::ProcDevErr(int result)
{
    ShowMsg(deviceErrorText(result));
}

void TDHPT_DNBH::onHandsetOffHook(int channel)
{
    ShowMsg(QStringLiteral("本地话机摘机"));
    if (m_box->general(channel, BoxCode::GeneralHandsetCheck, 0, {}) != 0)
        return;
    m_box->setDeviceControl(channel, BoxCode::ControlBoxHook, 0);
    ShowMsg(QStringLiteral("本地话机已摘机，正在通话中。。。"));
    setTime(channel);
    m_calls[channel].bohao = QStringLiteral("1");
    if (m_autoRecord->isChecked())
        startRecording(channel);
}

void TDHPT_DNBH::onHandsetOnHook(int channel)
{
    writeCallRecord(channel);
    // With no record pending the keypad composes numbers again.
    m_calls[channel].bohao.clear();
    StopchannelRecfile(channel);
    discardWithoutCall(channel);
    ShowMsg(QStringLiteral("本地话机挂机"));
}

// The handset was lifted and put down without a call: no record will name
// its recording or key, so neither is kept. A record that could not be
// written keeps both for the next try.
void TDHPT_DNBH::discardWithoutCall(int channel)
{
    CallState &state = m_calls[channel];
    if (state.DengJi == QLatin1String("1"))
        return;
    if (!state.WeiZhi.isEmpty())
        QFile::remove(state.WeiZhi);
    state.WeiZhi.clear();
    state.bianHao.clear();
}

void TDHPT_DNBH::onRinging(int channel, const QString &flag)
{
    if (!flag.startsWith(QLatin1Char('0'))) {
        ShowMsg(QStringLiteral("来电响铃静音"));
        return;
    }
    ShowMsg(QStringLiteral("来电响铃开始"));
    const CallState &state = m_calls[channel];
    if (!state.bohao.isEmpty() || !state.DengJi.isEmpty())
        return;
    // A new call: the record must not take the previous call's number or time.
    setNumber(channel, QString());
    setTime(channel);
}

void TDHPT_DNBH::onCallerNumber(int channel, const QString &number)
{
    ShowMsg(channelText(channel) + QStringLiteral("获取到来电号码 ") + number);
    CallState &state = m_calls[channel];
    state.bianHao = callKey(QStringLiteral("来电"), number);
    setNumber(channel, number);
    m_dialField->setText(number);
    CallExchange::announceCaller(number);
    setTime(channel);
    state.QingKuan = QStringLiteral("拨入");
    state.DengJi = QStringLiteral("1");
    if (m_autoRecord->isChecked())
        startRecording(channel);
}

void TDHPT_DNBH::onMissedCall(int channel)
{
    CallState &state = m_calls[channel];
    state.QingKuan = QStringLiteral("未接");
    state.DengJi = QStringLiteral("1");
    // The recording started at the caller number ends with the call.
    StopchannelRecfile(channel);
    writeCallRecord(channel);
    ShowMsg(QStringLiteral("您有一个未接电话，请注意查看 "));
}

void TDHPT_DNBH::onDialingFinished(int channel)
{
    ShowMsg(QStringLiteral("拨号结束"));
    if (m_box->deviceControl(channel, BoxCode::ControlHandsetHook) < 1)
        return;
    m_box->setDeviceControl(channel, BoxCode::ControlBoxHook, 0);
    ShowMsg(QStringLiteral("检测到电话机已摘着,自动软挂机。"));
    setTime(channel);
}

void TDHPT_DNBH::onHandsetDialed(int channel, const QString &number)
{
    CallState &state = m_calls[channel];
    setNumber(channel, number);
    state.QingKuan = QStringLiteral("拨出");
    state.DengJi = QStringLiteral("1");
    if (state.bianHao.isEmpty())
        state.bianHao = callKey(QStringLiteral("去电"), number);
    ShowMsg(QStringLiteral("本地话机拨号:") + number);
}

void TDHPT_DNBH::pressKey(const QString &key)
{
    const int channel = selectedChannel();
    if (channel < 0 || m_calls.value(channel).bohao.isEmpty()) {
        m_dialBox->setText(m_dialBox->text() + key);
        return;
    }
    // During a call a key only sends its tone.
    m_dialField->setText(key);
    m_box->general(channel, BoxCode::GeneralDial, 0, key.toLocal8Bit());
}

void TDHPT_DNBH::dialImage()
{
    if (m_lastStatus->text() != DialTone) {
        Messages::warning(QStringLiteral("请摘机。。。。"));
        return;
    }
    const QString number = CallExchange::dialCharacters(m_dialBox->text().trimmed());
    if (number.isEmpty()) {
        Messages::warning(QStringLiteral("请输入拨出号码"));
        m_dialBox->setFocus();
        return;
    }
    if (refuseWithoutChannel())
        return;
    CallState &state = m_calls[selectedChannel()];
    state.bianHao = callKey(QStringLiteral("去电"), number);
    state.bohao = QStringLiteral("1");
    state.DengJi = QStringLiteral("1");
    setNumber(selectedChannel(), number);
    m_dialField->setText(number);
    dialOperation();
}

void TDHPT_DNBH::dialOperation()
{
    const QString number = CallExchange::dialCharacters(m_dialField->text());
    if (number.isEmpty()) {
        Messages::warning(QStringLiteral("请输入号码,一个逗号可以延迟1秒"), QStringLiteral("警告"));
        return;
    }
    if (refuseWithoutChannel())
        return;
    const int channel = selectedChannel();
    m_calls[channel].QingKuan = QStringLiteral("拨出");
    m_box->general(channel, BoxCode::GeneralDial, 0, number.toLocal8Bit());
    if (m_autoRecord->isChecked())
        startRecording(channel);
}

void TDHPT_DNBH::dialWatch()
{
    const QString number = CallExchange::takeDialRequest();
    if (number.isEmpty())
        return;
    m_dialBox->setText(number);
    dialImage();
}

void TDHPT_DNBH::hangUp(const QString &idleText, const QString &failureText)
{
    if (refuseWithoutChannel())
        return;
    const int channel = selectedChannel();
    if (m_box->deviceControl(channel, BoxCode::ControlBoxHook) < 1
        && m_box->deviceControl(channel, BoxCode::ControlHandsetHook) < 1) {
        Messages::warning(idleText, QStringLiteral("错误"));
        return;
    }
    if (m_box->general(channel, BoxCode::GeneralHangUp, 3, QByteArray("")) < 1)
        Messages::warning(failureText, QStringLiteral("失败"));
}

void TDHPT_DNBH::recordImage()
{
    const int channel = selectedChannel();
    if (channel < 0 || m_calls.value(channel).bohao.isEmpty()) {
        Messages::warning(QStringLiteral("电话在桂机状态，不能录音"));
        return;
    }
    startRecording(channel);
}

// One recording per call: a call that is answered, or dialled after the
// handset was lifted, goes on in the recording begun before.
void TDHPT_DNBH::startRecording(int channel)
{
    if (channel < 0 || channel >= ChannelLimit) {
        refuseWithoutChannel();
        return;
    }
    if (m_recordings[channel] > 0)
        return;
    CallState &state = m_calls[channel];
    if (state.bianHao.isEmpty())
        state.bianHao = callKey(QStringLiteral("去电"), CallExchange::dialCharacters(m_dialBox->text().trimmed()));
    state.WeiZhi = recordingPath(state.bianHao);
    int flags = m_echo->isChecked() ? BoxCode::RecordingFlagEcho : 0;
    flags += m_gain->isChecked() ? BoxCode::RecordingFlagGain : 0;
    const int handle = m_box->startRecording(channel, m_format->currentIndex(), flags, state.WeiZhi.toLocal8Bit());
    m_recordings[channel] = handle;
    if (handle > 0) {
        ShowMsg(QStringLiteral("通道") + QString::number(channel) + QStringLiteral("开始文件录音"));
        return;
    }
    // A record must not name a recording that was never made.
    state.WeiZhi.clear();
    ShowMsg(QStringLiteral("通道") + QString::number(channel) + QStringLiteral("文件录音出错"));
}

void TDHPT_DNBH::StopchannelRecfile(int channel)
{
    if (channel < 0 || channel >= ChannelLimit || m_recordings[channel] < 1)
        return;
    m_box->stopRecording(channel, m_recordings[channel]);
    m_recordings[channel] = -1;
    ShowMsg(QStringLiteral("停止"));
}

void TDHPT_DNBH::refuse()
{
    if (refuseWithoutChannel())
        return;
    if (m_box->deviceControl(selectedChannel(), BoxCode::ControlRinging) > 0) {
        m_box->general(selectedChannel(), BoxCode::GeneralRefuse, 0, {});
        return;
    }
    Messages::warning(QStringLiteral("没有来电，无效的拒接"), QStringLiteral("错误"));
}

void TDHPT_DNBH::writeCallRecord(int channel)
{
    m_diskSerial->setText(CallRecords::diskId(CallDeskSettings::recordingFolder()));
    const QString handling = m_handled->isChecked() ? QStringLiteral("完成处理") : QStringLiteral("等待处理");
    CallState &state = m_calls[channel];
    if (state.DengJi != QLatin1String("1"))
        return;
    CallRecord record;
    record.GongSiID = m_session.Var_GongSiID.trimmed();
    record.BanHao = state.bianHao.trimmed();
    record.LaiDianHaoMa = state.number;
    record.ShiJian = state.time;
    record.RiQi = TextFormats::today();
    record.DianHuaLeiXing = state.QingKuan;
    record.YeWuShiXiang = m_business->text().trimmed();
    record.ZhaiYao = m_summary->toPlainText().trimmed();
    record.ZhongYaoDengJi = m_importance->currentText().trimmed();
    record.ChuLiFangShi = handling;
    record.TiXingRiQi = m_reminderDate->date().toString(QLatin1String(TextFormats::DateFormat));
    record.TiXingShiJian = m_reminderTime->time().toString(QLatin1String(TextFormats::TimeFormat));
    record.ShiFouTiXing = m_remind->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    record.LuYinDiZhi = state.WeiZhi;
    record.YingPanXingXi = m_diskSerial->text();
    if (!m_shop.write(record)) {
        Messages::show(QStringLiteral("失败"), QStringLiteral("挂机失败"), Messages::Icon::Warning);
        return;
    }
    state.DengJi.clear();
    state.bianHao.clear();
    state.bohao.clear();
    state.WeiZhi.clear();
    m_business->clear();
    m_summary->clear();
}

#ifdef Q_OS_WIN
bool TDHPT_DNBH::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    const MSG *msg = static_cast<const MSG *>(message);
    auto *vendor = qobject_cast<VendorPhoneBox *>(m_box);
    if (vendor && msg->message == VendorPhoneBox::EventMessage) {
        vendor->receive(reinterpret_cast<const char *>(msg->lParam));
        *result = 0;
        return true;
    }
    return QWidget::nativeEvent(eventType, message, result);
}
#endif
