/*
 * Builds the handover dialog. It shows the giver's id, name and cash read for the session's
 * operator, a receiver chosen from the employee picker, the amount handed over, an optional
 * counted cash with its difference, and a remark. Each programmatic show draws a new JB number and
 * reads the giver 100 ms later. handOver runs its checks and confirmations in order, asks for the
 * receiver's password, and lets AccountPostings refuse or book the handover. After booking it may
 * print a receipt, then closes the dialog and locks the main frame for the receiver. The
 * difference that is shown, asked about and printed always comes from difference(), counted minus
 * shown cash.
 */
#include "handover_window.h"

#include "account_postings.h"
#include "account_records.h"
#include "database.h"
#include "main_frame.h"
#include "messages.h"
#include "password_window.h"
#include "print_preparation.h"
#include "session.h"
#include "text_formats.h"
#include "window_opening.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

namespace {

QLineEdit *readOnlyBox(const QString &objectName)
{
    auto *box = new QLineEdit;
    box->setObjectName(objectName);
    box->setReadOnly(true);
    return box;
}

// "差额：-1.50元（短款）": short, over or even.
QString differenceText(Money difference)
{
    // Negative means short (counted below book), positive means over, zero means even. For
    // example, counted 101.00 against a book of 100.00 gives a difference of 1.00 with 长款.
    const QString verdict = difference < Money()   ? QStringLiteral("短款")
                            : difference > Money() ? QStringLiteral("长款")
                                                   : QStringLiteral("相符");
    return QStringLiteral("差额：%1元（%2）").arg(difference.toString(), verdict);
}

} // namespace

THYuanGongJiaoBanGuinLi::THYuanGongJiaoBanGuinLi(QWidget *parent)
    : PostingDialog(QStringLiteral("员工交班管理"), QStringLiteral("是否退去"), parent)
{
    setObjectName(QStringLiteral("THYuanGongJiaoBanGuinLi"));
    m_number = new QLabel;
    m_number->setObjectName(QStringLiteral("BianHao"));
    m_operatorId = readOnlyBox(QStringLiteral("JBYuanGongID"));
    m_operatorName = readOnlyBox(QStringLiteral("JBXingMing"));
    m_operatorCash = readOnlyBox(QStringLiteral("JBYuE"));
    m_receiverId = readOnlyBox(QStringLiteral("JSYuanGongID"));
    m_receiverName = readOnlyBox(QStringLiteral("JSXingMing"));
    m_amount = amountBox(QStringLiteral("JinE"));
    // Empty until the giver counts: an untyped count is recorded as none.
    m_counted = amountBox(QStringLiteral("ShiDianJinE"));
    m_counted->clear();
    m_difference = new QLabel;
    m_difference->setObjectName(QStringLiteral("LChaE"));
    m_remark = new QPlainTextEdit;
    m_remark->setObjectName(QStringLiteral("ShuoMing"));
    m_remark->setFixedHeight(70);
    auto *pick = new QPushButton(QStringLiteral("..."));
    pick->setObjectName(QStringLiteral("BXuanZe"));
    pick->setFixedWidth(32);

    auto *handing = new QGroupBox(QStringLiteral("交班员工信息"));
    auto *handingForm = new QFormLayout(handing);
    handingForm->addRow(QStringLiteral("员工编号"), m_operatorId);
    handingForm->addRow(QStringLiteral("员工姓名"), m_operatorName);
    handingForm->addRow(QStringLiteral("员工余额"), m_operatorCash);
    handingForm->addRow(QStringLiteral("实点现金"), m_counted);
    handingForm->addRow(QString(), m_difference);
    auto *receiving = new QGroupBox(QStringLiteral("接班员工信息"));
    auto *receiverRow = new QHBoxLayout;
    receiverRow->addWidget(m_receiverId);
    receiverRow->addWidget(pick);
    auto *receivingForm = new QFormLayout(receiving);
    receivingForm->addRow(QStringLiteral("员工编号"), receiverRow);
    receivingForm->addRow(QStringLiteral("员工姓名"), m_receiverName);
    receivingForm->addRow(QStringLiteral("交接金额"), m_amount);
    auto *remark = new QGroupBox(QStringLiteral("说明"));
    (new QVBoxLayout(remark))->addWidget(m_remark);
    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("编号：")));
    header->addWidget(m_number);
    header->addStretch();
    auto *groups = new QHBoxLayout;
    groups->addWidget(handing);
    groups->addWidget(receiving);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(groups);
    layout->addWidget(remark);
    layout->addLayout(buttonRow(QStringLiteral("交班  F1"), QStringLiteral("BJiaoBan")));
    resize(620, 400);

    connect(pick, &QPushButton::clicked, this, &THYuanGongJiaoBanGuinLi::pickReceiver);
    connect(bookButton(), &QPushButton::clicked, this, &THYuanGongJiaoBanGuinLi::handOver);
    // Each keystroke in the counted box refreshes the difference.
    connect(m_counted, &QLineEdit::textChanged, this, &THYuanGongJiaoBanGuinLi::showDifference);
    finishControls(m_amount);
}

void THYuanGongJiaoBanGuinLi::showEvent(QShowEvent *event)
{
    PostingDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // A new number is drawn on every programmatic show; a spontaneous show keeps the current one.
    m_number->setText(TextFormats::documentNumber(QStringLiteral("JB")));
    QTimer::singleShot(100, this, &THYuanGongJiaoBanGuinLi::readOperator);
}

void THYuanGongJiaoBanGuinLi::readOperator()
{
    // An empty outer value means the read failed; an empty inner value means no such employee
    // exists. Either way the window shows a warning and closes.
    const std::optional<std::optional<AccountRecords::EmployeeCash>> giver =
        AccountRecords::employee(session().operatorId());
    if (!giver || !*giver) {
        Messages::warning(giver ? QStringLiteral("当前员工不存在，系统将会自动关闭当前窗口")
                                : QStringLiteral("数据错误，系统将会自动关闭当前窗口"));
        // opened is emitted before closing, so anything waiting on it is released on this path
        // too.
        Q_EMIT opened();
        closeAfterBooking();
        return;
    }
    m_operatorId->setText((*giver)->id);
    m_operatorName->setText((*giver)->name);
    m_operatorCash->setText((*giver)->cash.toString());
    // The cash just shown changes the difference, so the label is refreshed here.
    showDifference();
    Q_EMIT opened();
}

std::optional<Money> THYuanGongJiaoBanGuinLi::shownCash() const
{
    // The cash is parsed back from the box text, so it matches exactly what the giver sees.
    return Money::parse(m_operatorCash->text());
}

std::optional<Money> THYuanGongJiaoBanGuinLi::difference() const
{
    const std::optional<Money> counted = typedAmount(m_counted);
    const std::optional<Money> shown = shownCash();
    if (!counted || !shown)
        return std::nullopt;
    // Counted 98.50 against a shown 100.00 gives -1.50.
    return *counted - *shown;
}

void THYuanGongJiaoBanGuinLi::showDifference()
{
    const std::optional<Money> value = difference();
    m_difference->setText(value ? differenceText(*value) : QString());
    // The label turns red only when the count is short.
    m_difference->setStyleSheet(value && *value < Money() ? QStringLiteral("color: red;") : QString());
}

void THYuanGongJiaoBanGuinLi::pickReceiver()
{
    // Cleared first so that a closed picker leaves ShuJuID empty instead of holding an earlier
    // choice. The picker leaves the id there and the name in LinShi.
    session().ShuJuID.clear();
    WindowOpening::showModal(QStringLiteral("THGongSiYuanGongXuanZe"), {.caption = QStringLiteral("接班员工选择")}, this);
    if (session().ShuJuID.trimmed().isEmpty())
        return;
    m_receiverId->setText(session().ShuJuID.trimmed());
    m_receiverName->setText(session().LinShi);
    m_amount->setFocus();
}

void THYuanGongJiaoBanGuinLi::handOver()
{
    const QString receiverId = m_receiverId->text().trimmed();
    if (receiverId.isEmpty()) {
        Messages::warning(QStringLiteral("请选择接班员工"));
        return;
    }
    // Zero is a handover without cash; only a box without a number is refused.
    const std::optional<Money> amount = typedAmount(m_amount);
    if (!amount) {
        Messages::warning(QStringLiteral("请输入交接金额"));
        return;
    }
    const Session &state = session();
    // A receiver equal to the logged-in operator is refused.
    if (receiverId == state.operatorId()) {
        Messages::warning(QStringLiteral("同一操作员不能进行交班"));
        return;
    }
    const std::optional<Money> counted = typedAmount(m_counted);
    const std::optional<Money> off = difference();
    // Asked only when both the counted and the shown cash are known and they differ. An empty
    // count skips this question.
    if (off && !off->isZero()
        && !Messages::ask(QStringLiteral("实点现金与账面现金不符（差额：%1元），是否继续交班？").arg(off->toString())))
        return;
    const QString receiverName = m_receiverName->text();
    if (!Messages::ask(QStringLiteral("是否确定") + state.CaoZuoYuan + QStringLiteral("交班给") + receiverName))
        return;
    // The receiver must enter their own password before anything is booked.
    if (!THMiMaYanZheng::confirm(QStringLiteral("操作员"), receiverId, QStringLiteral("请输入接班员工密码"), this))
        return;
    const AccountPostings::Handover handover{state.operatorId(), state.CaoZuoYuan, receiverId, receiverName,
                                             m_remark->toPlainText(), *amount, m_number->text(), counted};
    const QString failure = QStringLiteral("员工交班失败");
    const QSqlDatabase db = TTData::instance().Adata();
    // AccountPostings may refuse the handover before booking, with its own reason text.
    if (const std::optional<QString> refusal = AccountPostings::handoverRefusal(db, handover)) {
        refuse(*refusal, failure);
        return;
    }
    const PostingOutcome outcome = AccountPostings::bookHandover(db, handover);
    // A failed booking shows the failure message. Any outcome that is not committed ends here, so
    // no receipt, close or lock follows.
    if (outcome.kind == PostingOutcome::Kind::Failed)
        refuse(failure, failure);
    if (!outcome.isCommitted())
        return;
    if (receiptWanted()) {
        PrintSheet sheet{.subtitle = QStringLiteral("员工交班单"), .number = outcome.number, .remark = handover.remark};
        // The shown cash falls back to a default Money if it cannot be parsed. The counted cash
        // and the difference print empty when they are missing.
        sheet.contents = {{1, handover.operatorId},
                          {2, handover.operatorName},
                          {3, receiverId},
                          {4, receiverName},
                          {5, amount->toString() + QStringLiteral("元")},
                          {6, shownCash().value_or(Money()).toString() + QStringLiteral("元")},
                          {7, counted ? counted->toString() + QStringLiteral("元") : QString()},
                          {8, off ? differenceText(*off) : QString()}};
        printReceipt(sheet, QStringLiteral("交班详细单"), QStringLiteral("交班成功，是否打印当前交班详细单"));
    }
    closeAfterBooking();
    // The session changes only when the receiver logs in.
    MainFrame::lock(receiverName);
}
