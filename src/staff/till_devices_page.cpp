/*
 * Settings page for the till's receipt printer, the receipt templates it prints, the cash drawer
 * and the customer display. The constructor loads a TillDevices into m_loaded and shows it in the
 * widgets. devices() reads the widgets back over a copy of m_loaded, checks that the chosen
 * connection has its location, and returns the result or nothing. save stores that result and the
 * till name and makes it the new m_loaded. The test page, preview and drawer buttons all work from
 * the unsaved values in the widgets.
 */
#include "till_devices_page.h"

#include "cash_drawer.h"
#include "database.h"
#include "messages.h"
#include "receipt_layouts.h"
#include "receipt_printer.h"
#include "session.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using Connection = TillDevices::Connection;

// The order of this list is also the order of the location pages in m_where, which the combo's
// index selects directly.
const QList<std::pair<Connection, QString>> Connections{{Connection::None, QStringLiteral("不使用")},
                                                        {Connection::Device, QStringLiteral("USB设备文件")},
                                                        {Connection::Network, QStringLiteral("网络打印机")},
                                                        {Connection::Cups, QStringLiteral("CUPS打印队列")}};

QLineEdit *box(const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    return edit;
}

// Creates a named spin box clamped to from..to, so out-of-range ports, pulse widths and seconds
// cannot be entered.
QSpinBox *spin(const QString &name, int from, int to, const QString &suffix)
{
    auto *spinBox = new QSpinBox;
    spinBox->setObjectName(name);
    spinBox->setRange(from, to);
    spinBox->setSuffix(suffix);
    return spinBox;
}

// Buttons are not auto-default, so Enter in a box on this page does not press them.
QPushButton *button(const QString &text, const QString &name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// A row of the where-to boxes for one connection.
QWidget *row(const QList<QWidget *> &widgets)
{
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    return holder;
}

} // namespace

TillDevicesPage::TillDevicesPage(QWidget *parent)
    : QWidget(parent)
    , m_loaded(TillDevices::load())
{
    setObjectName(QStringLiteral("TillDevicesPage"));
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(buildPrinter());
    layout->addWidget(buildTemplates());
    layout->addWidget(buildDrawerAndDisplay());
    layout->addWidget(buildTrials());
    // The sections sit in a scroll area, so the page stays usable on screens shorter than its
    // content.
    auto *scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // The widgets are filled only after all of them exist, because show writes into every one.
    show(m_loaded);
}

QWidget *TillDevicesPage::buildPrinter()
{
    m_connection = new QComboBox;
    m_connection->setObjectName(QStringLiteral("CBLianJie"));
    for (const auto &[connection, caption] : Connections)
        m_connection->addItem(caption, int(connection));
    m_device = box(QStringLiteral("ESheBei"));
    m_host = box(QStringLiteral("EDiZhi"));
    m_host->setPlaceholderText(QStringLiteral("192.168.1.50"));
    m_port = spin(QStringLiteral("EDuanKou"), 1, 65535, QString());
    m_queue = box(QStringLiteral("EDuiLie"));
    m_where = new QStackedWidget;
    // Page 0 is empty for 不使用; pages 1 to 3 hold the device file, the host and port, and the
    // queue, in the same order as Connections.
    m_where->addWidget(new QWidget);
    m_where->addWidget(row({new QLabel(QStringLiteral("设备文件")), m_device}));
    m_where->addWidget(row({new QLabel(QStringLiteral("地址")), m_host, new QLabel(QStringLiteral("端口")), m_port}));
    m_where->addWidget(row({new QLabel(QStringLiteral("队列名称")), m_queue}));
    m_where->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The combo's index drives the stacked page, which holds only while Connections and the pages
    // keep the same order.
    connect(m_connection, &QComboBox::currentIndexChanged, m_where, &QStackedWidget::setCurrentIndex);
    m_paper = new QComboBox;
    m_paper->setObjectName(QStringLiteral("CBZhiKuan"));
    for (const TillDevices::Paper &paper : TillDevices::papers())
        m_paper->addItem(paper.caption, paper.id);
    m_mode = new QComboBox;
    m_mode->setObjectName(QStringLiteral("CBFangShi"));
    m_mode->addItem(QStringLiteral("图像（适用于所有打印机）"), int(TillDevices::Mode::Raster));
    // Each mode is stored as its enum value in the item's data, and show and devices() use that
    // value instead of the index.
    m_mode->addItem(QStringLiteral("文字（更快，需打印机带GB18030字库）"), int(TillDevices::Mode::Text));
    m_cut = new QCheckBox(QStringLiteral("打印后切纸"));
    m_cut->setObjectName(QStringLiteral("CQieZhi"));
    auto *group = new QGroupBox(QStringLiteral("小票打印机"));
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("连接方式"), m_connection);
    form->addRow(QString(), m_where);
    form->addRow(QStringLiteral("纸宽"), m_paper);
    form->addRow(QStringLiteral("打印方式"), m_mode);
    form->addRow(QString(), m_cut);
    return group;
}

QWidget *TillDevicesPage::buildTemplates()
{
    m_allTemplates = new QCheckBox(QStringLiteral("全部"));
    m_allTemplates->setObjectName(QStringLiteral("CQuanBu"));
    m_templates = new QListWidget;
    m_templates->setObjectName(QStringLiteral("LBDanJu"));
    m_templates->setFlow(QListView::LeftToRight);
    m_templates->setWrapping(true);
    m_templates->setFixedHeight(64);
    for (const QString &name : ReceiptLayouts::rollTemplates()) {
        auto *item = new QListWidgetItem(name, m_templates);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
    }
    // Ticking 全部 greys out the template list; the individual ticks stay and are saved as they are.
    connect(m_allTemplates, &QCheckBox::toggled, m_templates, &QWidget::setDisabled);
    m_withoutAsking = new QCheckBox(QStringLiteral("结算后直接打印，不再询问"));
    m_withoutAsking->setObjectName(QStringLiteral("CZhiJieDaYin"));
    auto *group = new QGroupBox(QStringLiteral("使用小票打印机的单据"));
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(m_allTemplates);
    layout->addWidget(m_templates);
    layout->addWidget(m_withoutAsking);
    return group;
}

QWidget *TillDevicesPage::buildDrawerAndDisplay()
{
    m_drawer = new QCheckBox(QStringLiteral("经小票打印机连接钱箱"));
    m_drawer->setObjectName(QStringLiteral("CQianXiang"));
    // The pin group uses the enum values as button ids, so checkedId reads back a Pin directly.
    m_pin = new QButtonGroup(this);
    auto *two = new QRadioButton(QStringLiteral("引脚2"));
    two->setObjectName(QStringLiteral("RYinJiao2"));
    auto *five = new QRadioButton(QStringLiteral("引脚5"));
    five->setObjectName(QStringLiteral("RYinJiao5"));
    m_pin->addButton(two, int(TillDevices::Pin::Two));
    m_pin->addButton(five, int(TillDevices::Pin::Five));
    m_pulse = spin(QStringLiteral("EMaiChong"), 50, 250, QStringLiteral(" 毫秒"));
    m_display = new QComboBox;
    m_display->setObjectName(QStringLiteral("CBKeXian"));
    // The display is stored as text: empty for none, WindowDisplay for the trial window, or a
    // screen's name as Qt reports it.
    m_display->addItem(QStringLiteral("不使用"), QString());
    m_display->addItem(QStringLiteral("窗口（单屏试用）"), TillDevices::WindowDisplay);
    // Only the screens connected when the page is built are offered.
    for (const QScreen *screen : QGuiApplication::screens())
        m_display->addItem(screen->name(), screen->name());
    m_thanks = spin(QStringLiteral("EZhiXie"), 1, 600, QStringLiteral(" 秒"));
    m_tillName = box(QStringLiteral("EShouYinTai"));
    auto *group = new QGroupBox(QStringLiteral("钱箱与客显"));
    auto *grid = new QGridLayout(group);
    grid->addWidget(m_drawer, 0, 0, 1, 2);
    grid->addWidget(two, 0, 2);
    grid->addWidget(five, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("脉冲宽度")), 1, 0);
    grid->addWidget(m_pulse, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("客显")), 2, 0);
    grid->addWidget(m_display, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("致谢显示")), 3, 0);
    grid->addWidget(m_thanks, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("收银台名称")), 4, 0);
    grid->addWidget(m_tillName, 4, 1, 1, 3);
    return group;
}

QWidget *TillDevicesPage::buildTrials()
{
    auto *print = button(QStringLiteral("打印测试页"), QStringLiteral("BCeShiYe"));
    auto *preview = button(QStringLiteral("预览"), QStringLiteral("BYuLan"));
    auto *drawer = button(QStringLiteral("试开钱箱"), QStringLiteral("BShiKai"));
    connect(print, &QPushButton::clicked, this, &TillDevicesPage::printTestPage);
    connect(preview, &QPushButton::clicked, this, &TillDevicesPage::previewTestPage);
    connect(drawer, &QPushButton::clicked, this, &TillDevicesPage::tryDrawer);
    return row({print, preview, drawer});
}

void TillDevicesPage::show(const TillDevices &devices)
{
    // A stored connection that is not in the combo falls back to the first entry, 不使用; paper and
    // display use the same max(0, ...) fallback.
    m_connection->setCurrentIndex(std::max(0, m_connection->findData(int(devices.connection))));
    // The stacked page is also set by hand, because setting the combo to the index it already has
    // emits no change signal.
    m_where->setCurrentIndex(m_connection->currentIndex());
    m_device->setText(devices.device);
    m_host->setText(devices.host);
    m_port->setValue(devices.port);
    m_queue->setText(devices.queue);
    m_paper->setCurrentIndex(std::max(0, m_paper->findData(devices.paper().id)));
    m_mode->setCurrentIndex(m_mode->findData(int(devices.mode)));
    m_cut->setChecked(devices.cut);
    m_allTemplates->setChecked(devices.allTemplates);
    // This is set directly too, because setChecked emits toggled only when the state changes.
    m_templates->setDisabled(devices.allTemplates);
    for (int i = 0; i < m_templates->count(); ++i) {
        QListWidgetItem *item = m_templates->item(i);
        // A stored template name that matches no listed template gets no tick, and devices()
        // rebuilds the list only from the listed items.
        item->setCheckState(devices.templates.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
    m_withoutAsking->setChecked(devices.printWithoutAsking);
    m_drawer->setChecked(devices.drawer);
    m_pin->button(int(devices.pin))->setChecked(true);
    m_pulse->setValue(devices.pulseMilliseconds);
    const int display = m_display->findData(devices.display);
    // A stored display that is not connected now gets its own item marked 未连接, so it stays
    // selected and the next save keeps it instead of turning it into 不使用.
    if (display < 0)
        m_display->addItem(devices.display + QStringLiteral("（未连接）"), devices.display);
    m_display->setCurrentIndex(std::max(0, m_display->findData(devices.display)));
    m_thanks->setValue(devices.thanksSeconds);
    // The till name is kept in AppSettings under Till/Name, apart from the TillDevices record.
    m_tillName->setText(AppSettings::value(QStringLiteral("Till/Name")).toString());
}

std::optional<TillDevices> TillDevicesPage::devices() const
{
    // Starting from m_loaded keeps every field that has no widget on this page at its loaded
    // value.
    TillDevices d = m_loaded;
    d.connection = Connection(m_connection->currentData().toInt());
    d.device = m_device->text().trimmed();
    d.host = m_host->text().trimmed();
    d.port = m_port->value();
    d.queue = m_queue->text().trimmed();
    // Each check belongs to a different connection, so at most one can hold; its warning is shown
    // and nothing is returned. 不使用 needs no location.
    const QList<std::pair<bool, QString>> missing{{d.connection == Connection::Device && d.device.isEmpty(), QStringLiteral("请输入打印机的设备文件")},
                                                 {d.connection == Connection::Network && d.host.isEmpty(), QStringLiteral("请输入打印机的地址")},
                                                 {d.connection == Connection::Cups && d.queue.isEmpty(), QStringLiteral("请输入CUPS打印队列的名称")}};
    for (const auto &[wrong, message] : missing) {
        if (wrong) {
            Messages::warning(message);
            return std::nullopt;
        }
    }
    d.paperId = m_paper->currentData().toString();
    d.mode = TillDevices::Mode(m_mode->currentData().toInt());
    d.cut = m_cut->isChecked();
    d.allTemplates = m_allTemplates->isChecked();
    // The list is cleared first, so only the templates ticked now are kept, even when 全部 is
    // ticked.
    d.templates.clear();
    for (int i = 0; i < m_templates->count(); ++i) {
        if (m_templates->item(i)->checkState() == Qt::Checked)
            d.templates << m_templates->item(i)->text();
    }
    d.printWithoutAsking = m_withoutAsking->isChecked();
    d.drawer = m_drawer->isChecked();
    d.pin = TillDevices::Pin(m_pin->checkedId());
    d.pulseMilliseconds = m_pulse->value();
    d.display = m_display->currentData().toString();
    d.thanksSeconds = m_thanks->value();
    return d;
}

bool TillDevicesPage::save()
{
    const std::optional<TillDevices> d = devices();
    if (!d)
        return false;
    // The devices are written first, then the till name; m_loaded is replaced, so a later
    // devices() starts from what was saved.
    d->save();
    AppSettings::setValue(QStringLiteral("Till/Name"), m_tillName->text().trimmed());
    m_loaded = *d;
    return true;
}

void TillDevicesPage::printTestPage()
{
    const std::optional<TillDevices> d = devices();
    if (!d)
        return;
    // A test print needs a connection; the preview below does not, because it only renders the
    // image.
    if (!d->printerSet()) {
        Messages::warning(QStringLiteral("请先选择小票打印机的连接方式"));
        return;
    }
    // The printer gets the current settings together with a function that makes the page bytes
    // from them through ReceiptLayouts::testPageBytes.
    ReceiptPrinter::instance().print(
        QStringLiteral("打印测试页"), [](const TillDevices &set) { return ReceiptLayouts::testPageBytes(set); }, *d);
}

void TillDevicesPage::previewTestPage()
{
    const std::optional<TillDevices> d = devices();
    if (!d)
        return;
    // A modal dialog on the stack: exec returns when it is closed, and its child widgets are
    // destroyed with it.
    QDialog preview(this);
    preview.setWindowTitle(QStringLiteral("测试页预览"));
    auto *picture = new QLabel;
    picture->setPixmap(QPixmap::fromImage(ReceiptLayouts::testPage(*d)));
    picture->setFrameShape(QFrame::Box);
    auto *scroll = new QScrollArea;
    scroll->setWidget(picture);
    scroll->setAlignment(Qt::AlignHCenter);
    auto *layout = new QVBoxLayout(&preview);
    layout->addWidget(scroll);
    // The width follows the rendered page plus 60 pixels for the frame and scroll bar; the height
    // is fixed at 520.
    preview.resize(picture->sizeHint().width() + 60, 520);
    preview.exec();
}

// A trial opening is an opening like any other: logged, by hand.
void TillDevicesPage::tryDrawer()
{
    const std::optional<TillDevices> d = devices();
    if (!d)
        return;
    if (!d->drawerSet()) {
        Messages::warning(QStringLiteral("本机未设置钱箱"));
        return;
    }
    // The record gets the operator, the typed till name or AppSettings::tillName() when that box
    // is empty, and the reason 试开钱箱.
    const CashDrawer::Opened opened = CashDrawer::open(
        TTData::instance().Adata(),
        {session().operatorId(), m_tillName->text().trimmed().isEmpty() ? AppSettings::tillName() : m_tillName->text().trimmed(),
         CashDrawer::Way::Manual, QStringLiteral("试开钱箱"), QString()},
        *d);
    // When no pulse was sent, the warning appends opened.logFailure to its message.
    if (!opened.pulsed)
        Messages::warning(QStringLiteral("钱箱记录未写入，钱箱未打开：") + opened.logFailure);
}
