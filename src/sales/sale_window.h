#pragma once

#include "document_window.h"
#include "till_posting.h"

class MemberPanel;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// "产品销售管理": the till. Scanned codes add lines of one unit at once, the
// member panel gives member prices to the lines added after it, F1 settles
// through the till posting and prints the receipt after the commit.
class THChanPinXiaoShouGuanLi : public DocumentWindow
{
    Q_OBJECT

public:
    explicit THChanPinXiaoShouGuanLi(QWidget *parent = nullptr);

    // The document the lines and the member panel make now.
    Till::Document document() const;
    void settle();

protected:
    Quantity startQuantity(const ProductForLine &product) const override;
    void SW_TongJiJine() override;

private:
    QWidget *buildFooter();
    void addProduct(const ProductForLine &product);
    void showChange();
    void giveUp();
    void reset();
    void printReceipt(const Till::Document &posted, const QString &number);
    Till::Payment payment() const;

    MemberPanel *m_member = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QLabel *m_quantity = nullptr;
    QLabel *m_amount = nullptr;
    QLabel *m_discount = nullptr;
    QLabel *m_payable = nullptr;
    QLabel *m_capitals = nullptr;
    QLabel *m_points = nullptr;
    QLabel *m_change = nullptr;
    QLineEdit *m_tender = nullptr;
    QButtonGroup *m_kinds = nullptr;
    QCheckBox *m_print = nullptr;
    bool m_settling = false;
};
