#pragma once

#include <QDialog>

class QCheckBox;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// "操作权限管理": grants and revokes the operation permissions of one
// employee. The opener sets CaoZuoYuanID (the employee) and MingCheng (his
// name, used in the questions).
class THCaoZuoQuanXianGuanLi : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString CaoZuoYuanID MEMBER CaoZuoYuanID)
    Q_PROPERTY(QString MingCheng MEMBER MingCheng)

public:
    explicit THCaoZuoQuanXianGuanLi(QWidget *parent = nullptr);

    QString CaoZuoYuanID;
    QString MingCheng;

    // The group whose permissions the list shows; kept for the whole run.
    static QString currentGroup();

private:
    void buildTree();
    void nodeSelected(QTreeWidgetItem *node);
    void nodeChanged(QTreeWidgetItem *node, int column);
    void checkNode(QTreeWidgetItem *node);
    void uncheckNode(QTreeWidgetItem *node);
    void uncheckUpwards(QTreeWidgetItem *node);
    void setSubtree(QTreeWidgetItem *node, Qt::CheckState state);
    bool reloadList();
    void addPermissions();
    void deletePermissions();
    void clearPermissions();
    void checkAll(bool checked);
    QString employee() const { return CaoZuoYuanID.trimmed(); }

    QTreeWidget *m_tree = nullptr;
    QCheckBox *m_cascade = nullptr;
    QTableWidget *m_list = nullptr;
    QCheckBox *m_checkAll = nullptr;
    QWidget *m_busy = nullptr;
    bool m_cascading = false;
};
