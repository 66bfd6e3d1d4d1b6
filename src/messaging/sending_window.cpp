/*
 * Lets the user send one text message to several numbers through the SMS gateway. The content can
 * be typed, taken from a template double-clicked in the tree, or restored from saved text. The two
 * check boxes append the session's company name and contact in brackets, and NeiRongLaiYuan
 * records which source to rebuild from when a box changes. Sending checks the numbers and content,
 * asks for confirmation and reads the account, then hands a comma-joined list to the gateway. The
 * gateway's answer arrives in sent, which on success fetches the balance, reports it and writes an
 * operation log entry.
 */
#include "sending_window.h"

#include "attribute_tree.h"
#include "messages.h"
#include "session.h"
#include "shared_routines.h"
#include "sms_account.h"
#include "sms_gateway.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Held for the life of the program and shared by all instances of the window.
QString &pickedTemplate()
{
    static QString text;
    return text;
}

// What "还原" restores; nothing in the program fills it.
QString &savedContent()
{
    static QString text;
    return text;
}

QPushButton *button(const QString &text, const QString &name, const QString &hint)
{
    // Auto-default is off, so a button never becomes the dialog's default through focus and Enter
    // in a field does not press it.
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

// One number a line, whatever the line breaks; blank lines dropped.
// One recipient per line, blanks around a number dropped.
QStringList recipients(const QString &box)
{
    // Splits on CRLF, a lone CR or a lone LF, so "12\r\n\r\n 34 \n" yields ["12", "34"]. The split
    // skips empty pieces, and the test below skips pieces that hold only whitespace.
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    QStringList numbers;
    for (const QString &line : box.split(lineBreak, Qt::SkipEmptyParts)) {
        if (!line.trimmed().isEmpty())
            numbers << line.trimmed();
    }
    return numbers;
}

// The gateway takes a comma-separated list, so anything but digits (and a
// leading "+") would change whom the message goes to.
QStringList invalidNumbers(const QStringList &numbers)
{
    // Only an optional plus followed by digits passes: "+12" and "345" match, while "12-3" and
    // "12,34" are reported.
    static const QRegularExpression number(QStringLiteral("^\\+?[0-9]+$"));
    QStringList invalid;
    for (const QString &candidate : numbers) {
        if (!number.match(candidate).hasMatch())
            invalid << candidate;
    }
    return invalid;
}

} // namespace

THZaiXianDuanXinFaSong::THZaiXianDuanXinFaSong(QWidget *parent)
    : QDialog(parent)
    , m_gateway(new SmsGateway(this))
{
    setObjectName(QStringLiteral("THZaiXianDuanXinFaSong"));
    setWindowTitle(QStringLiteral("在线短信发送"));
    m_numbers = new QPlainTextEdit;
    m_numbers->setObjectName(QStringLiteral("MShouJiHao"));
    m_content = new QPlainTextEdit;
    m_content->setObjectName(QStringLiteral("MNeiRong"));
    // Every edit refreshes the character count, whether the user typed it or a template or
    // redecoration set it.
    connect(m_content, &QPlainTextEdit::textChanged, this, &THZaiXianDuanXinFaSong::countCharacters);
    m_counter = new QLabel(QStringLiteral("短信内容不能大于70个字，如超出系统会自动分条发送。目前您已输入 0 个字符"));
    m_counter->setObjectName(QStringLiteral("LTiShi"));
    m_counter->setWordWrap(true);
    m_templates = new QTreeWidget;
    m_templates->setObjectName(QStringLiteral("TreeView1"));
    m_templates->setHeaderHidden(true);
    AttributeTree::followExpansion(m_templates);
    connect(m_templates, &QTreeWidget::itemDoubleClicked, this, &THZaiXianDuanXinFaSong::pickTemplate);
    m_company = new QCheckBox(QStringLiteral("添加公司信息"));
    m_company->setObjectName(QStringLiteral("CGongXi"));
    m_contact = new QCheckBox(QStringLiteral("添加联系方式"));
    m_contact->setObjectName(QStringLiteral("CLianXi"));
    // Toggling either box rebuilds the content from its recorded source instead of appending to
    // what is shown, so decorations never pile up.
    for (QCheckBox *box : {m_company, m_contact})
        connect(box, &QCheckBox::clicked, this, &THZaiXianDuanXinFaSong::redecorate);

    m_send = button(QStringLiteral("发送"), QStringLiteral("BFaSong"), QStringLiteral("发送短信"));
    connect(m_send, &QPushButton::clicked, this, &THZaiXianDuanXinFaSong::send);
    auto *close = button(QStringLiteral("关闭"), QStringLiteral("BGuanBi"), QStringLiteral("关闭当前窗口"));
    connect(close, &QPushButton::clicked, this, &THZaiXianDuanXinFaSong::reject);
    auto *restoreButton = button(QStringLiteral("还原"), QStringLiteral("BHuanYuan"), QStringLiteral("还原信息"));
    connect(restoreButton, &QPushButton::clicked, this, &THZaiXianDuanXinFaSong::restore);
    auto *copyButton = button(QStringLiteral("复制"), QStringLiteral("BFuZhi"), QStringLiteral("复制内容"));
    connect(copyButton, &QPushButton::clicked, this, &THZaiXianDuanXinFaSong::copy);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("LZhuangTai"));
    m_status->setWordWrap(true);
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("手机号码（多个手机发送短信，请分行）")), 0, 0);
    grid->addWidget(m_numbers, 1, 0);
    // The template tree spans both upper rows on the right, and the content and counter span both
    // columns below.
    grid->addWidget(m_templates, 0, 1, 2, 1);
    grid->addWidget(m_content, 2, 0, 1, 2);
    grid->addWidget(m_counter, 3, 0, 1, 2);
    auto *checks = new QHBoxLayout;
    checks->addWidget(m_company);
    checks->addWidget(m_contact);
    checks->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    for (QPushButton *b : {restoreButton, copyButton, m_send, close})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(checks);
    layout->addLayout(buttons);
    // The gateway reports busy while a request is pending, and setSending uses this to block a
    // second send.
    connect(m_gateway, &SmsGateway::busyChanged, this, &THZaiXianDuanXinFaSong::setSending);
}

void THZaiXianDuanXinFaSong::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The tree is rebuilt on every show, so templates edited elsewhere appear the next time the
    // dialog opens. It is expanded even when the query failed.
    if (!AttributeTree::build(m_templates, SmsAccount::Kind))
        Messages::warning(QStringLiteral("数据查询失败"));
    m_templates->expandAll();
}

QString THZaiXianDuanXinFaSong::decorated(const QString &base) const
{
    QString text = base;
    // The company name comes first, then the contact, each in brackets after a space: base "Hi"
    // with both boxes checked gives "Hi [name] [contact]".
    if (m_company->isChecked())
        text += QStringLiteral(" [") + session().GS_MingCheng + u']';
    if (m_contact->isChecked())
        text += QStringLiteral(" [") + session().GS_DianBua + u']';
    return text;
}

void THZaiXianDuanXinFaSong::pickTemplate()
{
    const QTreeWidgetItem *item = m_templates->currentItem();
    if (!item)
        return;
    // The template is stored trimmed and undecorated, so redecorate can later apply only the boxes
    // checked at that moment.
    pickedTemplate() = item->text(0).trimmed();
    // Marks the template as the content source that redecorate rebuilds from.
    NeiRongLaiYuan = QStringLiteral("0");
    m_content->setPlainText(decorated(pickedTemplate()));
}

void THZaiXianDuanXinFaSong::redecorate()
{
    // When the source is neither marker, the text is left alone, so checking a box then changes
    // nothing.
    if (NeiRongLaiYuan == QLatin1String("0"))
        m_content->setPlainText(decorated(pickedTemplate()));
    else if (NeiRongLaiYuan == QLatin1String("1"))
        m_content->setPlainText(decorated(savedContent()));
}

void THZaiXianDuanXinFaSong::restore()
{
    // An empty saved text leaves both the content and the source marker unchanged.
    if (savedContent().isEmpty()) {
        Messages::warning(QStringLiteral("临时内容为空"));
        return;
    }
    NeiRongLaiYuan = QStringLiteral("1");
    m_content->setPlainText(decorated(savedContent()));
}

void THZaiXianDuanXinFaSong::copy()
{
    QApplication::clipboard()->setText(m_content->toPlainText());
    Messages::information(QStringLiteral("复制成功"));
}

void THZaiXianDuanXinFaSong::countCharacters()
{
    // Counts the UTF-16 code units of the whole text, so each Chinese character counts as one and
    // any decorations count too. The limit of 70 is only shown, never enforced.
    m_counter->setText(QStringLiteral("短信内容不能大于70个字，如超出系统会自动分条发送，目前您已输入 ")
                       + QString::number(m_content->toPlainText().size()) + QStringLiteral(" 个字符。"));
}

void THZaiXianDuanXinFaSong::send()
{
    // Checked on the raw text before parsing, so the user gets a specific prompt and focus lands
    // in the number box.
    if (m_numbers->toPlainText().isEmpty()) {
        Messages::warning(QStringLiteral("请输入手机号码"));
        m_numbers->setFocus();
        return;
    }
    const QStringList numbers = recipients(m_numbers->toPlainText());
    const QStringList invalid = invalidNumbers(numbers);
    // All bad entries are listed together, joined by full-width commas, and nothing is sent.
    if (!invalid.isEmpty()) {
        Messages::warning(QStringLiteral("以下号码无效：") + invalid.join(QStringLiteral("，")));
        m_numbers->setFocus();
        return;
    }
    if (m_content->toPlainText().isEmpty()) {
        Messages::warning(QStringLiteral("请输入短信内容"));
        m_content->setFocus();
        return;
    }
    if (!Messages::ask(QStringLiteral("是否发送当前短信\r提示：短信发送情况与当前号码运营商有关，发关内容请遵守国家相关规定")))
        return;
    // A failed read and a missing account get different messages, and only a found account goes on
    // to send.
    SmsAccount::Credentials account;
    if (!SmsAccount::read(account)) {
        Messages::warning(QStringLiteral("短信发送失败"));
        return;
    }
    if (!account.found) {
        Messages::warning(QStringLiteral("账户不存在或其它错误！"));
        return;
    }
    // The numbers go out comma-joined. The callback carries the credentials so the balance can be
    // asked for with the same account.
    m_gateway->send(account.account, account.password, numbers.join(u','),
                    m_content->toPlainText(), [this, account](const QString &answer) {
        sent(account.account, account.password, answer);
    });
}

void THZaiXianDuanXinFaSong::sent(const QString &account, const QString &password, const QString &answer)
{
    // Any answer that does not start with 000 is a failure. Its first three characters choose the
    // message, with texts supplied for the account and password cases.
    if (!answer.startsWith(QLatin1String("000"))) {
        // An answer that begins with a code counts as that code.
        const QString error = SmsGateway::errorMessage(answer.left(3), QStringLiteral("当前用户账户错误！请从短信平台中配置"),
                                                       QStringLiteral("当前密码错误！请从短信平台中配置"));
        // An empty message means the code goes unreported, and the dialog stays open with its
        // content.
        if (!error.isEmpty())
            Messages::warning(error);
        return;
    }
    // Both values are captured now, so edits made after this point don't change what the log
    // records. The numbers are the box's raw text, line breaks included.
    const QString numbers = m_numbers->toPlainText();
    const QString content = m_content->toPlainText().trimmed();
    // Success is reported and logged only once the balance answer arrives.
    m_gateway->balance(account, password, [numbers, content](const QString &balance) {
        Messages::information(QStringLiteral("短信已成功发送。目前您的账户还有 ") + balance + QStringLiteral(" 元"));
        TGGShiWu::SW_CaoZuoJiLu(QStringLiteral("在线短信发送"), QStringLiteral("发送号：") + numbers,
                                QStringLiteral("发送成功"), QStringLiteral("内容：") + content);
    });
}

void THZaiXianDuanXinFaSong::setSending(bool sending)
{
    // Send stays disabled while a request is pending, and the status text clears once the gateway
    // is idle again.
    m_send->setEnabled(!sending);
    m_status->setText(sending ? QStringLiteral("正在发送短信，请稍候…") : QString());
}

void THZaiXianDuanXinFaSong::reject()
{
    // The close button and the Escape key both go through this override, so leaving always needs
    // confirmation.
    if (Messages::ask(QStringLiteral("是否确定退出") + windowTitle()))
        QDialog::reject();
}
