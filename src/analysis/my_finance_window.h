#pragma once

#include "list_window.h"

class ChartPanel;
class DateSearchPage;
class QComboBox;

// "我的财务分析": the operator's own account and today's income and expense
// per channel as a chart, and the employee journal as a paged list by day,
// date range or search.
class THWoDeCaoWiFemXi : public ListWindow
{
    Q_OBJECT

public:
    explicit THWoDeCaoWiFemXi(QWidget *parent = nullptr);

    ChartPanel *chart() const { return m_chart; }

Q_SIGNALS:
    // "统计" has drawn the chart (or failed).
    void chartDrawn();

protected:
    bool load() override;
    QStringList rowTexts(const PageRecord &record) const override;

private:
    QWidget *buildSummaryTab();
    bool listDay(const QString &day, bool operatorOnly);
    void searchRange(const QString &start, const QString &end);
    void searchText();
    void startStatistics();
    void drawSummary();
    void printChart();

    DateSearchPage *m_searchPage = nullptr;
    QComboBox *m_kind = nullptr;
    ChartPanel *m_chart = nullptr;
    bool m_counting = false;
};
