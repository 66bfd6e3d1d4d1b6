#pragma once

#include "report_template.h"

#include <QDialog>
#include <QImage>
#include <QUndoStack>

#include <functional>

class DesignerProperties;
class ElementItem;
class QGraphicsScene;
class QGraphicsView;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

// The template designer "打印模板设计": the bands and elements of one template
// drawn as they print; elements are selected, moved and resized with the
// mouse or the arrow keys (Shift: size, Ctrl: fine steps), added and deleted,
// and edited in the property panel. Every change can be undone. Saving writes
// the template back into the template folder under its own name.
class THDaYinMoBanSheJi : public QDialog
{
    Q_OBJECT

public:
    explicit THDaYinMoBanSheJi(const QString &templateName, QWidget *parent = nullptr);
    ~THDaYinMoBanSheJi() override;

    bool isLoaded() const { return m_loaded; }
    const Report::ReportTemplate &report() const { return m_report; }
    bool isModified() const { return !m_undo.isClean(); }
    QGraphicsView *view() const { return m_view; }
    QUndoStack *undoStack() { return &m_undo; }

    bool save();
    // One undoable step; nothing happens when the edit changes nothing.
    void change(const std::function<void(Report::ReportTemplate &)> &edit, const QString &description);
    void moveSelection(QPointF delta);
    void resizeSelection(QSizeF delta);
    void addElement(Report::ElementKind kind, const QString &text = {}, const QString &name = {});
    void deleteSelection();
    // Adds a field to the selected text, or as a new text when none is selected.
    void insertField(const QString &token);

    // Closing with unsaved changes asks whether to save them.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    using Key = std::pair<int, int>;   // band and element index

    void buildToolBar(class QToolBar *toolBar);
    QTreeWidget *buildFieldPicker();
    QMenu *buildBandMenu();
    void applyState(const Report::ReportTemplate &state);
    void rebuildScene();
    void selectionChanged();
    void commitItemGeometry();
    void editSelected(const std::function<void(Report::Element &)> &edit);
    void choosePicture();
    void addPicture();
    // The chosen picture as PNG bytes; empty when cancelled or unreadable.
    QByteArray askForPicture();
    void toggleBand(Report::BandKind kind, bool present);
    void showPreview();
    void zoom(double factor);
    void updateTitle();
    int targetBand() const;
    QList<ElementItem *> selectedItems() const;

    QString m_name;
    Report::ReportTemplate m_report;
    bool m_loaded = false;
    QUndoStack m_undo;
    QGraphicsScene *m_scene;
    QGraphicsView *m_view;
    DesignerProperties *m_properties;
    QImage m_sampleCode;
    QList<Key> m_selection;
    int m_currentBand = -1;
    bool m_rebuilding = false;
    bool m_shown = false;
};
