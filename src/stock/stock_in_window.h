#pragma once

#include "document_window.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// "产品入库管理": goods received from a supplier. Lines come from the finder
// (a scanned code adds a line at once); the totals panel follows every change;
// "入库" posts the document in one transaction and offers its receipt.
class THChanPinRuKuGuanLi : public DocumentWindow
{
    Q_OBJECT

public:
    explicit THChanPinRuKuGuanLi(QWidget *parent = nullptr);

    QString supplierId() const { return m_supplierId; }

protected:
    Quantity startQuantity(const ProductForLine &product) const override;
    void SW_TongJiJine() override;

private:
    QWidget *buildHeader();
    QWidget *buildTotals();
    QLineEdit *amountBox(const QString &objectName);
    void buildGridMenu();
    void chooseSupplier();
    void SW_JiSuan(QLineEdit *changed);
    // The four boxes parsed and the discount of a rate applied: the paid
    // amount; nothing (after its message when asked) while a box is empty or no number.
    std::optional<Money> applyDiscount(bool withMessages);
    void post();
    void printReceipt(const QString &number, const StockIn &stockIn, Money paid);
    void reset();

    QDateEdit *m_date = nullptr;
    QLineEdit *m_supplier = nullptr;
    QLabel *m_quantity = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_afterDiscount = nullptr;
    QLabel *m_capital = nullptr;
    QLineEdit *m_paid = nullptr;
    QLineEdit *m_rate = nullptr;
    QLineEdit *m_discount = nullptr;
    QLineEdit *m_fees = nullptr;
    QLineEdit *m_tax = nullptr;
    QLineEdit *m_description = nullptr;
    QPlainTextEdit *m_remark = nullptr;
    QString m_supplierId;
    QString m_supplierName;
    QString m_totalText;   // the last computed total; empty until the first
};
