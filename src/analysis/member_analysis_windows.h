#pragma once

#include "analysis_figures.h"
#include "analysis_window.h"

class ChartPanel;
class QComboBox;
class QDateEdit;

// The chart-kind list and the one chart the member windows share.
class MemberAnalysisWindow : public AnalysisWindow
{
    Q_OBJECT

public:
    ChartPanel *chart() const { return m_chart; }

protected:
    MemberAnalysisWindow(const QString &className, const QString &caption, const QStringList &kinds,
                         QWidget *parent);
    QComboBox *kindList() const { return m_kind; }
    // "统计" (or "分析") of the count, after its own checks.
    void startCount(std::function<void()> count);
    // "打印" and "退出" with the window's print question.
    void addPrintAndExit(const QString &question);
    // Draws the counted bars, or an empty chart and "#005" after a failure.
    void drawCounts(const std::optional<QList<CountFigure>> &figures);

private:
    QComboBox *m_kind = nullptr;
    ChartPanel *m_chart = nullptr;
};

// Members per region ("会员区域分布") or per member category ("会员类别分布").
class MemberDistributionWindow : public MemberAnalysisWindow
{
    Q_OBJECT

protected:
    struct Source
    {
        QString className;
        QString caption;
        QString title;
        QString list;
        QString memberColumn;
    };
    MemberDistributionWindow(const Source &source, QWidget *parent);

private:
    void count();

    Source m_source;
};

class THKeHuQuYuFenBu : public MemberDistributionWindow
{
    Q_OBJECT

public:
    explicit THKeHuQuYuFenBu(QWidget *parent = nullptr);
};

class THHuiYuanDengJiFenBu : public MemberDistributionWindow
{
    Q_OBJECT

public:
    explicit THHuiYuanDengJiFenBu(QWidget *parent = nullptr);
};

// "会员增长趋势": members registered per day of a range of at most 31 days.
class THHuiYuanZengZhangQuShi : public MemberAnalysisWindow
{
    Q_OBJECT

public:
    explicit THHuiYuanZengZhangQuShi(QWidget *parent = nullptr);

private:
    void analyse();
    void count(QDate start, QDate end);

    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
};
