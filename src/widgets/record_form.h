#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QWidget;

// The pieces the record windows lay their forms out with.
namespace RecordForm {

// Lays labelled fields out two to a row from the grid's top; returns the
// first row left free.
int addPairs(QGridLayout *grid, const QList<QPair<QWidget *, QWidget *>> &pairs);
int addPairs(QGridLayout *grid, const QList<QPair<QString, QWidget *>> &pairs);
// A button that Enter in the form never presses.
QPushButton *button(const QString &text, const QString &name);
// The box with a narrow "…" button beside it that opens a picker.
QWidget *pickerRow(QWidget *box, QPushButton *button);
QPushButton *pickerButton(const QString &name, int width);
// "Continue adding" on the left, save and close on the right.
QHBoxLayout *buttonRow(QCheckBox *continuous, QPushButton *save, QPushButton *close);
QCheckBox *continuousBox();

} // namespace RecordForm
