/*
 * Shows the category tree of kind LeiBieID and writes the user's pick into session fields.
 * LeiBieID must be set before showing, since buildTree reads it 100 ms after each show from the
 * program. Double-click and 确定 go to choose, which accepts; 关闭 and Esc go to reject, which clears
 * the id and name.
 */
#include "category_picker.h"

#include "attribute_tree.h"
#include "database.h"
#include "messages.h"
#include "session.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Areas = QStringLiteral("会员区域");

} // namespace

THShuXingXinXiXuanZe::THShuXingXinXiXuanZe(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("THShuXingXinXiXuanZe"));
    setWindowTitle(QStringLiteral("树形信息选择"));
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    AttributeTree::followExpansion(m_tree);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &THShuXingXinXiXuanZe::choose);

    auto *ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("BQueDing"));
    connect(ok, &QPushButton::clicked, this, &THShuXingXinXiXuanZe::choose);
    auto *close = new QPushButton(QStringLiteral("关闭"));
    close->setObjectName(QStringLiteral("BGuanBi"));
    connect(close, &QPushButton::clicked, this, &THShuXingXinXiXuanZe::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree);
    layout->addLayout(buttons);
    resize(320, 420);
}

void THShuXingXinXiXuanZe::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each show from the program rebuilds the tree.
    if (!event->spontaneous())
        QTimer::singleShot(100, this, &THShuXingXinXiXuanZe::buildTree);
}

void THShuXingXinXiXuanZe::buildTree()
{
    setWindowTitle(LeiBieID + QStringLiteral("选择"));
    if (AttributeTree::build(m_tree, LeiBieID))
        m_tree->expandAll();
    else
        Messages::warning(ServerConnection::withAwayLine(QStringLiteral("显示数据失败")));
    // Emitted whether or not the build succeeded.
    Q_EMIT treeBuilt();
}

void THShuXingXinXiXuanZe::choose()
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    // For member areas, no current item leaves the dialog open; other kinds accept even then, with
    // LinShi empty.
    if (LeiBieID == Areas) {
        if (!item)
            return;
        session().ShuJu5 = AttributeTree::path(item);
    }
    session().ShuJuID = AttributeTree::id(item);
    session().LinShi = item ? item->text(0).trimmed() : QString();
    accept();
}

void THShuXingXinXiXuanZe::reject()
{
    // ShuJu5 is not cleared here, so it keeps any path from an earlier area choice.
    session().ShuJuID.clear();
    session().LinShi.clear();
    QDialog::reject();
}
