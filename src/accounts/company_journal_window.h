#pragma once

#include "list_window.h"

class ChartPanel;
class DateSearchPage;
class QComboBox;

// "公司流水管理": reads the company journal by day, date range or search,
// exports and prints ticked rows, and charts today's income and expense per
// channel and the company accounts' balances.
class THGongsiLiuShuiGuanLi : public ListWindow
{
    Q_OBJECT

public:
    explicit THGongsiLiuShuiGuanLi(QWidget *parent = nullptr);

    // The chart tabs, for their statistics.
    ChartPanel *summaryChart() const { return m_summary.chart; }
    ChartPanel *accountsChart() const { return m_accounts.chart; }

Q_SIGNALS:
    // A chart tab's statistics are drawn (or failed).
    void chartDrawn();

protected:
    bool load() override;
    QStringList rowTexts(const PageRecord &record) const override;

private:
    // One chart tab: its kind drop-down, the chart and what "统计" draws.
    struct ChartTab
    {
        QComboBox *kind = nullptr;
        ChartPanel *chart = nullptr;
    };

    void buildSearchPage();
    QWidget *buildChartTab(ChartTab &tab, const QString &prefix, void (THGongsiLiuShuiGuanLi::*draw)());
    bool listDay(const QString &day, const QString &perPage);
    void searchRange(const QString &start, const QString &end);
    void searchText();
    void pickOperator();
    void startStatistics(ChartTab &tab, void (THGongsiLiuShuiGuanLi::*draw)());
    void drawSummary();
    void drawAccounts();
    void printChart(const ChartTab &tab);

    DateSearchPage *m_searchPage = nullptr;
    // The employee this window's own picker chose for "按操作员查询".
    QString m_operatorId;
    ChartTab m_summary;
    ChartTab m_accounts;
};
