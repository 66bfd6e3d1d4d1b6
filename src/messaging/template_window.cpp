/*
 * Manages the SMS template tree. Showing the window rebuilds the tree, and clicking an entry
 * reloads it from the database into the text box. The add, add-below and change buttons start an
 * edit that confirm writes or reject abandons. The selected template's ID, its parent ID and the
 * edit mode live in one static State shared by every instance, so select must run before a change
 * or delete, and startEdit before confirm. Send passes the text on to the online SMS window.
 */
#include "template_window.h"

#include "attribute_tree.h"
#include "messages.h"
#include "shared_routines.h"
#include "sms_account.h"
#include "sms_templates.h"
#include "window_opening.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Kept for the life of the program and shared by all instances of the window.
struct State
{
    // ID of the last selected template; it is the target of change, delete and add-below.
    QString key;
    // Parent ID of the last selected template, used as the parent for an add at the same level;
    // "0" when the tree is empty.
    QString parent;
    // "1" adds at the same level, "2" adds below the selected template, "3" changes it.
    QString mode;
};

State &state()
{
    static State s;
    return s;
}

QPushButton *button(const QString &text, const QString &name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    // Keeps a focused button from becoming the dialog's default button, so Enter does not click
    // it.
    b->setAutoDefault(false);
    return b;
}

bool permitted(const QString &operation)
{
    if (TGGShiWu::SW_GongNengQuanXian(SmsTemplates::WindowName, operation))
        return true;
    // A denied operation shows the "#002" prompt and reports false to the caller.
    TGGShiWu::SW_TiShi(QStringLiteral("#002"));
    return false;
}

} // namespace

THDuanXinMoBanGuanLi::THDuanXinMoBanGuanLi(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("THDuanXinMoBanGuanLi"));
    setWindowTitle(SmsTemplates::WindowName);
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    AttributeTree::followExpansion(m_tree);
    connect(m_tree, &QTreeWidget::itemClicked, this, &THDuanXinMoBanGuanLi::select);
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("MNeiRong"));
    m_counter = new QLabel;
    m_counter->setObjectName(QStringLiteral("LTiShi"));
    // The count wraps inside the window instead of widening it.
    m_counter->setWordWrap(true);
    m_counter->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        m_counter->setText(QStringLiteral("短信内容不能大于70个字，如超出系统会自动分条发送，目前您已输入 ")
                           + QString::number(m_text->toPlainText().size()) + QStringLiteral(" 个字符。"));
    });
    auto *add = button(QStringLiteral("添加短信"), QStringLiteral("BTianJia"));
    connect(add, &QPushButton::clicked, this, [this] { startEdit(QStringLiteral("1")); });
    m_addBelow = button(QStringLiteral("添加下级短信"), QStringLiteral("BTianJiaXiaJi"));
    connect(m_addBelow, &QPushButton::clicked, this, [this] { startEdit(QStringLiteral("2")); });
    m_change = button(QStringLiteral("修改短信"), QStringLiteral("BXiuGai"));
    connect(m_change, &QPushButton::clicked, this, [this] { startEdit(QStringLiteral("3")); });
    m_delete = button(QStringLiteral("删除短信"), QStringLiteral("BShanChu"));
    connect(m_delete, &QPushButton::clicked, this, &THDuanXinMoBanGuanLi::remove);
    m_confirm = button(QStringLiteral("确定"), QStringLiteral("BQueDing"));
    connect(m_confirm, &QPushButton::clicked, this, &THDuanXinMoBanGuanLi::confirm);
    // Its room is kept while hidden, so the window keeps its width when editing starts.
    QSizePolicy keepRoom = m_confirm->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_confirm->setSizePolicy(keepRoom);
    m_confirm->hide();
    m_close = button(QStringLiteral("关闭"), QStringLiteral("BGuanBi"));
    connect(m_close, &QPushButton::clicked, this, &THDuanXinMoBanGuanLi::reject);
    auto *send = button(QStringLiteral("发送"), QStringLiteral("BFaSong"));
    connect(send, &QPushButton::clicked, this, &THDuanXinMoBanGuanLi::sendText);

    auto *textRow = new QHBoxLayout;
    textRow->addWidget(m_text, 1);
    textRow->addWidget(send);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {add, m_addBelow, m_change, m_delete, m_confirm, m_close})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(textRow);
    layout->addWidget(m_counter);
    layout->addLayout(buttons);
}

void THDuanXinMoBanGuanLi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The tree is rebuilt every time the window is shown, so changes made elsewhere appear.
    SW_XianShi();
}

void THDuanXinMoBanGuanLi::SW_XianShi()
{
    m_text->setEnabled(false);
    // The row buttons stay off until select runs again for a clicked template.
    setSelected(false);
    if (!AttributeTree::build(m_tree, SmsAccount::Kind)) {
        Messages::warning(QStringLiteral("数据查询失败"));
        return;
    }
    if (m_tree->topLevelItemCount() == 0)
        state().parent = QStringLiteral("0");
    m_tree->expandAll();
}

void THDuanXinMoBanGuanLi::setSelected(bool selected)
{
    for (QPushButton *b : {m_addBelow, m_change, m_delete})
        b->setEnabled(selected);
}

void THDuanXinMoBanGuanLi::select()
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    SmsTemplates::Template stored;
    // The row is read again by ID rather than taken from the tree item. A template deleted
    // meanwhile therefore disables the row buttons and leaves the state unchanged.
    if (!SmsTemplates::read(AttributeTree::id(item).toLongLong(), stored)) {
        Messages::warning(QStringLiteral("数据查询失败"));
        return;
    }
    setSelected(stored.found);
    if (!stored.found)
        return;
    state().key = stored.id;
    state().parent = stored.parentId;
    m_text->setPlainText(stored.text);
}

void THDuanXinMoBanGuanLi::startEdit(const QString &mode)
{
    if (!permitted(mode == QLatin1String("3") ? QStringLiteral("修改") : QStringLiteral("添加")))
        return;
    state().mode = mode;
    // A change starts from the selected text; both kinds of add start from an empty box.
    if (mode != QLatin1String("3"))
        m_text->clear();
    m_text->setEnabled(true);
    m_confirm->show();
    m_close->setText(QStringLiteral("放弃"));
    m_text->setFocus();
}

void THDuanXinMoBanGuanLi::endEdit()
{
    m_text->setEnabled(false);
    m_confirm->hide();
    m_close->setText(QStringLiteral("关闭"));
}

void THDuanXinMoBanGuanLi::confirm()
{
    const QString text = m_text->toPlainText().trimmed();
    if (text.isEmpty()) {
        Messages::warning(QStringLiteral("请输入短信模板内容"));
        m_text->setFocus();
        return;
    }
    struct Step
    {
        QString question, done, failed;
    };
    const QString mode = state().mode;
    const Step step = mode == QLatin1String("1")
        ? Step{"是否添加当前短信模板内容", "短信模板添加成功", "短信模板添加失败"}
        : mode == QLatin1String("2") ? Step{"是否添加当前下级短信模板内容", "下级短信模板添加成功", "下级短信模板添加失败"}
                                     : Step{"是否修改短信模板内容", "修改短信模板成功", "修改短信模板失败"};
    if (!Messages::ask(step.question))
        return;
    // Example: with template 7 selected under parent 3, mode 1 inserts under 3, mode 2 inserts
    // under 7, and mode 3 rewrites 7.
    const bool written = mode == QLatin1String("3")
        ? SmsTemplates::change(state().key.toLongLong(), text)
        : SmsTemplates::add((mode == QLatin1String("1") ? state().parent : state().key).toLongLong(), text,
                            mode == QLatin1String("2"));
    if (!written) {
        Messages::warning(step.failed);
        return;
    }
    // The tree is rebuilt before editing ends, which also disables the text box and the row
    // buttons.
    SW_XianShi();
    endEdit();
    Messages::information(step.done);
}

void THDuanXinMoBanGuanLi::remove()
{
    if (!permitted(QStringLiteral("删除")))
        return;
    const QTreeWidgetItem *item = AttributeTree::findById(m_tree, state().key);
    // Both a key and its item in the current tree are required; a key whose item vanished on
    // rebuild is refused.
    if (state().key.isEmpty() || !item) {
        Messages::warning(QStringLiteral("请选择删除类别"));
        return;
    }
    // Only leaf templates can be deleted, so no child row is left with a missing parent.
    if (item->childCount() > 0) {
        Messages::warning(QStringLiteral("当前短信模板还有子模板存在，请先删除子模板"));
        return;
    }
    if (!Messages::ask(QStringLiteral("你确定要删除\"") + item->text(0) + QStringLiteral("\"短信模板吗?")))
        return;
    if (!SmsTemplates::remove(state().key.toLongLong())) {
        Messages::information(QStringLiteral("当前短信模板删除失败"));
        return;
    }
    // The key is cleared so that a second delete cannot target the removed ID.
    state().key.clear();
    SW_XianShi();
    Messages::information(QStringLiteral("当前短信模板删除成功"));
}

void THDuanXinMoBanGuanLi::sendText()
{
    if (!permitted(QStringLiteral("短信")))
        return;
    const QString text = m_text->toPlainText().trimmed();
    if (text.isEmpty()) {
        Messages::warning(QStringLiteral("请输入短信模板内容"));
        return;
    }
    QWidget *window = WindowOpening::create(QStringLiteral("THZaiXianDuanXinFaSong"), {}, this);
    // If no window was created, the call ends quietly.
    if (!window)
        return;
    // The trimmed text goes into the new window's "MNeiRong" edit before the window is shown
    // modally.
    window->findChild<QPlainTextEdit *>(QStringLiteral("MNeiRong"))->setPlainText(text);
    WindowOpening::showModal(window);
}

void THDuanXinMoBanGuanLi::reject()
{
    // When not editing, Escape or the close button closes the window as usual.
    if (m_confirm->isHidden()) {
        QDialog::reject();
        return;
    }
    const QString mode = state().mode;
    const QString question = mode == QLatin1String("1") ? QStringLiteral("是否放弃短信模板内容添加")
                             : mode == QLatin1String("2") ? QStringLiteral("是否放弃下级短信模板内容添加")
                                                          : QStringLiteral("是否放弃短信模板内容修改");
    // Declining keeps the edit open. Accepting keeps the typed text and the shared state but
    // disables editing.
    if (Messages::ask(question))
        endEdit();
}
