#pragma once

#include "list_window.h"

class QLabel;
class QLineEdit;
class QTreeWidget;

// "库存产品预警": the operator's snapshot of products at or under their
// low-stock limit, collected on "产品预警分析", paged, searched by code and
// name or category, printed and exported. Every query is the operator's own.
class THKuCunChanPinYuJing : public ListWindow
{
    Q_OBJECT

public:
    explicit THKuCunChanPinYuJing(QWidget *parent = nullptr);

protected:
    bool load() override;

private:
    void buildToolBar();
    void textSearch();
    void categorySearch();
    void analyse();
    void showBusy(bool busy);
    QString operatorCondition() const;

    QLineEdit *m_text = nullptr;
    QTreeWidget *m_categories = nullptr;
    QLabel *m_busy = nullptr;
    bool m_treeBuilt = false;
};
