#pragma once

#include "list_window.h"

class ChartPanel;
class QCalendarWidget;
class QComboBox;
class QDateEdit;
class QPushButton;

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
    QStringList rowTexts(const QSqlRecord &record) const override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildSearchPage();
    QWidget *buildSummaryTab();
    void buildRowMenu();
    bool listDay(const QString &day, bool operatorOnly);
    void searchRange();
    void modeChosen(int index);
    void searchText();
    void fitRemarkColumn();
    void startStatistics();
    void drawSummary();
    void printChart();

    QCalendarWidget *m_calendar = nullptr;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    QComboBox *m_mode = nullptr;
    QComboBox *m_text = nullptr;
    QPushButton *m_searchButton = nullptr;
    QComboBox *m_kind = nullptr;
    ChartPanel *m_chart = nullptr;
    bool m_counting = false;
};
