/*
 * Dialog that shows the permission tree beside the list of permissions already granted to one
 * employee, and turns ticked tree nodes into grants. Selecting a tree node picks a group, stores
 * it in a file-wide static and reloads the list from PermissionRecords for the employee and that
 * group. Ticking nodes cascades through nodeChanged, checkNode, uncheckNode, uncheckUpwards and
 * setSubtree, and m_cascading stops the changes they make from being handled again. Each of the
 * three buttons asks first, then grants every ticked tree node, withdraws the ticked list rows by
 * id, or clears all of the employee's permissions, each with its own log entry.
 */
#include "permission_window.h"

#include "database.h"
#include "dialog_button.h"
#include "list_rows.h"
#include "messages.h"
#include "permission_records.h"
#include "permission_tree.h"
#include "shared_routines.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// Serves as the window title and as the first field of the log entry passed with every grant,
// withdrawal and clear below.
const QString WindowName = QStringLiteral("操作权限管理");
const QString ListCaption = QStringLiteral("操作权限");
// The list's columns are 0 the tick box, 1 the hidden row number, 2 the hidden record id read back
// by deletePermissions, and 3 the permission name.
constexpr int IdColumn = 2;
constexpr int NameColumn = 3;

// A function-local static, so the selected group is shared by every instance and survives closing
// and reopening the dialog; nodeSelected sets it and currentGroup returns it.
QString &rememberedGroup()
{
    static QString group;
    return group;
}

// Every tree node is created tickable and unticked; editing is not among its flags, so its text
// stays as permissionTree gave it.
QTreeWidgetItem *node(const QString &text)
{
    auto *item = new QTreeWidgetItem({text});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    return item;
}

// Returns true also for an item with no children, because the loop then never runs.
bool allChildrenChecked(const QTreeWidgetItem *item)
{
    for (int i = 0; i < item->childCount(); ++i) {
        if (item->child(i)->checkState(0) != Qt::Checked)
            return false;
    }
    return true;
}

} // namespace

THCaoZuoQuanXianGuanLi::THCaoZuoQuanXianGuanLi(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("THCaoZuoQuanXianGuanLi"));
    setWindowTitle(WindowName);
    resize(640, 560);

    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The tree is filled before the signals are connected, so building it reaches neither
    // nodeSelected nor nodeChanged.
    buildTree();
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &THCaoZuoQuanXianGuanLi::nodeSelected);
    connect(m_tree, &QTreeWidget::itemChanged, this, &THCaoZuoQuanXianGuanLi::nodeChanged);
    m_cascade = new QCheckBox(QStringLiteral("权限多选"));
    m_cascade->setObjectName(QStringLiteral("CheckBox2"));
    m_cascade->setChecked(true);

    m_list = new QTableWidget(0, 4);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setHorizontalHeaderLabels({QString(), QStringLiteral("序号"), QStringLiteral("ID"), ListCaption});
    m_list->setColumnWidth(0, 24);
    m_list->setColumnHidden(1, true);
    m_list->setColumnHidden(2, true);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->hide();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The select-all box is a child of the header, placed over the 24-pixel tick column, and its
    // toggled signal runs checkAll over every row.
    m_checkAll = new QCheckBox(m_list->horizontalHeader());
    m_checkAll->setObjectName(QStringLiteral("CheckBox1"));
    m_checkAll->move(4, 4);
    connect(m_checkAll, &QCheckBox::toggled, this, &THCaoZuoQuanXianGuanLi::checkAll);

    auto *add = dialogButton(QStringLiteral("添加权限"), QStringLiteral("SpeedButton1"));
    auto *remove = dialogButton(QStringLiteral("删除权限"), QStringLiteral("SpeedButton2"));
    auto *clear = dialogButton(QStringLiteral("清空权限"), QStringLiteral("SpeedButton3"));
    connect(add, &QPushButton::clicked, this, &THCaoZuoQuanXianGuanLi::addPermissions);
    connect(remove, &QPushButton::clicked, this, &THCaoZuoQuanXianGuanLi::deletePermissions);
    connect(clear, &QPushButton::clicked, this, &THCaoZuoQuanXianGuanLi::clearPermissions);

    m_busy = new QWidget(this);
    m_busy->setObjectName(QStringLiteral("TiShi"));
    auto *busyLayout = new QHBoxLayout(m_busy);
    auto *progress = new QProgressBar;
    // A range of 0 to 0 makes the bar a busy indicator instead of a percentage; the panel is shown
    // only around the grant in addPermissions.
    progress->setRange(0, 0);
    busyLayout->addWidget(new QLabel(QStringLiteral("正在处理，请稍候……")));
    busyLayout->addWidget(progress);
    m_busy->hide();

    auto *left = new QVBoxLayout;
    left->addWidget(m_tree, 1);
    left->addWidget(m_cascade);
    auto *right = new QVBoxLayout;
    right->addWidget(m_list, 1);
    right->addWidget(add);
    right->addWidget(remove);
    right->addWidget(clear);
    auto *body = new QHBoxLayout;
    body->addLayout(left, 3);
    body->addLayout(right, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(m_busy);
}

QString THCaoZuoQuanXianGuanLi::currentGroup()
{
    return rememberedGroup();
}

void THCaoZuoQuanXianGuanLi::buildTree()
{
    for (const PermissionGroup &group : permissionTree()) {
        QTreeWidgetItem *groupNode = node(group.name);
        for (const PermissionWindow &window : group.windows) {
            QTreeWidgetItem *windowNode = node(window.name);
            for (const QString &function : window.functions)
                windowNode->addChild(node(function));
            groupNode->addChild(windowNode);
        }
        m_tree->addTopLevelItem(groupNode);
    }
}

void THCaoZuoQuanXianGuanLi::nodeSelected(QTreeWidgetItem *selected)
{
    if (!selected)
        return;
    // An item with children stands for itself and a leaf for its parent; a top-level leaf has no
    // parent, so the group becomes empty. For example, selecting a function picks its window, and
    // selecting a window without functions picks its group.
    const QTreeWidgetItem *group = selected->childCount() > 0 ? selected : selected->parent();
    rememberedGroup() = group ? group->text(0).trimmed() : QString();
    m_list->horizontalHeaderItem(NameColumn)->setText(rememberedGroup() + QStringLiteral("----权限"));
    reloadList();
}

bool THCaoZuoQuanXianGuanLi::reloadList()
{
    const std::optional<QList<PermissionRecords::Granted>> granted =
        PermissionRecords::granted(employee(), rememberedGroup());
    // When the records cannot be read, the old rows stay and the select-all box is left as it is.
    if (!granted)
        return false;
    m_list->setRowCount(0);
    for (const auto &[id, name] : *granted) {
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        auto *check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        check->setCheckState(Qt::Unchecked);
        m_list->setItem(row, 0, check);
        // Row numbers start at 1 and go into the hidden column 1.
        m_list->setItem(row, 1, new QTableWidgetItem(QString::number(row + 1)));
        m_list->setItem(row, IdColumn, new QTableWidgetItem(id));
        m_list->setItem(row, NameColumn, new QTableWidgetItem(name));
        ListRows::colour(m_list, row);
    }
    // Fresh rows are all unticked, so the select-all box is unticked to match; if it was ticked,
    // its toggled signal runs checkAll(false) over the new rows, which changes nothing.
    m_checkAll->setChecked(false);
    return true;
}

// A click on a check box cascades while "权限多选" is on; the changes the
// cascade itself makes are not cascaded again.
void THCaoZuoQuanXianGuanLi::nodeChanged(QTreeWidgetItem *changed, int column)
{
    // Besides the guard, changes outside column 0 are ignored, and so is every change while 权限多选
    // is off, so the user's own tick then stays alone.
    if (m_cascading || column != 0 || !m_cascade->isChecked())
        return;
    m_cascading = true;
    if (changed->checkState(0) == Qt::Checked)
        checkNode(changed);
    else
        uncheckNode(changed);
    m_cascading = false;
}

// Ticks the node's whole subtree, then looks at the parent: a parent whose children are now all
// ticked is ticked through checkNode itself, so the check repeats one level higher. For example,
// in a group of three windows with two ticked, ticking the third ticks the group. Otherwise
// uncheckUpwards clears any ticked ancestors above that parent.
void THCaoZuoQuanXianGuanLi::checkNode(QTreeWidgetItem *checked)
{
    setSubtree(checked, Qt::Checked);
    QTreeWidgetItem *parent = checked->parent();
    if (!parent || parent->checkState(0) == Qt::Checked)
        return;
    if (allChildrenChecked(parent))
        checkNode(parent);
    else
        uncheckUpwards(parent);
}

// Unticking clears the node's subtree and then its ticked ancestors, so that no ticked ancestor
// remains directly above it.
void THCaoZuoQuanXianGuanLi::uncheckNode(QTreeWidgetItem *unchecked)
{
    setSubtree(unchecked, Qt::Unchecked);
    uncheckUpwards(unchecked);
}

// Starts at the item's parent and stops at the first ancestor that is not ticked, or at the top of
// the tree.
void THCaoZuoQuanXianGuanLi::uncheckUpwards(QTreeWidgetItem *unchecked)
{
    for (QTreeWidgetItem *parent = unchecked->parent(); parent && parent->checkState(0) == Qt::Checked;
         parent = parent->parent())
        parent->setCheckState(0, Qt::Unchecked);
}

// Sets the item itself first, then recurses depth-first into every descendant.
void THCaoZuoQuanXianGuanLi::setSubtree(QTreeWidgetItem *item, Qt::CheckState state)
{
    item->setCheckState(0, state);
    for (int i = 0; i < item->childCount(); ++i)
        setSubtree(item->child(i), state);
}

void THCaoZuoQuanXianGuanLi::addPermissions()
{
    if (!Messages::ask(QStringLiteral("是否确定添加：《%1》操作权限\n注意：添加后操作权限立即生效").arg(MingCheng)))
        return;
    m_busy->show();
    // A group's parent is an empty text, never NULL, so that the look-up finds it.
    QList<PermissionRecords::Function> functions;
    // With the Checked flag the iterator visits every ticked item at any depth, so groups, windows
    // and functions are all sent, each as its parent's trimmed text paired with its own trimmed
    // text.
    for (QTreeWidgetItemIterator it(m_tree, QTreeWidgetItemIterator::Checked); *it; ++it)
        functions.append({(*it)->parent() ? (*it)->parent()->text(0).trimmed() : QStringLiteral(""), (*it)->text(0).trimmed()});
    const bool ok = PermissionRecords::grant(employee(), functions,
                                             {WindowName, QStringLiteral("批量添加操作权限"), QStringLiteral("添加成功"),
                                              QStringLiteral("批量添加操作权限")});
    // The list is reloaded only after a successful grant, and before the busy panel is hidden.
    if (ok)
        reloadList();
    m_busy->hide();
    if (ok)
        Messages::information(QStringLiteral("操作权限添加成功"));
    else
        Messages::warning(QStringLiteral("操作权限添加失败"));
}

void THCaoZuoQuanXianGuanLi::deletePermissions()
{
    if (!Messages::ask(QStringLiteral("是否确定删除：《%1》选择操作权限\n注意：删除后操作权限立即生效").arg(MingCheng)))
        return;
    QList<int> rows;
    // Ticked rows are gathered from the bottom up, so their indices come out in descending order.
    for (int row = m_list->rowCount() - 1; row >= 0; --row) {
        if (m_list->item(row, 0)->checkState() == Qt::Checked)
            rows << row;
    }
    QList<qint64> ids;
    for (const int row : std::as_const(rows))
        ids << m_list->item(row, IdColumn)->text().trimmed().toLongLong();
    // When the withdrawal fails, no row is removed from the list.
    if (!PermissionRecords::withdraw(ids, {WindowName, QStringLiteral("批量删除操作权限"), QStringLiteral("删除成功"),
                                           QStringLiteral("批量删除操作权限")})) {
        Messages::warning(QStringLiteral("操作权限删除失败"));
        return;
    }
    // Removing in descending order keeps each remaining index valid; removing row 2 before row 5
    // would move the old row 5 to index 4.
    for (const int row : std::as_const(rows))
        m_list->removeRow(row);
    Messages::information(QStringLiteral("操作权限删除完成"));
}

// The list is reloaded afterwards, so that it no longer shows rows that are gone.
void THCaoZuoQuanXianGuanLi::clearPermissions()
{
    if (!Messages::ask(QStringLiteral("是否确定清空：《%1》操作权限\n注意：清空后操作权限立即生效").arg(MingCheng)))
        return;
    if (!PermissionRecords::clear(employee(), {WindowName, QStringLiteral("清空操作权限"), QStringLiteral("清空成功"),
                                               QStringLiteral("清空操作权限")})) {
        Messages::warning(QStringLiteral("清空操作权限失败"));
        return;
    }
    reloadList();
    Messages::information(QStringLiteral("清空操作权限完成"));
}

// Sets the tick box of every row, whatever its current state.
void THCaoZuoQuanXianGuanLi::checkAll(bool checked)
{
    for (int row = 0; row < m_list->rowCount(); ++row)
        m_list->item(row, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}
