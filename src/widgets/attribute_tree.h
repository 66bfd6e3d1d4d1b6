#pragma once

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// The trees of named categories kept in GG_GongGongShuXing_SJB, one kind at a
// time (member areas and categories, product and partner categories, SMS
// templates). Every window that shows such a tree builds it here.
namespace AttributeTree {

// Fills the tree with the kind's rows, each node showing LB_MingCheng and
// keeping its ID. A row whose parent is empty, missing or part of a loop is
// shown at the top level. False when the rows could not be read.
bool build(QTreeWidget *tree, const QString &kind);
// Node pictures follow the node: a leaf, a closed and an open node with children.
void followExpansion(QTreeWidget *tree);

QString id(const QTreeWidgetItem *item);
// The names from the top-level node down to this one, joined without separator.
QString path(const QTreeWidgetItem *item);
QTreeWidgetItem *findById(QTreeWidget *tree, const QString &id);

} // namespace AttributeTree
