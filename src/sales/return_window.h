#pragma once

#include "till_window.h"

class QTableWidget;

// "产品退货管理": takes goods back. With the original receipt (its QR code or
// its number in "原销售单") the lines are the sale's own: the cashier picks
// what comes back, the refund and its way back follow from the sale. Without
// one (the function "无单退货") products are scanned and the typed refund is
// paid out in cash; the member loses the points the refund would have earned.
class THChanPinTuiHuoGuanLi : public TillWindow
{
    Q_OBJECT

public:
    explicit THChanPinTuiHuoGuanLi(QWidget *parent = nullptr);

protected:
    // Against a sale the lines are the sale's, with what goes back of each.
    Till::Totals currentTotals() const override;
    void completeDocument(Till::Document &document) const override;
    bool readyToPost(const Till::Document &document) override;
    QMap<int, QString> receiptContents(const Till::Document &posted) const override;
    QString receiptText() const override;
    void resetOwnBoxes() override;
    QWidget *startFocus() const override;
    QList<QWidget *> leadingStops() const override;
    int addProduct(const ProductForLine &product) override;
    PostingOutcome postDocument(const Till::Document &document) override;

private:
    QWidget *buildSaleRow();
    QTableWidget *buildSaleLines();
    void loadSale();
    void showSale();
    void clearSale();
    void returnAll();
    void quantityTyped(int row, int column);
    void setReturned(int row, Quantity quantity);
    bool blindReturnAllowed();
    bool readyToPostBlind(const Till::Document &document);
    bool readyToPostAgainstSale(const Till::Document &document);
    QList<Till::ReturnedLine> returnedLines() const;
    void focusRefund();

    QLineEdit *m_saleNumber = nullptr;
    QLabel *m_saleCaption = nullptr;
    QTableWidget *m_saleLines = nullptr;
    std::optional<Till::Sale> m_sale;
    QList<Quantity> m_returned;   // per sale line, what goes back now
    Till::ReturnFigures m_posted;
};
