#pragma once

#include "held_sales.h"
#include "till_window.h"

class QButtonGroup;

// "产品销售管理": the till. Scanned codes add lines of one unit at once, the
// member panel gives member prices to the lines added after it, F1 settles by
// one of five payment kinds (Alt+1 … Alt+5) and prints the receipt after the
// commit.
class THChanPinXiaoShouGuanLi : public TillWindow
{
    Q_OBJECT

public:
    explicit THChanPinXiaoShouGuanLi(QWidget *parent = nullptr);

protected:
    void completeDocument(Till::Document &document) const override;
    bool readyToPost(const Till::Document &document) override;
    QMap<int, QString> receiptContents(const Till::Document &posted) const override;
    QString receiptText() const override;
    void showOwnTotals(const Till::Totals &totals) override;
    void resetOwnBoxes() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<QWidget *> buildKinds();
    QHBoxLayout *buildHoldButtons();
    void holdSale();
    void recallSale();
    void restore(const HeldSales::HeldSale &sale);
    ScaleLabel heldLabel(const Till::Line &line) const;
    bool accountCovers(const Till::Document &document);
    bool tenderCovers(Money payable);
    void showChange(Money payable);
    int kind() const;

    QLabel *m_points = nullptr;
    QLabel *m_change = nullptr;
    QButtonGroup *m_kinds = nullptr;
};
