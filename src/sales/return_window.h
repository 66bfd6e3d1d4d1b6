#pragma once

#include "till_window.h"

// "产品退货管理": takes goods back and pays the typed refund out in cash; the
// member loses the points the refund would have earned.
class THChanPinTuiHuoGuanLi : public TillWindow
{
    Q_OBJECT

public:
    explicit THChanPinTuiHuoGuanLi(QWidget *parent = nullptr);

protected:
    void completeDocument(Till::Document &document) const override;
    bool readyToPost(const Till::Document &document) override;
    QMap<int, QString> receiptContents(const Till::Document &posted) const override;
    QString receiptText() const override;

private:
    void focusRefund();
};
