#pragma once

#include <QWidget>

#include <memory>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class ReportPreview;
class ReportRenderer;

// "打印模板管理": the templates by group and window, the selected one shown
// with the last print data, printed, or opened in the designer.
class THDaYinMoBanGuanLi : public QWidget
{
    Q_OBJECT

public:
    explicit THDaYinMoBanGuanLi(QWidget *parent = nullptr);

    // The template of the selected node, when one was loaded.
    QString loadedTemplate() const { return m_loaded; }

private:
    void fillTree();
    void TreeView1Change(QTreeWidgetItem *item);
    // Loads and previews the template, or says why it cannot.
    void showTemplate(const QString &name);
    void DaYinClick();
    void SheJiClick();
    void GuanBiClick();

    QTreeWidget *m_tree;
    QPushButton *m_print;
    QPushButton *m_design;
    QPushButton *m_close;
    ReportPreview *m_preview;
    std::shared_ptr<const ReportRenderer> m_renderer;
    QString m_loaded;
};
