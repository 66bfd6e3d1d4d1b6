#pragma once

#include <QDialog>

class QTreeWidget;

// "树形信息选择": picks one category of a kind. The choice goes to the
// session's ShuJuID (id) and LinShi (name); for member areas ShuJu5 also
// receives the path from the top-level area down.
class THShuXingXinXiXuanZe : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString LeiBieID MEMBER LeiBieID)

public:
    explicit THShuXingXinXiXuanZe(QWidget *parent = nullptr);

    QString LeiBieID;

    void reject() override;

Q_SIGNALS:
    // The tree has been built (100 ms after showing).
    void treeBuilt();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildTree();
    void choose();

    QTreeWidget *m_tree = nullptr;
};
