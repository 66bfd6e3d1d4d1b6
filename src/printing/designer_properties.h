/*
 * Declares the panel that shows and edits the page, band and element settings of a report
 * template. The panel holds no template of its own. Its owner passes in four callbacks, and each
 * user edit arrives there as a closure to apply to a page, a band or elements. The owner calls
 * showState after a change or a selection change to refill the editors. Editor signals fired
 * during that refill are suppressed.
 */
#pragma once

#include "report_template.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The designer's property panel: the page, the selected band and the selected
// elements. Every edit goes back to the designer as a change of the template.
class DesignerProperties : public QWidget
{
    Q_OBJECT

public:
    using PageEdit = std::function<void(Report::Page &)>;
    using BandEdit = std::function<void(Report::Band &)>;
    using ElementEdit = std::function<void(Report::Element &)>;

    // page, band and elements each receive a closure that changes one field. Applying it, and to
    // which objects, is left to the callback. choosePicture is called when the picture button is
    // clicked.
    struct Handlers
    {
        std::function<void(const PageEdit &)> page;
        std::function<void(const BandEdit &)> band;
        std::function<void(const ElementEdit &)> elements;
        std::function<void()> choosePicture;
    };

    // Handlers is moved in, and every editor's connection calls its callbacks later, so each
    // callback must stay valid for the panel's lifetime.
    DesignerProperties(Handlers handlers, QWidget *parent = nullptr);

    // Shows the values; band and element may be nullptr.
    void showState(const Report::ReportTemplate &report, const Report::Band *band, const Report::Element *element);

private:
    QGroupBox *buildPage();
    QGroupBox *buildBand();
    QGroupBox *buildElement();
    // Creates a millimetre spin box ranging from 0 to the given maximum.
    QDoubleSpinBox *length(double maximum = 2000);
    // Connects the box so that committed values reach apply, except while showState is filling
    // editors.
    void onNumber(QDoubleSpinBox *box, const std::function<void(double)> &apply);
    void onCheck(QCheckBox *box, const std::function<void(bool)> &apply);
    void showPage(const Report::Page &page);
    void showElement(const Report::ReportTemplate &report, const Report::Element &element);
    void setRowVisible(QWidget *field, bool visible);

    Handlers m_handlers;
    bool m_showing = false;   // filling the editors is not an edit
    QGroupBox *m_bandBox = nullptr;
    QGroupBox *m_elementBox = nullptr;
    // Kept so that showElement can hide form rows by their field widget.
    QFormLayout *m_elementForm = nullptr;
    // page
    QComboBox *m_paper = nullptr;
    QDoubleSpinBox *m_pageWidth = nullptr;
    QDoubleSpinBox *m_pageHeight = nullptr;
    QComboBox *m_orientation = nullptr;
    QDoubleSpinBox *m_marginLeft = nullptr;
    QDoubleSpinBox *m_marginTop = nullptr;
    QDoubleSpinBox *m_marginRight = nullptr;
    QDoubleSpinBox *m_marginBottom = nullptr;
    QSpinBox *m_labelColumns = nullptr;
    QSpinBox *m_labelRows = nullptr;
    QDoubleSpinBox *m_labelWidth = nullptr;
    QDoubleSpinBox *m_labelHeight = nullptr;
    QDoubleSpinBox *m_labelGapX = nullptr;
    QDoubleSpinBox *m_labelGapY = nullptr;
    QSpinBox *m_labelCount = nullptr;
    // band
    QLabel *m_bandKind = nullptr;
    QDoubleSpinBox *m_bandHeight = nullptr;
    // element
    QLineEdit *m_name = nullptr;
    QDoubleSpinBox *m_x = nullptr;
    QDoubleSpinBox *m_y = nullptr;
    QDoubleSpinBox *m_width = nullptr;
    QDoubleSpinBox *m_height = nullptr;
    QLineEdit *m_text = nullptr;
    QLineEdit *m_hideWhenEmpty = nullptr;
    QFontComboBox *m_family = nullptr;
    QDoubleSpinBox *m_size = nullptr;
    QCheckBox *m_bold = nullptr;
    QCheckBox *m_italic = nullptr;
    QComboBox *m_horizontal = nullptr;
    QComboBox *m_vertical = nullptr;
    QCheckBox *m_wrap = nullptr;
    QCheckBox *m_grow = nullptr;
    // One checkbox per side, in the order of the sides list in the .cpp.
    QList<QCheckBox *> m_sides;
    QDoubleSpinBox *m_lineWidth = nullptr;
    QCheckBox *m_keepAspect = nullptr;
    QPushButton *m_picture = nullptr;
};
