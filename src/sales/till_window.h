#pragma once

#include "document_window.h"
#include "till_posting.h"

#include <QPointer>

class CustomerDisplay;
class MemberPanel;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// What the sale and the return windows share: lines of one unit at the retail
// price with the member discount of the moment, the member panel, the totals,
// the memo, "打印小票", F1/F2/Esc and one settlement at a time. Each window
// adds its own figures, checks and posting words.
class TillWindow : public DocumentWindow
{
    Q_OBJECT

public:
    struct Texts
    {
        Till::Direction direction;
        QString className;
        QString caption;
        QString numberCaption;     // "销售单-"
        QString settleButton;      // "结  算  F1"
        QString failure;           // "产品销售失败"
        QString printTemplate;     // "产品销售单"
        QString printPrompt;
        QString success;           // unprinted: "产品销售成功"
    };

    TillWindow(const Texts &texts, QWidget *parent = nullptr);

    // The document the lines, the member panel and the boxes make now.
    Till::Document document() const;
    // The totals as shown, from the lines' running sums.
    virtual Till::Totals currentTotals() const;
    // F1: nothing while a settlement is already running.
    void settle();

protected:
    Quantity startQuantity(const ProductForLine &product) const override;
    void SW_TongJiJine() override;
    QWidget *startFocus() const override;
    // Tab and Shift+Tab go round the cashier's stops and never leave the page.
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The window's own part of the document: payment kind or refund.
    virtual void completeDocument(Till::Document &document) const = 0;
    // Checks and the question before the posting; false stops with nothing written.
    virtual bool readyToPost(const Till::Document &document) = 0;
    // The receipt's own header values; they replace the common ones (member,
    // quantity, amount and payment) of the same number.
    virtual QMap<int, QString> receiptContents(const Till::Document &posted) const = 0;
    // The text the receipt prints as 内容8 (session LinShi).
    virtual QString receiptText() const = 0;
    // The window's own figures after the common totals are shown.
    virtual void showOwnTotals(const Till::Totals &totals) { Q_UNUSED(totals); }
    virtual void resetOwnBoxes() {}

    // The footer: the memo, the figures in rows of four in the order given
    // (the capitals count as two), the row of the window's own controls if it
    // has any, then "打印小票" and the buttons.
    void buildFooter(const QList<std::pair<QString, QWidget *>> &figures, const QList<QWidget *> &ownControls);
    static QLabel *figure(const QString &name, const QString &text);

    // True while a settlement's question, posting or print prompt is up.
    bool isSettling() const { return m_settling; }
    // A new line of one unit for the product, priced now; returns its row
    // (-1 when the window took the product otherwise).
    virtual int addProduct(const ProductForLine &product);
    // A scale label's line, priced now.
    int addLabel(const ProductForLine &product, const ScaleLabel &label);
    // The posting of a settled document.
    virtual PostingOutcome postDocument(const Till::Document &document);
    // The window's own stops before the member box on the cashier's path.
    virtual QList<QWidget *> leadingStops() const { return {}; }
    // Clears the window for the next sale, as after a settlement.
    void reset();
    bool hasLines() const;
    // The line of a row, from its figures and the label it came from.
    Till::Line lineAt(int row) const;

    MemberPanel *member() const { return m_member; }
    QPlainTextEdit *memoBox() const { return m_memo; }
    QLineEdit *tenderBox() const { return m_tender; }
    QLabel *quantityFigure() const { return m_quantity; }
    QLabel *amountFigure() const { return m_amount; }
    QLabel *discountFigure() const { return m_discount; }
    QLabel *payableFigure() const { return m_payable; }
    QLabel *capitalsFigure() const { return m_capitals; }

private:
    void showWholeLines();
    // The customer display follows the lines one at a time.
    void feedDisplay();
    int placeFigures(QGridLayout *layout, const QList<std::pair<QString, QWidget *>> &figures) const;
    QHBoxLayout *buildButtons();
    void giveUp();
    void printReceipt(const Till::Document &posted, const QString &number);
    void openDrawerAfter(const Till::Document &posted, const QString &number) const;
    // The customer sees what was paid and the change.
    void showSettlement(const Till::Document &posted);
    // F8: the cashier opens the drawer, with a reason, between settlements.
    void openDrawerByHand();
    QList<QWidget *> focusStops() const;

    Texts m_texts;
    MemberPanel *m_member = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QLabel *m_quantity = nullptr;
    QLabel *m_amount = nullptr;
    QLabel *m_discount = nullptr;
    QLabel *m_payable = nullptr;
    QLabel *m_capitals = nullptr;
    QLineEdit *m_tender = nullptr;
    QCheckBox *m_print = nullptr;
    QList<QWidget *> m_ownControls;
    // Set once the cashier types a tender; until then it follows the payable.
    bool m_tenderTyped = false;
    bool m_settling = false;
    // The front till's customer display, when the till has one.
    QPointer<CustomerDisplay> m_display;
};
