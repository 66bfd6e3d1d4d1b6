/*
 * Shared base for the posting windows. Subclasses make amount boxes with amountBox, add the bottom
 * row from buttonRow, then call finishControls so that both Enter in the amount box and F1 click
 * the booking button. The booking code reads amounts through typedAmount, reports refusals through
 * refuse and prints through printReceipt. Esc and the close button go through reject, which asks
 * first; closeAfterBooking accepts without asking.
 */
#include "posting_dialog.h"

#include "database.h"
#include "enter_as_tab.h"
#include "messages.h"
#include "print_preparation.h"
#include "shared_routines.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

PostingDialog::PostingDialog(const QString &caption, const QString &closeQuestion, QWidget *parent)
    : QDialog(parent)
    , m_closeQuestion(closeQuestion)
{
    setWindowTitle(caption);
    // Closing leaves the object alive; whoever created the dialog decides when it is deleted.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

QLineEdit *PostingDialog::amountBox(const QString &objectName)
{
    auto *box = new QLineEdit(QStringLiteral("0"));
    box->setObjectName(objectName);
    // A pasted "-500" or "1e3" never reaches the booking.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]{0,2}")), box));
    return box;
}

std::optional<Money> PostingDialog::typedAmount(const QLineEdit *box)
{
    return Money::parse(box->text().trimmed());
}

void PostingDialog::refuse(const QString &text, const QString &failure)
{
    // Only a text equal to the window's own failure text is shown without an icon and with the
    // server-away line; any other refusal is shown as a warning.
    if (text == failure)
        Messages::show(Messages::DefaultTitle, ServerConnection::withAwayLine(text), Messages::Icon::None);
    else
        Messages::warning(text);
}

void PostingDialog::printReceipt(const PrintSheet &sheet, const QString &templateName, const QString &prompt)
{
    // An empty number means preparation failed, and the && then skips the print call.
    const std::optional<QString> number = preparePrint(sheet);
    const bool printed = number
                         && TGGShiWu::SW_DaYin(QStringLiteral("001"), templateName, Messages::DefaultTitle, prompt,
                                               *number, QString(), QString());
    // A failed preparation and a false from the print call end in the same "#008" notice.
    if (!printed)
        TGGShiWu::SW_TiShi(QStringLiteral("#008"));
}

QHBoxLayout *PostingDialog::buttonRow(const QString &bookCaption, const QString &bookName)
{
    m_print = new QCheckBox(QStringLiteral("打印小票"));
    m_print->setObjectName(QStringLiteral("CDaYin"));
    m_print->setChecked(true);
    m_bookButton = new QPushButton(bookCaption);
    m_bookButton->setObjectName(bookName);
    m_closeButton = new QPushButton(QStringLiteral("关闭  Esc"));
    m_closeButton->setObjectName(QStringLiteral("BGuanBi"));
    // The close button goes through the overridden reject, so it asks the same question as Esc.
    connect(m_closeButton, &QPushButton::clicked, this, &PostingDialog::reject);
    auto *row = new QHBoxLayout;
    row->addWidget(m_print);
    row->addStretch();
    row->addWidget(m_bookButton);
    row->addWidget(m_closeButton);
    return row;
}

bool PostingDialog::receiptWanted() const
{
    return m_print->isChecked();
}

void PostingDialog::finishControls(QLineEdit *amount)
{
    // No button is autoDefault, so Enter presses no button by default and EnterAsTab decides what
    // Enter does.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    m_enterAsTab = new EnterAsTab(this);
    // Needs m_bookButton, so buttonRow must have run before this call.
    m_enterAsTab->setAction(amount, [this] { m_bookButton->click(); });
}

void PostingDialog::keyPressEvent(QKeyEvent *event)
{
    // m_bookButton is null until buttonRow runs, and until then F1 is passed on to QDialog.
    if (event->key() == Qt::Key_F1 && m_bookButton) {
        m_bookButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PostingDialog::reject()
{
    // The question is closeQuestion followed by the caption, e.g. "是否确定退出" + "业务转账管理"; answering
    // no keeps the dialog open.
    if (Messages::ask(m_closeQuestion + windowTitle()))
        QDialog::reject();
}
