#pragma once

#include <QDialog>
#include <QPrinter>
#include <QWidget>

#include <memory>

class QLabel;
class QStackedWidget;
class QPrintPreviewWidget;
class QToolBar;
class ReportRenderer;

// The preview of a report with its tool bar: print, print with a printer
// choice, PDF export, zoom and page navigation. Used embedded in the template
// manager and inside the print window's preview dialog.
class ReportPreview : public QWidget
{
    Q_OBJECT

public:
    explicit ReportPreview(QWidget *parent = nullptr);

    // nullptr shows an empty preview.
    void setRenderer(std::shared_ptr<const ReportRenderer> renderer);
    const ReportRenderer *renderer() const { return m_renderer.get(); }
    // The pages of the report shown; 0 when none is.
    int pageCount() const;

private:
    void paint(QPrinter *printer);
    void updatePageLabel();
    void print(bool withDialog);
    void exportPdf();

    std::shared_ptr<const ReportRenderer> m_renderer;
    QPrinter m_printer;
    QToolBar *m_toolBar;
    QStackedWidget *m_pages;
    QPrintPreviewWidget *m_view;
    QLabel *m_empty;
    QLabel *m_pageLabel;
    QList<QAction *> m_reportActions;
};

// The print window's preview: the report alone in a modal window.
class ReportPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    ReportPreviewDialog(std::shared_ptr<const ReportRenderer> renderer, const QString &title,
                        QWidget *parent = nullptr);
};
