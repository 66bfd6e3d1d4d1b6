/*
 * Provides the category picker that record windows share, plus two free helpers.
 * rebuildCategoryTree wraps AttributeTree::build and shows a warning when the read fails or the
 * kind is empty. categoryName looks up a single name by numeric ID. CategoryPanel starts hidden.
 * open rebuilds and expands its tree every time it is called. choose reads the current node's row
 * again from the table before hiding and emitting chosen, so the ID and name come from the
 * database rather than from the item.
 */
#include "category_panel.h"

#include "attribute_tree.h"
#include "database.h"
#include "messages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

bool rebuildCategoryTree(QTreeWidget *tree, const QString &kind, const QString &emptyMessage)
{
    if (!AttributeTree::build(tree, kind)) {
        Messages::warning(QStringLiteral("数据查询失败"));
        return false;
    }
    if (tree->topLevelItemCount() == 0) {
        Messages::warning(emptyMessage);
        return false;
    }
    return true;
}

QString categoryName(const QString &id)
{
    bool numeric = false;
    // A blank or non-numeric id returns empty without querying: " 12 " is trimmed and parsed as
    // 12, while "abc" is not.
    const qint64 key = id.trimmed().toLongLong(&numeric);
    if (!numeric)
        return {};
    QSqlQuery query(TTData::instance().Adata());
    // The row-limit clause comes from the connection's dialect. Both a failed query and a missing
    // row give an empty name.
    if (!Sql::exec(query, QStringLiteral("SELECT LB_MingCheng FROM GG_GongGongShuXing_SJB WHERE ID = ?")
                              + TTData::instance().dialect().limit(1),
                   {key})
        || !query.next())
        return {};
    return query.value(0).toString();
}

CategoryPanel::CategoryPanel(const QString &kind, const QString &emptyMessage, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_emptyMessage(emptyMessage)
{
    setObjectName(QStringLiteral("PLeiBie"));
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    AttributeTree::followExpansion(m_tree);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &CategoryPanel::choose);
    auto *choose = new QPushButton(QStringLiteral("选择"));
    choose->setObjectName(QStringLiteral("BXuanZe"));
    // Neither button is auto-default, so neither one acts as a dialog's Enter button.
    choose->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, &CategoryPanel::choose);
    auto *cancel = new QPushButton(QStringLiteral("放弃"));
    cancel->setObjectName(QStringLiteral("BFangQiLeiBie"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &CategoryPanel::hide);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(choose);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    layout->addLayout(buttons);
    // The panel starts hidden; open() shows it.
    hide();
}

void CategoryPanel::open()
{
    // The panel is shown even when the rebuild fails. The warning has already appeared, and
    // build() has cleared the tree.
    if (rebuildCategoryTree(m_tree, m_kind, m_emptyMessage))
        m_tree->expandAll();
    show();
    raise();
}

void CategoryPanel::choose()
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    if (!item) {
        notChosen();
        return;
    }
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query, QStringLiteral("SELECT ID, LB_MingCheng FROM GG_GongGongShuXing_SJB WHERE ID = ?")
                              + TTData::instance().dialect().limit(1),
                   {AttributeTree::id(item).toLongLong()})) {
        notChosen();
        return;
    }
    // A row deleted since the tree was built gets this fixed warning instead of the not-chosen
    // message, and the panel stays open.
    if (!query.next()) {
        Messages::warning(QStringLiteral("当前数据不存在"));
        return;
    }
    const QString id = query.value(0).toString();
    const QString name = query.value(1).toString();
    // Hiding comes before the signal, so a receiver that reopens the panel is not undone
    // afterwards.
    hide();
    Q_EMIT chosen(id, name);
}

void CategoryPanel::notChosen()
{
    if (!m_notChosenMessage.isEmpty())
        Messages::warning(m_notChosenMessage);
}
