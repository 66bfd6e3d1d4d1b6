/*
 * Maintains the categories of kind LeiBieID. Each show from the program relabels the controls and
 * rebuilds the tree. Selecting an item reads its record, fills the fields and enables the buttons.
 * A button starts an edit in a mode; 确定 then calls save, which dispatches to add or change. Each
 * successful write rebuilds the tree, clearing the selection. While 确定 shows, 关闭 reads 放弃, and
 * reject asks before leaving the edit.
 */
#include "category_window.h"

#include "attribute_tree.h"
#include "category_records.h"
#include "enter_as_tab.h"
#include "messages.h"
#include "shared_routines.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int NameLength = 18;

QPushButton *button(const QString &name)
{
    auto *b = new QPushButton;
    b->setObjectName(name);
    return b;
}

} // namespace

THShuXingLeiBieGuanLi::THShuXingLeiBieGuanLi(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("THShuXingLeiBieGuanLi"));
    setWindowTitle(QStringLiteral("树形类别管理"));
    buildControls();
    auto *enterAsTab = new EnterAsTab(this);
    // The action given for the remark field clicks 确定, so the last field can submit.
    enterAsTab->setAction(m_remark, [this] { m_ok->click(); });
}

void THShuXingLeiBieGuanLi::buildControls()
{
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumWidth(240);
    AttributeTree::followExpansion(m_tree);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // A click hides 连续添加 first, so select then takes the clicked item's parent as m_parentId.
        m_continuous->hide();
        select(item);
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // A null current item, as when the tree is cleared, is skipped.
        if (item)
            select(item);
    });

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("Edit1"));
    m_name->setMaxLength(NameLength);
    m_remark = new QLineEdit;
    m_remark->setObjectName(QStringLiteral("Edit2"));
    m_continuous = new QCheckBox(QStringLiteral("连续添加"));
    m_continuous->setObjectName(QStringLiteral("CheckBox1"));
    // Checked by default, but shown only in Add mode.
    m_continuous->setChecked(true);
    m_continuous->hide();

    m_add = button(QStringLiteral("BTianJia"));
    m_addBelow = button(QStringLiteral("BTianJiaXiaJi"));
    m_change = button(QStringLiteral("BXiuGai"));
    m_delete = button(QStringLiteral("BShanChu"));
    m_ok = button(QStringLiteral("BQueDing"));
    m_ok->setText(QStringLiteral("确定"));
    m_ok->hide();
    m_close = button(QStringLiteral("BGuanBi"));
    m_close->setText(QStringLiteral("关闭"));
    connect(m_add, &QPushButton::clicked, this, [this] { startEdit(Mode::Add); });
    connect(m_addBelow, &QPushButton::clicked, this, [this] { startEdit(Mode::AddBelow); });
    connect(m_change, &QPushButton::clicked, this, [this] { startEdit(Mode::Change); });
    connect(m_delete, &QPushButton::clicked, this, &THShuXingLeiBieGuanLi::remove);
    connect(m_ok, &QPushButton::clicked, this, &THShuXingLeiBieGuanLi::save);
    connect(m_close, &QPushButton::clicked, this, &THShuXingLeiBieGuanLi::reject);

    m_group = new QGroupBox;
    m_group->setObjectName(QStringLiteral("GroupBox1"));
    auto *fields = new QGridLayout(m_group);
    fields->addWidget(new QLabel(QStringLiteral("名称")), 0, 0);
    fields->addWidget(m_name, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("备注")), 1, 0);
    fields->addWidget(m_remark, 1, 1);
    fields->addWidget(m_continuous, 2, 1);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_add, m_addBelow, m_change, m_delete})
        buttons->addWidget(b);
    auto *closing = new QHBoxLayout;
    closing->addWidget(m_ok);
    closing->addWidget(m_close);
    buttons->addStretch();
    buttons->addLayout(closing);

    auto *right = new QVBoxLayout;
    right->addWidget(m_group);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(right);
    resize(560, 420);
}

void THShuXingLeiBieGuanLi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        applyKind();
}

void THShuXingLeiBieGuanLi::applyKind()
{
    m_group->setTitle(LeiBieID + QStringLiteral("信息"));
    m_add->setText(QStringLiteral("添加") + LeiBieID + QStringLiteral("类别"));
    m_addBelow->setText(QStringLiteral("添加下级") + LeiBieID + QStringLiteral("类别"));
    m_change->setText(QStringLiteral("修改") + LeiBieID + QStringLiteral("类别"));
    m_delete->setText(QStringLiteral("删除") + LeiBieID + QStringLiteral("类别"));
    // The fields stay disabled until an edit begins.
    m_name->setEnabled(false);
    m_remark->setEnabled(false);
    rebuildTree();
}

void THShuXingLeiBieGuanLi::rebuildTree()
{
    m_selectedId.clear();
    // Only 添加 stays usable until select finds a record.
    for (QPushButton *b : {m_addBelow, m_change, m_delete})
        b->setEnabled(false);
    if (!AttributeTree::build(m_tree, LeiBieID)) {
        Messages::warning(QStringLiteral("数据查询失败"));
        return;
    }
    m_tree->expandAll();
}

void THShuXingLeiBieGuanLi::select(QTreeWidgetItem *item)
{
    const std::optional<CategoryRecords::Category> category =
        CategoryRecords::read(AttributeTree::id(item).toLongLong());
    if (!category) {
        Messages::warning(QStringLiteral("数据查询失败"));
        return;
    }
    const bool found = category->found;
    for (QPushButton *b : {m_addBelow, m_change, m_delete})
        b->setEnabled(found);
    if (!found) {
        m_selectedId.clear();
        m_name->clear();
        m_remark->clear();
        return;
    }
    m_selectedId = AttributeTree::id(item);
    // While 连续添加 shows, the parent stays the one the add began with. Example: after selecting a
    // child of category 7 and pressing 添加, every repeated add goes under 7.
    if (m_continuous->isHidden())
        m_parentId = QString::number(category->parent);
    m_name->setText(category->name);
    m_remark->setText(category->remark);
}

void THShuXingLeiBieGuanLi::startEdit(Mode mode)
{
    m_mode = mode;
    m_name->setEnabled(true);
    m_remark->setEnabled(true);
    // Change keeps the current text to edit; both adds start blank.
    if (mode != Mode::Change) {
        m_name->clear();
        m_remark->clear();
    }
    m_continuous->setVisible(mode == Mode::Add);
    m_ok->show();
    // While 确定 shows, reject routes to giveUp.
    m_close->setText(QStringLiteral("放弃"));
    m_name->setFocus();
}

void THShuXingLeiBieGuanLi::endEdit()
{
    m_name->setEnabled(false);
    m_remark->setEnabled(false);
    m_continuous->hide();
    m_ok->hide();
    m_close->setText(QStringLiteral("关闭"));
}

void THShuXingLeiBieGuanLi::save()
{
    // A blank name is refused in every mode.
    if (m_name->text().trimmed().isEmpty()) {
        Messages::warning(QStringLiteral("请输入") + LeiBieID + QStringLiteral("类别"));
        m_name->setFocus();
        return;
    }
    switch (m_mode) {
    case Mode::Add:
        add(false);
        return;
    case Mode::AddBelow:
        add(true);
        return;
    case Mode::Change:
        change();
        return;
    // No edit was started.
    case Mode::None:
        return;
    }
}

LogEntry THShuXingLeiBieGuanLi::logEntry(const QString &action, const QString &result, const QString &description) const
{
    // The window title fills the entry's first field.
    return {windowTitle(), action, result, description};
}

void THShuXingLeiBieGuanLi::add(bool below)
{
    // Empty for a same-level add, so texts read "添加…类别" or "添加下级…类别".
    const QString lower = below ? QStringLiteral("下级") : QString();
    if (!Messages::ask(QStringLiteral("是否添加") + (below ? lower : QStringLiteral("当前")) + LeiBieID
                       + QStringLiteral("类别信息")))
        return;
    // Below: the new row's parent is the selected category. Same level: its parent, m_parentId.
    const QString parent = below ? m_selectedId : m_parentId;
    const QString action = QStringLiteral("添加") + lower + LeiBieID + QStringLiteral("类别");
    const bool ok = CategoryRecords::add(parent.toLongLong(), LeiBieID, m_name->text().trimmed(),
                                         m_remark->text().trimmed(),
                                         logEntry(action, QStringLiteral("添加成功"), m_remark->text()));
    if (!ok) {
        Messages::warning(lower + LeiBieID + QStringLiteral("类别添加失败"));
        return;
    }
    rebuildTree();
    Messages::information(lower + LeiBieID + QStringLiteral("类别添加成功"));
    // A same-level add with 连续添加 checked stays in edit mode, fields blank for the next name.
    if (!below && m_continuous->isChecked()) {
        m_name->clear();
        m_remark->clear();
        m_name->setFocus();
        return;
    }
    endEdit();
}

void THShuXingLeiBieGuanLi::change()
{
    if (!Messages::ask(QStringLiteral("是否修改") + LeiBieID + QStringLiteral("类别信息")))
        return;
    const bool ok = CategoryRecords::change(
        m_selectedId.toLongLong(), m_name->text().trimmed(), m_remark->text().trimmed(),
        logEntry(QStringLiteral("修改") + LeiBieID + QStringLiteral("类别"), QStringLiteral("修改成功"), m_remark->text()));
    if (!ok) {
        Messages::warning(QStringLiteral("修改") + LeiBieID + QStringLiteral("类别信息失败"));
        return;
    }
    rebuildTree();
    endEdit();
    Messages::information(QStringLiteral("修改") + LeiBieID + QStringLiteral("类别信息成功"));
}

void THShuXingLeiBieGuanLi::remove()
{
    // Looks the id up in the rebuilt tree; an empty id or a missing item is refused.
    QTreeWidgetItem *item = AttributeTree::findById(m_tree, m_selectedId);
    if (m_selectedId.isEmpty() || !item) {
        Messages::warning(QStringLiteral("请选择删除类别"));
        return;
    }
    // Only leaf categories can be deleted.
    if (item->childCount() > 0) {
        Messages::warning(QStringLiteral("当前类别还有子类别存在，请先删除子类别"));
        return;
    }
    if (!Messages::ask(QStringLiteral("你确定要删除\"") + item->text(0) + QStringLiteral("\"类别吗?")))
        return;
    const bool ok = CategoryRecords::remove(
        m_selectedId.toLongLong(), logEntry(QStringLiteral("删除类别"), QStringLiteral("删除成功"), QStringLiteral("删除类别")));
    if (!ok) {
        Messages::warning(LeiBieID + QStringLiteral("类别删除失败"));
        return;
    }
    rebuildTree();
    Messages::information(LeiBieID + QStringLiteral("类别删除成功"));
}

void THShuXingLeiBieGuanLi::giveUp()
{
    // Add and None share the last question.
    const QString question = m_mode == Mode::Change   ? QStringLiteral("是否放弃") + LeiBieID + QStringLiteral("类别信息修改")
                             : m_mode == Mode::AddBelow ? QStringLiteral("是否放弃下级") + LeiBieID + QStringLiteral("类别信息添加")
                                                        : QStringLiteral("是否放弃") + LeiBieID + QStringLiteral("类别信息添加");
    if (Messages::ask(question))
        endEdit();
}

// "放弃" while editing, "关闭" otherwise; Esc does the same.
void THShuXingLeiBieGuanLi::reject()
{
    // A visible 确定 means an edit is in progress.
    if (!m_ok->isHidden()) {
        giveUp();
        return;
    }
    QDialog::reject();
}
