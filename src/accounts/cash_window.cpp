/*
 * A dialog that books sundry cash income or expense of the operator through
 * AccountPostings::bookCash. The constructor builds the form and connects the book button to book.
 * A non-spontaneous show refreshes the time and the proposed "XJ" number. book checks the amount,
 * asks, posts, opens the cash drawer, optionally prints a receipt and then resets for the next
 * entry.
 */
#include "cash_window.h"

#include "account_postings.h"
#include "cash_drawer.h"
#include "database.h"
#include "messages.h"
#include "print_preparation.h"
#include "session.h"
#include "shared_routines.h"
#include "text_formats.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace {

// What the window says for an income or an expense.
struct CashTexts
{
    QString kind;
    QString what;
    QString question;
    QString done;
    QString failed;
    QString printPrompt;
};

const CashTexts &textsFor(bool income)
{
    // The texts are built once. Their kind field goes into CashEntry and must equal the Income
    // string AccountPostings compares against for an income to be booked as one.
    static const CashTexts incomeTexts{QStringLiteral("收入"), QStringLiteral("现金收入"),
                                       QStringLiteral("是否确定现金收入"), QStringLiteral("现金收入成功"),
                                       QStringLiteral("现金收入失败"), QStringLiteral("收入成功，是否打印当前收入单")};
    static const CashTexts expenseTexts{QStringLiteral("支出"), QStringLiteral("现金支出"),
                                        QStringLiteral("是否确定现金支出"), QStringLiteral("现金支出成功"),
                                        QStringLiteral("现金支出失败"), QStringLiteral("支出成功，是否打印当前支出单")};
    return income ? incomeTexts : expenseTexts;
}

} // namespace

THShouZhiGuanLi::THShouZhiGuanLi(QWidget *parent)
    : PostingDialog(QStringLiteral("收支管理"), QStringLiteral("是否确定退出"), parent)
{
    setObjectName(QStringLiteral("THShouZhiGuanLi"));
    m_number = new QLabel;
    m_number->setObjectName(QStringLiteral("DanHao"));
    m_time = new QLabel;
    m_time->setObjectName(QStringLiteral("ShiJian"));
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("MingCheng"));
    m_income = new QRadioButton(QStringLiteral("收入"));
    m_income->setObjectName(QStringLiteral("ShouRu"));
    m_income->setChecked(true);
    m_expense = new QRadioButton(QStringLiteral("支出"));
    m_expense->setObjectName(QStringLiteral("ZhiChu"));
    m_summary = new QPlainTextEdit;
    m_summary->setObjectName(QStringLiteral("ZhaiYao"));
    m_summary->setFixedHeight(80);
    m_amount = amountBox(QStringLiteral("JinE"));

    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("单号：")));
    header->addWidget(m_number);
    header->addStretch();
    header->addWidget(new QLabel(QStringLiteral("时间：")));
    header->addWidget(m_time);
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(m_income);
    kinds->addWidget(m_expense);
    kinds->addStretch();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("名称"), m_name);
    form->addRow(QStringLiteral("类别"), kinds);
    form->addRow(QStringLiteral("摘要"), m_summary);
    form->addRow(QStringLiteral("金额"), m_amount);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(form);
    layout->addLayout(buttonRow(QStringLiteral("结算 F1"), QStringLiteral("BJieSuan")));
    resize(520, 300);

    m_time->setText(TextFormats::now());
    showNumber();
    connect(bookButton(), &QPushButton::clicked, this, &THShouZhiGuanLi::book);
    finishControls(m_amount);
}

void THShouZhiGuanLi::showEvent(QShowEvent *event)
{
    PostingDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window, so the
    // number and time refresh only when the program shows the dialog.
    if (event->spontaneous())
        return;
    m_time->setText(TextFormats::now());
    showNumber();
}

void THShouZhiGuanLi::showNumber()
{
    // This number is only proposed. bookCash may post under another one, which comes back in
    // outcome.number and is what the drawer and receipt use.
    m_number->setText(TextFormats::documentNumber(QStringLiteral("XJ")));
}

void THShouZhiGuanLi::book()
{
    const std::optional<Money> amount = typedAmount(m_amount);
    // An empty or unreadable amount gives nullopt. bookCash refuses amounts of zero or below
    // again.
    if (!amount || amount->isZero()) {
        Messages::warning(QStringLiteral("金额不能为空或0"));
        return;
    }
    const CashTexts &texts = textsFor(m_income->isChecked());
    if (!Messages::ask(texts.question))
        return;
    const QString name = m_name->text().trimmed();
    const QString summary = m_summary->toPlainText();
    const PostingOutcome outcome =
        AccountPostings::bookCash(TTData::instance().Adata(),
                                  {texts.kind, session().operatorId(), name, summary, *amount, m_number->text()});
    // A stopped posting has already shown its message, and the form keeps its values so the entry
    // can be corrected.
    if (outcome.kind == PostingOutcome::Kind::Stopped)
        return;
    if (!outcome.isCommitted()) {
        refuse(texts.failed, texts.failed);
        return;
    }
    // The drawer opens only after a committed posting, whether or not a receipt is printed.
    CashDrawer::open(TTData::instance().Adata(), CashDrawer::afterPosting(session().operatorId(), texts.what, outcome.number));
    if (!receiptWanted()) {
        reset();
        Messages::show(Messages::DefaultTitle, texts.done, Messages::Icon::None);
        return;
    }
    session().LinShi = texts.what;
    PrintSheet sheet{.subtitle = QStringLiteral("收支单"), .number = outcome.number, .remark = summary};
    // The receipt lines are numbered: 1 is the name, 2 the amount with its unit, and 3 the kind's
    // text.
    sheet.contents = {{1, name}, {2, amount->toString() + QStringLiteral("元")}, {3, texts.what}};
    printReceipt(sheet, QStringLiteral("收支单"), texts.printPrompt);
    // The form is reset whatever the print choice was.
    reset();
}

// The amount box is left empty, so that pressing F1 again asks for an amount.
void THShouZhiGuanLi::reset()
{
    m_name->clear();
    m_summary->clear();
    m_amount->clear();
    showNumber();
    m_name->setFocus();
}
