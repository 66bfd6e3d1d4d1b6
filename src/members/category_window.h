/*
 * Declares a dialog that shows one kind of category as a tree beside a name and remark editor. It
 * has buttons to add, add below, change and delete, and a mode that records which edit is under
 * way.
 */
#pragma once

#include "record_writes.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "树形类别管理": edits the tree of one kind of category (member areas, member
// categories, product or partner categories). The opener sets LeiBieID and
// the caption.
class THShuXingLeiBieGuanLi : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString LeiBieID MEMBER LeiBieID)

public:
    explicit THShuXingLeiBieGuanLi(QWidget *parent = nullptr);

    // Chosen by the opener before the dialog is shown. The Q_PROPERTY line lets callers that know
    // the dialog only by class name set it through setProperty.
    QString LeiBieID;

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // None means no edit is open. The other values name the edit that save() is to carry out.
    enum class Mode { None, Add, AddBelow, Change };

    void buildControls();
    void applyKind();
    void rebuildTree();
    void select(QTreeWidgetItem *item);
    void startEdit(Mode mode);
    void endEdit();
    void save();
    void add(bool below);
    void change();
    void remove();
    void giveUp();
    LogEntry logEntry(const QString &action, const QString &result, const QString &description) const;

    Mode m_mode = Mode::None;
    QString m_selectedId;
    // Starts at "0", the parent id given to entries with no parent.
    QString m_parentId = QStringLiteral("0");
    QTreeWidget *m_tree = nullptr;
    QGroupBox *m_group = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_remark = nullptr;
    QCheckBox *m_continuous = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_addBelow = nullptr;
    QPushButton *m_change = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_close = nullptr;
};
