/*
 * Builds category trees from the GG_GongGongShuXing_SJB rows of one kind and answers lookups on
 * the built items. build reads every row first and creates one item per ID. It then attaches each
 * item under its parent only when that parent is a row and the chain of parents does not loop
 * back, so a cycle still leaves its rows visible at the top level. Node icons depend on the child
 * count and the expansion state: they are set once after building and kept current by
 * followExpansion. IDs are kept as text in the item's user role, which id and findById compare.
 */
#include "attribute_tree.h"

#include "database.h"

#include <QApplication>
#include <QHash>
#include <QSqlQuery>
#include <QStyle>
#include <QTreeWidget>

namespace {

constexpr int IdRole = Qt::UserRole;

struct Row
{
    qint64 id = 0;
    qint64 parent = 0;
    QString name;
};

void updatePicture(QTreeWidgetItem *item)
{
    QStyle::StandardPixmap picture = QStyle::SP_FileIcon;
    if (item->childCount() > 0)
        picture = item->isExpanded() ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon;
    item->setIcon(0, QApplication::style()->standardIcon(picture));
}

void updatePictures(QTreeWidgetItem *item)
{
    updatePicture(item);
    for (int i = 0; i < item->childCount(); ++i)
        updatePictures(item->child(i));
}

// True when following the parents from parent leads back to id (or nowhere known).
bool hasKnownAncestry(qint64 id, qint64 parent, const QHash<qint64, qint64> &parents)
{
    // The walk is capped at one step more than the number of rows, so a loop that does not pass
    // through id still ends with false. For example, id 7 with parents {5:6, 6:5, 7:5} cycles
    // between 5 and 6 for four steps and then returns false.
    for (int steps = 0; steps <= parents.size(); ++steps) {
        if (parent == id)
            return false;
        const auto next = parents.constFind(parent);
        // A parent that is not one of the rows ends the chain as valid, e.g. a PID of 0 when no
        // row has ID 0.
        if (next == parents.constEnd())
            return true;
        parent = *next;
    }
    return false;
}

} // namespace

namespace AttributeTree {

bool build(QTreeWidget *tree, const QString &kind)
{
    tree->clear();
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query,
                   QStringLiteral("SELECT ID, PID, LB_MingCheng FROM GG_GongGongShuXing_SJB "
                                  "WHERE LB_LeiBieID = ? ORDER BY ID"),
                   {kind}))
        return false;
    QList<Row> rows;
    QHash<qint64, qint64> parents;
    while (query.next()) {
        const Row row{query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toString()};
        rows << row;
        parents.insert(row.id, row.parent);
    }
    QHash<qint64, QTreeWidgetItem *> items;
    for (const Row &row : std::as_const(rows)) {
        auto *item = new QTreeWidgetItem({row.name});
        // The ID is stored as text, so id() and findById() work with strings.
        item->setData(0, IdRole, QString::number(row.id));
        items.insert(row.id, item);
    }
    // Items are attached in a second pass, so a parent whose ID sorts after its child's already
    // exists when the child is placed.
    for (const Row &row : std::as_const(rows)) {
        QTreeWidgetItem *item = items.value(row.id);
        // A row that is its own parent fails on the first step of hasKnownAncestry and goes to the
        // top level.
        const bool underParent = items.contains(row.parent) && hasKnownAncestry(row.id, row.parent, parents);
        if (underParent)
            items.value(row.parent)->addChild(item);
        else
            tree->addTopLevelItem(item);
    }
    // Icons are set only after all children are attached, because each picture depends on the
    // child count.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        updatePictures(tree->topLevelItem(i));
    return true;
}

void followExpansion(QTreeWidget *tree)
{
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, updatePicture);
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, updatePicture);
}

QString id(const QTreeWidgetItem *item)
{
    return item ? item->data(0, IdRole).toString() : QString();
}

QString path(const QTreeWidgetItem *item)
{
    QString names;
    // Walking upward while prepending gives top-down order: trimmed names "A" > "B" > "C" become
    // "ABC".
    for (; item; item = item->parent())
        names.prepend(item->text(0).trimmed());
    return names;
}

QTreeWidgetItem *findById(QTreeWidget *tree, const QString &id)
{
    // The search is pre-order over every item, so when IDs repeat the first one found wins.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (AttributeTree::id(*it) == id)
            return *it;
    }
    return nullptr;
}

} // namespace AttributeTree
