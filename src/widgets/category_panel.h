#pragma once

#include <QWidget>

class QTreeWidget;

// Rebuilds a category tree of one kind for a list's "类别" tab or a record's
// category panel: "数据查询失败" when the rows cannot be read, emptyMessage
// when the kind has none. False in both cases.
bool rebuildCategoryTree(QTreeWidget *tree, const QString &kind, const QString &emptyMessage);

// The name of a category by its id as a record holds it; empty when there is none.
QString categoryName(const QString &id);

// The hidden panel beside a record's category box: the kind's tree, rebuilt
// each time the panel opens, with "选择" (or a double click on a node) and "放弃".
class CategoryPanel : public QWidget
{
    Q_OBJECT

public:
    CategoryPanel(const QString &kind, const QString &emptyMessage, QWidget *parent = nullptr);

    // Shown when "选择" finds no node or cannot read it; empty shows nothing.
    void setNotChosenMessage(const QString &text) { m_notChosenMessage = text; }
    QTreeWidget *tree() const { return m_tree; }
    void open();

Q_SIGNALS:
    // A category was chosen; the panel has hidden itself.
    void chosen(const QString &id, const QString &name);

private:
    void choose();
    void notChosen();

    QString m_kind;
    QString m_emptyMessage;
    QString m_notChosenMessage;
    QTreeWidget *m_tree = nullptr;
};
