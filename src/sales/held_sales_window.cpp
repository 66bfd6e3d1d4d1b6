/*
 * Lists the held sales from HeldSales::list() in a read-only table and lets the cashier claim or
 * delete the selected one. reload() refills m_sales and the age setting, then redraws. selected()
 * maps the current row back to m_sales, so table rows and m_sales must keep the same order. A
 * committed claim is stored in m_claimed and accepts the dialog; a stopped claim, or any removal,
 * reads the list from the database again.
 */
#include "held_sales_window.h"

#include "database.h"
#include "messages.h"
#include "shared_routines.h"
#include "shop_parameters.h"
#include "text_formats.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Seven captions, in the same order as the texts built for each row in showSales().
const QStringList Captions{QStringLiteral("挂单时间"), QStringLiteral("收银台"), QStringLiteral("收银员"),
                           QStringLiteral("会员"),     QStringLiteral("行数"),   QStringLiteral("金额"),
                           QStringLiteral("说明")};

QPushButton *button(const QString &text, const QString &name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    // With auto-default off, no button takes Enter; keyPressEvent() turns Enter into a claim.
    b->setAutoDefault(false);
    return b;
}

QTableWidgetItem *cell(const QString &text, bool figure = false)
{
    auto *item = new QTableWidgetItem(text);
    // Cells can be selected but never edited.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (figure)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString memberText(const HeldSales::HeldSale &sale)
{
    if (sale.memberNumber.isEmpty())
        return QString();
    // The name comes before the number when both are known; a sale without a member gets an empty
    // cell.
    return sale.memberName.isEmpty() ? sale.memberNumber : sale.memberName + QLatin1Char(' ') + sale.memberNumber;
}

} // namespace

HeldSalesWindow::HeldSalesWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("HeldSalesWindow"));
    setWindowTitle(QStringLiteral("取单"));
    m_list = new QTableWidget(0, int(Captions.size()));
    m_list->setObjectName(QStringLiteral("GuaDanLieBiao"));
    m_list->setHorizontalHeaderLabels(Captions);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    // Six fixed widths cover the first six columns; the memo column stretches over the rest.
    const int widths[] = {150, 90, 80, 140, 48, 80};
    for (int column = 0; column < int(std::size(widths)); ++column)
        m_list->setColumnWidth(column, widths[column]);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &HeldSalesWindow::claimSelected);

    auto *claim = button(QStringLiteral("取单"), QStringLiteral("BQuDan"));
    auto *remove = button(QStringLiteral("删除"), QStringLiteral("BShanChu"));
    auto *close = button(QStringLiteral("关闭"), QStringLiteral("BGuanBi"));
    connect(claim, &QPushButton::clicked, this, &HeldSalesWindow::claimSelected);
    connect(remove, &QPushButton::clicked, this, &HeldSalesWindow::removeSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(claim);
    buttons->addWidget(remove);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(820, 420);
}

bool HeldSalesWindow::reload()
{
    const QSqlDatabase db = TTData::instance().Adata();
    const std::optional<QList<HeldSales::HeldSale>> sales = HeldSales::list(db);
    // On a failed read, m_sales and the table keep what they showed before.
    if (!sales) {
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        return false;
    }
    m_sales = *sales;
    m_oldAfterDays = ShopParameters::heldSaleDays(db);
    showSales();
    return true;
}

// A sale held longer than the setting is coloured and says for how long.
void HeldSalesWindow::showSales()
{
    m_list->setRowCount(int(m_sales.size()));
    const QDateTime now = TextFormats::currentDateTime();
    for (int row = 0; row < m_sales.size(); ++row) {
        const HeldSales::HeldSale &sale = m_sales.at(row);
        // daysTo counts midnights passed, so with a setting of 3 a sale held four midnights ago is
        // old and one held three midnights ago is not.
        const qint64 days = sale.time.daysTo(now);
        const bool old = days > m_oldAfterDays;
        QString memo = sale.memo;
        // With a setting of 3 and a memo X, the cell reads 已超过3天，X; an empty memo gets no
        // separator.
        if (old)
            memo = QStringLiteral("已超过%1天").arg(m_oldAfterDays) + (memo.isEmpty() ? QString() : QStringLiteral("，") + memo);
        const QStringList texts{TextFormats::dateTimeText(sale.time), sale.till, sale.operatorName, memberText(sale),
                                QString::number(sale.lineCount), sale.payable.toString(), memo};
        for (int column = 0; column < texts.size(); ++column) {
            // Columns 4 and 5 hold the line count and the amount and are right-aligned.
            QTableWidgetItem *item = cell(texts.at(column), column == 4 || column == 5);
            if (old)
                item->setForeground(QColor(0xc0, 0x00, 0x00));
            m_list->setItem(row, column, item);
        }
    }
    // The newest row is preselected, so Enter claims it straight away.
    if (!m_sales.isEmpty())
        m_list->selectRow(0);
    m_list->setFocus();
}

const HeldSales::HeldSale *HeldSalesWindow::selected() const
{
    const int row = m_list->currentRow();
    // Null when no row is current, so the buttons do nothing on an empty list.
    return row >= 0 && row < m_sales.size() ? &m_sales.at(row) : nullptr;
}

// A failed claim leaves the sale held; one another till took is gone from
// the list read again.
void HeldSalesWindow::claimSelected()
{
    const HeldSales::HeldSale *sale = selected();
    if (!sale)
        return;
    const HeldSales::Claim claim = HeldSales::claim(TTData::instance().Adata(), *sale);
    // Stopped means another till took the sale and claim() has already warned; the reload drops it
    // from the list.
    if (claim.outcome.kind == PostingOutcome::Kind::Stopped) {
        reload();
        return;
    }
    // Any other uncommitted outcome leaves the sale held and the dialog open.
    if (!claim.outcome.isCommitted()) {
        Messages::show(Messages::DefaultTitle, ServerConnection::withAwayLine(QStringLiteral("取单失败")),
                       Messages::Icon::None);
        return;
    }
    m_claimed = claim.sale;
    accept();
}

void HeldSalesWindow::removeSelected()
{
    const HeldSales::HeldSale *sale = selected();
    if (!sale)
        return;
    // The right is checked before the question, so a cashier without it is never asked to confirm.
    if (!TGGShiWu::SW_GongNengQuanXian(QStringLiteral("产品销售管理"), QStringLiteral("删除挂单"))) {
        TGGShiWu::SW_TiShi(QStringLiteral("#002"));
        return;
    }
    if (!Messages::ask(QStringLiteral("是否删除当前挂单")))
        return;
    const PostingOutcome outcome = HeldSales::remove(TTData::instance().Adata(), *sale);
    // Stopped is not reported again, because takeHeader() has already shown its warning.
    if (outcome.kind == PostingOutcome::Kind::Failed)
        Messages::show(Messages::DefaultTitle, ServerConnection::withAwayLine(QStringLiteral("删除挂单失败")),
                       Messages::Icon::None);
    // Reloaded in every case, so a sale that was deleted or has vanished leaves the list.
    reload();
}

void HeldSalesWindow::keyPressEvent(QKeyEvent *event)
{
    // Both Return and the keypad Enter claim; other keys, such as Escape, go on to QDialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        claimSelected();
        return;
    }
    QDialog::keyPressEvent(event);
}
