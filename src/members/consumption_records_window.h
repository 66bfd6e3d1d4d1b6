/*
 * Declares the member consumption-record list window. It has a member lookup page, a lower table
 * of the selected document's lines and a print menu. The member number it keeps decides whether
 * anything is listed or paged.
 */
#pragma once

#include "list_window.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTableWidget;

// "会员消费记录": the documents booked against one member (sales, returns,
// top-ups, withdrawals), newest first, and the items of the selected one.
class THHuiYuanXiaoFeiJiLu : public ListWindow
{
    Q_OBJECT

public:
    explicit THHuiYuanXiaoFeiJiLu(QWidget *parent = nullptr);

protected:
    // Searches only the documents of the member last shown. It returns true with nothing listed
    // while no member is set.
    bool load() override;
    bool pagingAllowed() const override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildMemberPage();
    QWidget *buildItemTabs();
    void findMember();
    bool showMember(const QString &number);
    void loadItems();
    void clearItems();
    void popUpPrintMenu();
    void printDetail();
    void printRecords();
    bool documentSelected();
    void fitItemRemarkColumn();

    QLineEdit *m_search = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_sex = nullptr;
    QLineEdit *m_status = nullptr;
    QLineEdit *m_points = nullptr;
    QLineEdit *m_balance = nullptr;
    QPlainTextEdit *m_remark = nullptr;
    // Empty until showMember succeeds. load() and pagingAllowed() both test it.
    QString m_memberNumber;
    // Shown in the list's status line and printed on the detail sheet.
    QString m_memberName;
    QTableWidget *m_items = nullptr;
    QLabel *m_itemStatus = nullptr;
    QMenu *m_printMenu = nullptr;
};
