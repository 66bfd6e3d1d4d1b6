/*
 * Shows a report through QPrintPreviewWidget, with a tool bar for printing, PDF export, zoom and
 * paging. The preview owns its QPrinter; setRenderer gives it the template's page layout and asks
 * for a new preview, and the widget answers with paintRequested, which paint() passes to the
 * renderer. Until a renderer is set, a grey label takes the place of the preview and every tool
 * bar action is disabled. Print and export go through PrintOutput, and only a failed outcome is
 * shown to the user.
 */
#include "report_preview.h"

#include "messages.h"
#include "print_output.h"
#include "report_renderer.h"

#include <QAction>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr double ZoomStep = 1.25;

// A cancelled or successful outcome passes silently; only Failed shows its error text in a
// warning.
void reportFailure(const PrintOutput::Result &result)
{
    if (result.outcome == PrintOutput::Outcome::Failed)
        Messages::warning(result.error, QStringLiteral("提示"));
}

} // namespace

ReportPreview::ReportPreview(QWidget *parent)
    : QWidget(parent)
    , m_printer(QPrinter::HighResolution)
    , m_toolBar(new QToolBar(this))
    , m_pages(new QStackedWidget(this))
    , m_view(new QPrintPreviewWidget(&m_printer, this))
    , m_empty(new QLabel(QStringLiteral("没有可预览的打印模板"), this))
    , m_pageLabel(new QLabel(this))
{
    m_view->setObjectName(QStringLiteral("YuLanYeMian"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->setIconSize(QSize(16, 16));
    // Every call below leaves needsReport at its default, so each action joins m_reportActions and
    // is enabled or disabled with the renderer.
    const auto add = [this](QStyle::StandardPixmap icon, const QString &text, auto slot, bool needsReport = true) {
        QAction *action = m_toolBar->addAction(style()->standardIcon(icon), text);
        connect(action, &QAction::triggered, this, slot);
        if (needsReport)
            m_reportActions << action;
        return action;
    };
    add(QStyle::SP_DialogOkButton, QStringLiteral("打印"), [this] { print(false); });
    add(QStyle::SP_ComputerIcon, QStringLiteral("选择打印机"), [this] { print(true); });
    add(QStyle::SP_DialogSaveButton, QStringLiteral("导出PDF"), [this] { exportPdf(); });
    m_toolBar->addSeparator();
    add(QStyle::SP_ArrowUp, QStringLiteral("放大"), [this] { m_view->zoomIn(ZoomStep); });
    add(QStyle::SP_ArrowDown, QStringLiteral("缩小"), [this] { m_view->zoomOut(ZoomStep); });
    add(QStyle::SP_TitleBarMaxButton, QStringLiteral("适合宽度"), [this] { m_view->fitToWidth(); });
    add(QStyle::SP_TitleBarNormalButton, QStringLiteral("整页"), [this] { m_view->fitInView(); });
    m_toolBar->addSeparator();
    add(QStyle::SP_MediaSkipBackward, QStringLiteral("首页"), [this] { m_view->setCurrentPage(1); });
    add(QStyle::SP_MediaSeekBackward, QStringLiteral("上一页"),
        [this] { m_view->setCurrentPage(m_view->currentPage() - 1); });
    add(QStyle::SP_MediaSeekForward, QStringLiteral("下一页"),
        [this] { m_view->setCurrentPage(m_view->currentPage() + 1); });
    add(QStyle::SP_MediaSkipForward, QStringLiteral("尾页"), [this] { m_view->setCurrentPage(m_view->pageCount()); });
    m_toolBar->addSeparator();
    m_toolBar->addWidget(m_pageLabel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color: #707070; background: #e8e8e8;"));
    m_pages->addWidget(m_empty);
    m_pages->addWidget(m_view);
    layout->addWidget(m_pages, 1);

    // The preview widget asks for its pages through this signal each time updatePreview runs, so
    // the report is painted again into the preview's printer.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &ReportPreview::paint);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updatePageLabel);
    // Starts in the empty state: the label is shown and every action is disabled until a report
    // arrives.
    setRenderer(nullptr);
}

void ReportPreview::setRenderer(std::shared_ptr<const ReportRenderer> renderer)
{
    m_renderer = std::move(renderer);
    for (QAction *action : std::as_const(m_reportActions))
        action->setEnabled(m_renderer != nullptr);
    // The printer must have the template's paper and orientation before updatePreview, or the
    // pages are laid out on the printer's default paper.
    if (m_renderer)
        m_printer.setPageLayout(m_renderer->pageLayout());
    m_pages->setCurrentWidget(m_renderer ? static_cast<QWidget *>(m_view) : m_empty);
    m_view->updatePreview();
    // A roll fitted to the width would show a few lines in giant type.
    if (m_renderer && m_renderer->pageSize().width() < 100)
        m_view->setZoomFactor(1.0);
    else
        m_view->fitToWidth();
    updatePageLabel();
}

int ReportPreview::pageCount() const
{
    // Without a renderer the empty label is shown, and whatever the hidden widget still holds does
    // not count.
    return m_renderer ? m_view->pageCount() : 0;
}

void ReportPreview::paint(QPrinter *printer)
{
    if (m_renderer)
        m_renderer->render(*printer);
}

void ReportPreview::updatePageLabel()
{
    // An empty preview clears the label instead of reporting zero pages.
    const int pages = m_renderer ? m_view->pageCount() : 0;
    m_pageLabel->setText(pages > 0 ? QStringLiteral("  第 %1 页，共 %2 页").arg(m_view->currentPage()).arg(pages)
                                   : QString());
}

void ReportPreview::print(bool withDialog)
{
    if (!m_renderer)
        return;
    reportFailure(withDialog ? PrintOutput::printWithDialog(*m_renderer, this)
                             : PrintOutput::printDirect(*m_renderer, this));
}

void ReportPreview::exportPdf()
{
    if (m_renderer)
        reportFailure(PrintOutput::exportPdf(*m_renderer, this));
}

// Builds the preview before handing it the renderer so the zoom chosen in setRenderer applies to a
// laid-out widget.
ReportPreviewDialog::ReportPreviewDialog(std::shared_ptr<const ReportRenderer> renderer, const QString &title,
                                         QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("YuLan"));
    setWindowTitle(QStringLiteral("预览 - ") + title);
    auto *preview = new ReportPreview(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(preview);
    resize(900, 760);
    preview->setRenderer(std::move(renderer));
}
