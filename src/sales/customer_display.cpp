/*
 * Drives a customer-facing display: a single window from forThisTill. It is shown full screen on
 * the configured screen or as a plain window, and follows screens as they come and go. Line
 * inserts, removals, clears and totals only update m_till and mark the first changed row. A 50 ms
 * single-shot timer then coalesces them into one applyLines that rewrites only the rows that
 * differ. showSettlement shows payment and change and starts the thanks timer. While settled, an
 * empty till is not redrawn, and the settlement ends on the next non-empty change or when
 * showWelcome runs from that timer.
 */
#include "customer_display.h"

#include "app_settings.h"
#include "focus_keeper.h"
#include "session.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString Welcome = QStringLiteral("欢迎光临");
const QString Thanks = QStringLiteral("谢谢惠顾，欢迎再次光临");
constexpr QSize WindowSize(800, 600);
// The refresh delay in milliseconds; changes arriving within it are shown in one pass.
constexpr int FollowMilliseconds = 50;

QLabel *figure(const QString &name, int pointSize, const QString &colour = QStringLiteral("#ffffff"))
{
    auto *label = new QLabel;
    label->setObjectName(name);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    return label;
}

bool sameLine(const Till::Line &a, const Till::Line &b)
{
    // Two lines equal in these fields keep their row on screen, and setRow runs only for rows that
    // differ.
    return a.code == b.code && a.name == b.name && a.quantity == b.quantity && a.price == b.price
           && a.discount == b.discount;
}

} // namespace

CustomerDisplay *CustomerDisplay::forThisTill()
{
    // One window for the process. The QPointer becomes null if that window is deleted, and the
    // next call then creates a new one.
    static QPointer<CustomerDisplay> display;
    const TillDevices devices = TillDevices::load();
    // With no display configured, an existing window is hidden rather than destroyed, and null is
    // returned.
    if (devices.display.isEmpty()) {
        if (display)
            display->hide();
        return nullptr;
    }
    if (!display)
        display = new CustomerDisplay;
    // Settings are reloaded on each call, so a changed screen or thanks time takes effect on the
    // next call.
    display->configure(devices.display, devices.thanksSeconds);
    return display;
}

CustomerDisplay::CustomerDisplay()
    : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("CustomerDisplay"));
    setWindowTitle(QStringLiteral("客显"));
    FocusKeeper::apply(this);
    setStyleSheet(QStringLiteral("CustomerDisplay { background: #12355b; } QTableWidget { font-size: 22pt; }"));
    m_shop = figure(QStringLiteral("LDianMing"), 28);
    m_shop->setAlignment(Qt::AlignCenter);
    m_lines = new QTableWidget(0, 4);
    m_lines->setObjectName(QStringLiteral("LBMingXi"));
    m_lines->setHorizontalHeaderLabels({QStringLiteral("商品"), QStringLiteral("数量"), QStringLiteral("单价"),
                                        QStringLiteral("金额")});
    m_lines->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_lines->verticalHeader()->hide();
    m_lines->setFocusPolicy(Qt::NoFocus);
    m_lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lines->setSelectionMode(QAbstractItemView::NoSelection);
    m_quantity = figure(QStringLiteral("LShuLiang"), 24);
    m_discount = figure(QStringLiteral("LZheKou"), 24);
    m_payable = figure(QStringLiteral("LYingFu"), 36, QStringLiteral("#ffd34d"));
    m_payment = figure(QStringLiteral("LFangShi"), 24);
    m_paid = figure(QStringLiteral("LShiShou"), 24);
    m_change = figure(QStringLiteral("LZhaoLing"), 36, QStringLiteral("#ffd34d"));
    m_message = figure(QStringLiteral("LTiShi"), 32);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    auto *figures = new QGridLayout;
    figures->addWidget(m_quantity, 0, 0);
    figures->addWidget(m_discount, 0, 1);
    figures->addWidget(m_payable, 0, 2);
    figures->addWidget(m_payment, 1, 0);
    figures->addWidget(m_paid, 1, 1);
    figures->addWidget(m_change, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_shop);
    layout->addWidget(m_lines, 1);
    layout->addLayout(figures);
    layout->addWidget(m_message);
    m_thanks.setSingleShot(true);
    connect(&m_thanks, &QTimer::timeout, this, &CustomerDisplay::showWelcome);
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(FollowMilliseconds);
    connect(&m_refresh, &QTimer::timeout, this, &CustomerDisplay::refresh);
    connect(qApp, &QGuiApplication::screenAdded, this, [this] { follow(); });
    connect(qApp, &QGuiApplication::screenRemoved, this, [this](QScreen *screen) { follow(screen); });
    showWelcome();
}

void CustomerDisplay::configure(const QString &where, int thanksSeconds)
{
    // Seconds become milliseconds, so 5 becomes 5000 ms.
    m_thanks.setInterval(thanksSeconds * 1000);
    // The shop line prefers GS_MingCheng and falls back to MingCheng when it is empty.
    m_shop->setText(session().GS_MingCheng.isEmpty() ? session().MingCheng : session().GS_MingCheng);
    m_where = where;
    follow();
}

// Full screen on its screen while that screen is there; hidden otherwise.
void CustomerDisplay::follow(QScreen *removed)
{
    QScreen *target = nullptr;
    QScreen *other = nullptr;
    for (QScreen *screen : QGuiApplication::screens()) {
        // target is the remaining screen whose name equals m_where. other is the first remaining
        // screen and is used only to move off a removed one.
        if (screen != removed && screen->name() == m_where)
            target = screen;
        else if (screen != removed && !other)
            other = screen;
    }
    // A window never keeps a screen that is going away.
    if (removed && screen() == removed)
        setScreen(other);
    // In window mode the window is shown once at 800×600; while it is visible, screen changes
    // leave it where it is.
    if (m_where == TillDevices::WindowDisplay) {
        if (isVisible())
            return;
        setWindowFlags(Qt::Window | Qt::WindowDoesNotAcceptFocus);
        setWindowState(Qt::WindowNoState);
        resize(WindowSize);
        show();
        return;
    }
    // When the configured screen is absent, the window stays hidden until screenAdded brings the
    // screen back.
    if (!target) {
        hide();
        return;
    }
    if (isVisible() && screen() == target)
        return;
    // setWindowFlags hides a visible window, so showFullScreen is needed after it.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setScreen(target);
    setGeometry(target->geometry());
    showFullScreen();
}

QString CustomerDisplay::screenName() const
{
    // Empty in window mode and while hidden.
    return isVisible() && m_where != TillDevices::WindowDisplay ? screen()->name() : QString();
}

void CustomerDisplay::insertLine(int row, const Till::Line &line)
{
    // Out-of-range rows are clamped: -1 inserts at the front, and a row past the end appends.
    const qsizetype at = std::clamp<qsizetype>(row, 0, m_till.size());
    m_till.insert(at, line);
    // m_changedFrom marks the first row that may differ from the screen, and it only decreases
    // between refreshes.
    m_changedFrom = std::min(m_changedFrom, at);
    schedule();
}

void CustomerDisplay::removeLine(int row)
{
    // Rows out of range are ignored and schedule nothing.
    if (row < 0 || row >= m_till.size())
        return;
    m_till.removeAt(row);
    m_changedFrom = std::min<qsizetype>(m_changedFrom, row);
    schedule();
}

void CustomerDisplay::clearLines()
{
    m_till.clear();
    m_changedFrom = 0;
    schedule();
}

void CustomerDisplay::showTotals(const Till::Totals &totals)
{
    m_totals = totals;
    schedule();
}

// The thanks stay up while the till empties for the next sale.
void CustomerDisplay::schedule()
{
    // While settled, a change that leaves the till empty is recorded in m_till but not scheduled.
    // The first change that leaves a line in the till schedules a refresh.
    if (m_till.isEmpty() && m_settled)
        return;
    m_pending = true;
    // A running timer is not restarted, so the screen updates at most 50 ms after the first
    // pending change.
    if (!m_refresh.isActive())
        m_refresh.start();
}

void CustomerDisplay::refresh()
{
    m_refresh.stop();
    // Runs only with something pending, and resets m_changedFrom to the till's size, meaning no
    // row has changed yet.
    if (std::exchange(m_pending, false))
        applyLines(m_till, m_totals, std::exchange(m_changedFrom, m_till.size()));
}

// Only what differs from the rows shown changes: a scan appends a row, a
// removal takes one out.
void CustomerDisplay::applyLines(const QList<Till::Line> &lines, const Till::Totals &totals, qsizetype changedFrom)
{
    // A new line after a settlement stops the thanks timer and clears the payment figures.
    if (m_settled) {
        m_settled = false;
        m_thanks.stop();
        m_payment->clear();
        m_paid->clear();
        m_change->clear();
    }
    // Rows before changedFrom are taken as unchanged, and the scan extends that common front; back
    // then counts the common tail without overlapping it. With shown A,B,C, lines A,X,C and
    // changedFrom 1, front stays 1 and back becomes 1. removed and added are then both 1, so only
    // row 1 is rewritten with X.
    qsizetype front = std::min({changedFrom, lines.size(), m_shown.size()});
    while (front < lines.size() && front < m_shown.size() && sameLine(lines.at(front), m_shown.at(front)))
        ++front;
    qsizetype back = 0;
    while (back < lines.size() - front && back < m_shown.size() - front
           && sameLine(lines.at(lines.size() - 1 - back), m_shown.at(m_shown.size() - 1 - back)))
        ++back;
    const qsizetype removed = m_shown.size() - front - back;
    const qsizetype added = lines.size() - front - back;
    const qsizetype changed = std::min(removed, added);
    for (qsizetype i = 0; i < changed; ++i)
        setRow(int(front + i), lines.at(front + i));
    // Each removal is at the same index because the rows after it shift up.
    for (qsizetype i = changed; i < removed; ++i)
        m_lines->removeRow(int(front + changed));
    // With shown A,B, lines A,B,C and changedFrom 2, front is 2, back is 0, removed is 0 and added
    // is 1, so one row is inserted at 2.
    for (qsizetype i = changed; i < added; ++i) {
        m_lines->insertRow(int(front + i));
        setRow(int(front + i), lines.at(front + i));
    }
    m_shown = lines;
    if (added > 0)
        m_lines->scrollToBottom();
    setFigures(totals);
    setMessage(lines.isEmpty() ? Welcome : QString());
}

void CustomerDisplay::setRow(int row, const Till::Line &line)
{
    const QStringList texts{line.name, line.quantity.toWholeString(), line.price.toString(), line.amount().toString()};
    for (int column = 0; column < texts.size(); ++column) {
        QTableWidgetItem *item = m_lines->item(row, column);
        // Items are created on first use, with the name column left-aligned and the figures
        // right-aligned.
        if (!item) {
            item = new QTableWidgetItem;
            item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            m_lines->setItem(row, column, item);
        }
        item->setText(texts.at(column));
    }
}

void CustomerDisplay::setFigures(const Till::Totals &totals)
{
    m_quantity->setText(QStringLiteral("数量 ") + totals.quantity.toWholeString());
    m_discount->setText(QStringLiteral("优惠 ") + totals.discount.toString());
    m_payable->setText(QStringLiteral("应付 ") + totals.payable.toString());
}

void CustomerDisplay::showSettlement(const QString &payment, Money paid, Money change)
{
    // Pending line changes are applied first so the settlement appears over the final lines and
    // totals.
    refresh();
    m_settled = true;
    m_payment->setText(payment);
    m_paid->setText(QStringLiteral("实收 ") + paid.toString());
    m_change->setText(QStringLiteral("找零 ") + change.toString());
    setMessage(Thanks);
    // When the timer fires, showWelcome clears the screen, unless a new line ends the settlement
    // first.
    m_thanks.start();
}

void CustomerDisplay::showWelcome()
{
    m_pending = false;
    m_refresh.stop();
    m_settled = false;
    m_thanks.stop();
    m_lines->setRowCount(0);
    // With m_shown empty, the next applyLines compares against nothing and redraws every line in
    // m_till.
    m_shown.clear();
    for (QLabel *label : {m_quantity, m_discount, m_payable, m_payment, m_paid, m_change})
        label->clear();
    setMessage(Welcome);
}

void CustomerDisplay::setMessage(const QString &text)
{
    m_message->setText(text);
    // The message label takes no space while empty.
    m_message->setVisible(!text.isEmpty());
}
