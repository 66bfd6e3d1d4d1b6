#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class ChartPanel;
class QToolBar;
class QToolButton;

// What the analysis chart windows share: the tool bar, the permission check
// under the window's own name, the busy charts while a count waits for its
// timer, the chart print after a question and "退出".
class AnalysisWindow : public QWidget
{
    Q_OBJECT

public:
    QString permissionName() const { return m_permissionName; }

Q_SIGNALS:
    // A count has ended and its charts are drawn (or left empty after a failure).
    void drawn();

protected:
    AnalysisWindow(const QString &className, const QString &caption, QWidget *parent);

    QToolBar *toolBar() const { return m_toolBar; }
    QToolButton *addButton(const QString &text, const QString &objectName, std::function<void()> pressed);
    // The function granted under the window's name, or "#002".
    bool allowed(const QString &function) const;
    // Covers the charts and disables the area, then counts after the delay.
    void startCount(int delayMs, QWidget *area, const QList<ChartPanel *> &charts, std::function<void()> count);
    void printChart(ChartPanel *chart, const QString &question) const;
    void askToClose();

private:
    QString m_permissionName;
    QToolBar *m_toolBar = nullptr;
    bool m_counting = false;
};
