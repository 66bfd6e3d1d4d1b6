#pragma once

#include "document_window.h"

class QLabel;
class QPlainTextEdit;

// "公司库存盘点": the counted quantities of chosen products replace their
// recorded stock. A scanned code selects its line or adds one; only digits
// reach a quantity; "库存修改" posts the stocktake and offers its sheet.
class THGongSiKuCunPanDian : public DocumentWindow
{
    Q_OBJECT

public:
    explicit THGongSiKuCunPanDian(QWidget *parent = nullptr);

protected:
    Quantity startQuantity(const ProductForLine &product) const override;
    void SW_TongJiJine() override;

private:
    QWidget *buildFooter();
    void post();
    void printSheet(const QString &number, const Stocktake &stocktake);

    QLabel *m_quantity = nullptr;
    QLabel *m_amount = nullptr;
    QPlainTextEdit *m_description = nullptr;
};
