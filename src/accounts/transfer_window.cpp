/*
 * Window that books one transfer per opening. The kind combo decides who the money moves between.
 * book checks the amount and the kind, asks in confirmed, lets AccountPostings refuse or book the
 * transfer in the main database, then either prints a receipt or reports success, and closes. For
 * the first two kinds the employee comes from a modal picker that hands its choice back through
 * the session's ShuJuID and LinShi fields. For other kinds the name box shows a company account.
 */
#include "transfer_window.h"

#include "account_postings.h"
#include "database.h"
#include "messages.h"
#include "password_window.h"
#include "print_preparation.h"
#include "session.h"
#include "text_formats.h"
#include "window_opening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

using AccountPostings::Transfer;

namespace {

// confirmed lets only the operator with this id book a transfer out.
const QString Administrator = QStringLiteral("YG001");

// Success notice shown without an icon.
void tell(const QString &text)
{
    Messages::show(Messages::DefaultTitle, text, Messages::Icon::None);
}

} // namespace

THYeWuZhuanZhangGuanLi::THYeWuZhuanZhangGuanLi(QWidget *parent)
    : PostingDialog(QStringLiteral("业务转账管理"), QStringLiteral("是否确定退出"), parent)
{
    setObjectName(QStringLiteral("THYeWuZhuanZhangGuanLi"));
    m_number = new QLabel;
    m_number->setObjectName(QStringLiteral("DanHao"));
    m_kind = new QComboBox;
    m_kind->setObjectName(QStringLiteral("CLeiMu"));
    m_kind->addItems(AccountPostings::transferKinds());
    // No kind is preselected, so book returns silently until the user activates one.
    m_kind->setCurrentIndex(-1);
    m_nameLabel = new QLabel(QStringLiteral("转入名称"));
    m_nameLabel->setObjectName(QStringLiteral("LMingCheng"));
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("EMingCheng"));
    // Filled only by kindChosen or the picker; it is never typed into.
    m_name->setReadOnly(true);
    m_reason = new QPlainTextEdit;
    m_reason->setObjectName(QStringLiteral("MShiYou"));
    m_amount = amountBox(QStringLiteral("EJinE"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("编号：")), 0, 0);
    grid->addWidget(m_number, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("类目")), 1, 0);
    grid->addWidget(m_kind, 1, 1);
    grid->addWidget(m_nameLabel, 1, 2);
    grid->addWidget(m_name, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("事由")), 2, 0, Qt::AlignTop);
    grid->addWidget(m_reason, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("转账金额")), 3, 0);
    grid->addWidget(m_amount, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttonRow(QStringLiteral("确定 F1"), QStringLiteral("BQueDing")));
    resize(839, 397);

    // activated fires on every user choice, even a repeat of the same kind, so choosing an
    // employee kind again reopens the picker.
    connect(m_kind, &QComboBox::activated, this, &THYeWuZhuanZhangGuanLi::kindChosen);
    connect(bookButton(), &QPushButton::clicked, this, &THYeWuZhuanZhangGuanLi::book);
    // Comes after buttonRow, because finishControls wires Enter to the booking button.
    finishControls(m_amount);
}

void THYeWuZhuanZhangGuanLi::showEvent(QShowEvent *event)
{
    PostingDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window; only a
    // show by the program draws a new number.
    if (!event->spontaneous())
        m_number->setText(TextFormats::documentNumber(QStringLiteral("ZZ")));
}

void THYeWuZhuanZhangGuanLi::kindChosen(int index)
{
    const QString kind = m_kind->itemText(index);
    // The employee chosen for another kind is forgotten with it.
    m_employeeId.clear();
    m_name->clear();
    // The first two kinds need an employee, who is chosen in a modal picker; the caption tells the
    // picker which direction the transfer goes.
    if (kind == AccountPostings::transferKinds().at(0)) {
        m_nameLabel->setText(QStringLiteral("员工姓名"));
        pickEmployee(QStringLiteral("转出账户选择"));
        return;
    }
    if (kind == AccountPostings::transferKinds().at(1)) {
        m_nameLabel->setText(QStringLiteral("员工姓名"));
        pickEmployee(QStringLiteral("转入账户选择"));
        return;
    }
    // Other kinds name a company account: the label is the kind's account plus "账户", and the name
    // box puts the company name from the session in front of it.
    const QString account = AccountPostings::transferAccount(kind) + QStringLiteral("账户");
    m_nameLabel->setText(account);
    m_name->setText(session().GS_MingCheng + account);
}

void THYeWuZhuanZhangGuanLi::pickEmployee(const QString &caption)
{
    // Cleared before the picker opens, so a picker closed without a choice leaves it empty and
    // nothing is taken over.
    session().ShuJuID.clear();
    WindowOpening::showModal(QStringLiteral("THGongSiYuanGongXuanZe"), {.caption = caption}, this);
    if (session().ShuJuID.trimmed().isEmpty())
        return;
    m_employeeId = session().ShuJuID.trimmed();
    m_name->setText(session().LinShi);
    // Focus moves to the amount so that the next Enter books.
    m_amount->setFocus();
}

void THYeWuZhuanZhangGuanLi::book()
{
    const std::optional<Money> amount = typedAmount(m_amount);
    // An empty box, a lone "." and a zero amount all stop here with the same warning.
    if (!amount || amount->isZero()) {
        Messages::warning(QStringLiteral("请输入金额"));
        return;
    }
    // With no kind chosen, nothing is said.
    if (m_kind->currentIndex() < 0)
        return;
    const Transfer transfer{m_kind->currentText(), session().operatorId(), session().CaoZuoYuan, m_employeeId,
                            m_reason->toPlainText(), *amount, m_number->text()};
    // May ask a question and an employee's password; a false means the user has already been told
    // or declined.
    if (!confirmed(transfer))
        return;
    const QSqlDatabase db = TTData::instance().Adata();
    // The checks run before anything is written; a refusal equal to "转账失败" gets the away line
    // instead of a warning.
    if (const std::optional<QString> refusal = AccountPostings::transferRefusal(db, transfer)) {
        refuse(*refusal, QStringLiteral("转账失败"));
        return;
    }
    const PostingOutcome outcome = AccountPostings::bookTransfer(db, transfer);
    // A stopped outcome ends without a message; any other uncommitted outcome shows the failure
    // text.
    if (outcome.kind == PostingOutcome::Kind::Stopped)
        return;
    if (!outcome.isCommitted()) {
        refuse(QStringLiteral("转账失败"), QStringLiteral("转账失败"));
        return;
    }
    // The receipt carries the number returned by the booking, not the one shown in m_number.
    if (receiptWanted())
        printed(transfer, outcome.number);
    else
        tell(QStringLiteral("转账成功"));
    // Accepts without the exit question, so the window closes after a single transfer.
    closeAfterBooking();
}

bool THYeWuZhuanZhangGuanLi::confirmed(const Transfer &t)
{
    const QStringList kinds = AccountPostings::transferKinds();
    // Transfers out need the administrator and then a yes to the question.
    if (AccountPostings::isTransferOut(t.kind)) {
        if (t.operatorId != Administrator) {
            Messages::warning(QStringLiteral("您不是超级管理员不能进行转出业务"));
            return false;
        }
        return Messages::ask(QStringLiteral("是否确定") + m_name->text() + QStringLiteral("转出"));
    }
    // Kinds that are neither transfers out nor employee transfers need only the question.
    if (!AccountPostings::isEmployeeTransfer(t.kind))
        return Messages::ask(QStringLiteral("是否确定") + t.operatorName + QStringLiteral("现金转账给") + m_name->text());
    // A transfer to oneself would book money that moved nowhere.
    if (!t.employeeId.isEmpty() && t.employeeId == t.operatorId) {
        Messages::warning(QStringLiteral("同一操作员不能进行转账"));
        return false;
    }
    // Kind 0 sends the operator's cash to the picked employee; kind 1 sends the employee's cash to
    // the operator.
    const bool toEmployee = t.kind == kinds.at(0);
    const QString question = toEmployee ? QStringLiteral("是否确定") + t.operatorName + QStringLiteral("现金转账给") + m_name->text()
                                        : QStringLiteral("是否确定员工") + m_name->text() + QStringLiteral("现金转账给操作员")
                                              + t.operatorName;
    // The question is asked even when no employee was picked; the transfer then stops without a
    // further message.
    if (!Messages::ask(question) || t.employeeId.isEmpty())
        return false;
    // The picked employee confirms with their own password, as the receiving side for kind 0 and
    // as the paying side otherwise.
    return THMiMaYanZheng::confirm(QStringLiteral("操作员"), t.employeeId,
                                   toEmployee ? QStringLiteral("请输入转入员工密码") : QStringLiteral("请输入转出员工密码"), this);
}

void THYeWuZhuanZhangGuanLi::printed(const Transfer &t, const QString &number)
{
    const QStringList kinds = AccountPostings::transferKinds();
    // The third receipt line names the employee's role for the two employee kinds and the account
    // for every other kind.
    const QString second = t.kind == kinds.at(0)   ? QStringLiteral("转入员工：")
                           : t.kind == kinds.at(1) ? QStringLiteral("转出员工：")
                                                   : QStringLiteral("账户名称：");
    PrintSheet sheet{.subtitle = QStringLiteral("业务转账单"), .number = number, .remark = t.reason};
    // Lines are numbered 1 to 4 in the order printed: kind, operator, counterpart, amount in 元.
    sheet.contents = {{1, t.kind},
                      {2, QStringLiteral("操作员工：") + t.operatorName},
                      {3, second + m_name->text()},
                      {4, t.amount.toString() + QStringLiteral("元")}};
    printReceipt(sheet, QStringLiteral("业务转账单"), QStringLiteral("转账成功，是否打印当前转账详细单"));
}
