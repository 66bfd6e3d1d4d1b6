#pragma once

#include "date_range.h"
#include "list_window.h"
#include "product_flow.h"

class ChartPanel;
class QRadioButton;
class QTabWidget;

// "产品出入分析": totals per product of what went out or came in over a date
// range, as the operator's snapshot, listed page by page with a bar chart of
// the page; exported and printed by ticked rows.
class THChanPinChuRuFenXi : public ListWindow
{
    Q_OBJECT

public:
    explicit THChanPinChuRuFenXi(QWidget *parent = nullptr);

    ChartPanel *chart() const { return m_chart; }

Q_SIGNALS:
    // An analysis has ended (listed, refused or failed).
    void analysed();

protected:
    bool load() override;
    QStringList rowTexts(const PageRecord &record) const override;
    void SW_XianShi(const QList<PageRecord> &rows) override;

private:
    void buildTopBar();
    void orderChosen();
    void startAnalysis(ProductFlow::Direction direction);
    void analyse(ProductFlow::Direction direction);
    void showBusy(bool busy);
    QString tabCaption() const;

    // An end before the start is no error here: the analysis then finds nothing.
    DateRange m_range{QStringLiteral("KaiShi"), QStringLiteral("JieShu")};
    QRadioButton *m_ascending = nullptr;
    QRadioButton *m_descending = nullptr;
    QTabWidget *m_tabs = nullptr;
    ChartPanel *m_chart = nullptr;
    QWidget *m_busy = nullptr;
    bool m_analysed = false;
    bool m_running = false;
};
