#pragma once

#include "analysis_window.h"

class ChartPanel;
class QDateEdit;
class QMenu;
class QTabWidget;

// The tabs of chart pages both finance windows show, with their print menu.
class FinanceAnalysisWindow : public AnalysisWindow
{
    Q_OBJECT

public:
    QList<ChartPanel *> charts() const { return m_charts; }
    QTabWidget *tabs() const { return m_tabs; }

protected:
    // One tab: its caption, the chart's object name and its print menu entry.
    struct Page
    {
        QString caption;
        QString chartName;
        QString printEntry;
    };

    FinanceAnalysisWindow(const QString &className, const QString &caption, const QList<Page> &pages,
                          QWidget *parent);
    QDateEdit *addPicker(const QString &objectName, const QString &format);
    // "统计", "打印" with its menu and "退出", after the pickers.
    void addCommands();
    // Called by "统计" once the waiting panel is up.
    virtual void count() = 0;
    // Empty charts and "#005" after a database failure.
    void showFailure();

private:
    QTabWidget *m_tabs = nullptr;
    QMenu *m_printMenu = nullptr;
    QList<ChartPanel *> m_charts;
};

// "月度财务分析": income, expense and profit of every day of one month.
class THYueDuCaiWuFenXi : public FinanceAnalysisWindow
{
    Q_OBJECT

public:
    explicit THYueDuCaiWuFenXi(QWidget *parent = nullptr);

protected:
    void count() override;

private:
    QDateEdit *m_year = nullptr;
    QDateEdit *m_month = nullptr;
};

// "年度财务分析": income and expense side by side and the profit of every month of one year.
class THNianDuCaiWuFenXi : public FinanceAnalysisWindow
{
    Q_OBJECT

public:
    explicit THNianDuCaiWuFenXi(QWidget *parent = nullptr);

protected:
    void count() override;

private:
    QDateEdit *m_year = nullptr;
};
