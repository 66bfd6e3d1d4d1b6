/*
 * Implements the dialog base shared by the member top-up and withdrawal windows. The constructor
 * creates the common widgets, and the subclass then calls buildLayout once to place them around
 * its own entries. Showing the dialog stamps the time, proposes a document number and focuses the
 * member search. settleOnce wraps the subclass's settle; the subclass ends with finishCommitted,
 * which resets the window for the next member, or with finishUncommitted, which keeps its
 * contents.
 */
#include "member_money_window.h"

#include "cash_drawer.h"
#include "database.h"
#include "enter_as_tab.h"
#include "member_panel.h"
#include "messages.h"
#include "session.h"
#include "shared_routines.h"
#include "text_formats.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <utility>

MemberMoneyWindow::MemberMoneyWindow(const Texts &texts, QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
{
    setWindowTitle(texts.caption);
    // These widgets are created without a parent and only become owned by the dialog when
    // buildLayout places them in its layouts.
    m_panel = new MemberPanel;
    m_number = new QLabel;
    m_number->setObjectName(QStringLiteral("LDanHao"));
    m_number->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_time = new QLabel;
    m_time->setObjectName(QStringLiteral("LShiJian"));
    m_remark = new QPlainTextEdit;
    // "MShuoMing" is the member's own remark in the panel.
    m_remark->setObjectName(QStringLiteral("MJieSuanShuoMing"));
    m_remark->setFixedHeight(60);
    m_remark->setTabChangesFocus(true);
    m_print = new QCheckBox(QStringLiteral("打印小票"));
    m_print->setObjectName(QStringLiteral("CDaYin"));
    m_print->setChecked(true);
    m_settle = new QPushButton(texts.settle);
    m_settle->setObjectName(QStringLiteral("BJieSuan"));
    // In a QDialog an auto-default button would take Enter. Turning that off leaves Enter to
    // EnterAsTab, and settling stays on the button and F1.
    m_settle->setAutoDefault(false);
    connect(m_settle, &QPushButton::clicked, this, &MemberMoneyWindow::settleOnce);
    m_close = new QPushButton(QStringLiteral("关闭  Esc"));
    m_close->setObjectName(QStringLiteral("BGuanBi"));
    m_close->setAutoDefault(false);
    // The close button goes through reject, so it asks the same exit question that Esc triggers.
    connect(m_close, &QPushButton::clicked, this, &MemberMoneyWindow::reject);
    connect(m_panel, &MemberPanel::cleared, this, [this] { m_remark->clear(); });
}

void MemberMoneyWindow::buildLayout(const QList<QPair<QString, QWidget *>> &entries, QWidget *afterRemark)
{
    auto *group = new QGroupBox(m_texts.group);
    auto *grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The number and time always take the first row, then the subclass's entries follow two to a
    // row. For example, two entries give four cells; cell 3 lands in row 1 with its label in
    // column 2 and its widget in column 3, and the remark goes in row (4+1)/2 = 2.
    const QList<QPair<QString, QWidget *>> cells =
        QList<QPair<QString, QWidget *>>{{m_texts.numberCaption, m_number}, {m_texts.timeCaption, m_time}} + entries;
    for (int i = 0; i < cells.size(); ++i) {
        grid->addWidget(new QLabel(cells[i].first), i / 2, (i % 2) * 2);
        grid->addWidget(cells[i].second, i / 2, (i % 2) * 2 + 1);
    }
    const int remarkRow = int(cells.size() + 1) / 2;
    grid->addWidget(new QLabel(QStringLiteral("说明")), remarkRow, 0, Qt::AlignTop);
    grid->addWidget(m_remark, remarkRow, 1, 1, 3);
    if (afterRemark)
        grid->addWidget(afterRemark, remarkRow + 1, 0, 1, 4);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_print);
    buttons->addStretch();
    buttons->addWidget(m_settle);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_panel);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // The width is fixed at 640, and the height is whatever the finished layout asks for.
    resize(640, sizeHint().height());

    m_enterAsTab = new EnterAsTab(this);
    // Enter in the panel's search box runs the member search instead of moving focus to the next
    // field.
    m_enterAsTab->setAction(m_panel->searchBox(), [this] { m_panel->search(); });
}

QLineEdit *MemberMoneyWindow::amountBox(const QString &name)
{
    auto *box = new QLineEdit(QStringLiteral("0"));
    box->setObjectName(name);
    // Accepts up to nine digits and an optional point with up to two decimals; because every part
    // is optional, an empty box also passes the validator.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}(\\.[0-9]{0,2})?")),
                                                      box));
    return box;
}

QString MemberMoneyWindow::remark() const
{
    return m_remark->toPlainText();
}

void MemberMoneyWindow::setRemark(const QString &text)
{
    m_remark->setPlainText(text);
}

bool MemberMoneyWindow::printWanted() const
{
    return m_print->isChecked();
}

void MemberMoneyWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The time is stamped on each show, not at construction, so a dialog reopened later shows the
    // current time.
    m_time->setText(TextFormats::now());
    proposeNumber();
    m_panel->searchBox()->setFocus();
}

// The number shown is the one booked unless another document holds it
// meanwhile; the receipt and the journals carry the one booked.
void MemberMoneyWindow::proposeNumber()
{
    m_number->setText(TextFormats::documentNumber(m_texts.prefix));
}

void MemberMoneyWindow::keyPressEvent(QKeyEvent *event)
{
    // F1 is caught before QDialog sees the key. Other keys, Esc included, go on to QDialog's
    // handling, where Esc leads to reject.
    if (event->key() == Qt::Key_F1) {
        settleOnce();
        return;
    }
    QDialog::keyPressEvent(event);
}

// F1 or Enter arriving while a settlement asks its questions or prints do nothing.
void MemberMoneyWindow::settleOnce()
{
    if (m_settling)
        return;
    // The flag is cleared only after settle returns, so any re-entry during its message boxes or
    // printing returns early.
    m_settling = true;
    settle();
    m_settling = false;
}

void MemberMoneyWindow::finishCommitted(const QString &drawerReason, const PrintSheet &receipt,
                                        const QString &templateName, const QString &prompt, const QString &success)
{
    // An empty reason means no cash moved, and the drawer stays shut.
    if (!drawerReason.isEmpty())
        CashDrawer::open(TTData::instance().Adata(),
                         CashDrawer::afterPosting(session().operatorId(), drawerReason, receipt.number));
    if (!printWanted()) {
        Messages::show(Messages::DefaultTitle, success, Messages::Icon::None);
    } else if (const std::optional<QString> number = preparePrint(receipt);
               !number
               || !TGGShiWu::SW_DaYin(QStringLiteral("001"), templateName, Messages::DefaultTitle, prompt, *number, {}, {})) {
        TGGShiWu::SW_TiShi(QStringLiteral("#008"));
    }
    reset();
}

void MemberMoneyWindow::finishUncommitted(const PostingOutcome &outcome, const QString &failed)
{
    // Only a Failed outcome shows a message here; any other uncommitted kind is left silent, and
    // the window keeps its entries and number.
    if (outcome.kind == PostingOutcome::Kind::Failed)
        Messages::show(Messages::DefaultTitle, ServerConnection::withAwayLine(failed), Messages::Icon::None);
}

QString MemberMoneyWindow::shownNumber() const
{
    return m_number->text();
}

void MemberMoneyWindow::reset()
{
    m_panel->clear();
    m_remark->clear();
    clearEntries();
    // A fresh number is proposed because the previous one has just been booked.
    proposeNumber();
    m_panel->searchBox()->setFocus();
}

void MemberMoneyWindow::reject()
{
    // The question names the window by its title, and only a confirming answer closes the dialog.
    if (Messages::ask(QStringLiteral("是否确定退出") + windowTitle()))
        QDialog::reject();
}
