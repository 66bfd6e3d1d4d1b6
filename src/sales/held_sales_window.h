#pragma once

#include "held_sales.h"

#include <QDialog>

class QTableWidget;

// "取单": the held sales of every till, newest first. Enter (or a double
// click, or "取单") claims the selected one and closes; a sale another till
// took meanwhile is gone from the reloaded list. "删除" needs the function
// "删除挂单". Sales older than the shop's setting stand out.
class HeldSalesWindow : public QDialog
{
    Q_OBJECT

public:
    explicit HeldSalesWindow(QWidget *parent = nullptr);

    // False (after "#005") when the list cannot be read.
    bool reload();
    // The claimed sale with its lines, once the dialog was accepted.
    const HeldSales::HeldSale &claimed() const { return m_claimed; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showSales();
    void claimSelected();
    void removeSelected();
    const HeldSales::HeldSale *selected() const;

    QTableWidget *m_list = nullptr;
    QList<HeldSales::HeldSale> m_sales;
    HeldSales::HeldSale m_claimed;
    int m_oldAfterDays = 3;
};
