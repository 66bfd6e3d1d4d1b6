/*
 * Base widget for the chart windows. Subclasses add tool buttons with addButton and gate commands
 * through allowed, which checks the function under the caption. Counts go through startCount: it
 * disables the area and marks the charts busy, and a delayed callback then runs the count,
 * restores both and emits drawn.
 */
#include "analysis_window.h"

#include "chart_panel.h"
#include "messages.h"
#include "shared_routines.h"

#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

AnalysisWindow::AnalysisWindow(const QString &className, const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_permissionName(caption)
{
    setObjectName(className);
    setWindowTitle(caption);
    // Closing deletes the window.
    setAttribute(Qt::WA_DeleteOnClose);
    m_toolBar = new QToolBar;
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_toolBar);
}

QToolButton *AnalysisWindow::addButton(const QString &text, const QString &objectName, std::function<void()> pressed)
{
    auto *button = new QToolButton;
    button->setText(text);
    button->setObjectName(objectName);
    m_toolBar->addWidget(button);
    // An empty function adds a button with no click handler, such as one that only opens a menu.
    if (pressed)
        connect(button, &QToolButton::clicked, this, std::move(pressed));
    return button;
}

bool AnalysisWindow::allowed(const QString &function) const
{
    if (TGGShiWu::SW_GongNengQuanXian(m_permissionName, function))
        return true;
    TGGShiWu::SW_TiShi(QStringLiteral("#002"));
    return false;
}

void AnalysisWindow::startCount(int delayMs, QWidget *area, const QList<ChartPanel *> &charts,
                                std::function<void()> count)
{
    // A start while a count is still waiting is ignored, so the area and busy state are restored
    // only once.
    if (m_counting)
        return;
    m_counting = true;
    area->setEnabled(false);
    for (ChartPanel *chart : charts)
        chart->setBusy(true);
    // The timer is tied to this window, so if the window is deleted first, the count never runs.
    QTimer::singleShot(delayMs, this, [this, area, charts, count = std::move(count)] {
        count();
        for (ChartPanel *chart : charts)
            chart->setBusy(false);
        area->setEnabled(true);
        m_counting = false;
        Q_EMIT drawn();
    });
}

void AnalysisWindow::printChart(ChartPanel *chart, const QString &question) const
{
    // Permission is checked before the question; a refusal of either ends the print, with only
    // allowed showing a notice.
    if (!allowed(QStringLiteral("打印")) || !Messages::ask(question))
        return;
    if (!chart->print())
        TGGShiWu::SW_TiShi(QStringLiteral("#008"));
}

void AnalysisWindow::askToClose()
{
    // The caption is appended to the question, as in the posting dialogs.
    if (Messages::ask(QStringLiteral("是否确定退出") + windowTitle()))
        close();
}
