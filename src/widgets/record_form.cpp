/*
 * Builds the pieces record windows share: label–field grids, buttons that Enter does not press, a
 * box with its picker button, and the bottom row of the continuous-adding box, save and close.
 */
#include "record_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace RecordForm {

// Pair i goes to row i/2, columns 0–1 or 2–3: three pairs fill row 0 and the left half of row 1,
// and (3+1)/2 returns 2; no pairs returns 0.
int addPairs(QGridLayout *grid, const QList<QPair<QWidget *, QWidget *>> &pairs)
{
    for (int i = 0; i < pairs.size(); ++i) {
        grid->addWidget(pairs.at(i).first, i / 2, (i % 2) * 2, Qt::AlignRight);
        grid->addWidget(pairs.at(i).second, i / 2, (i % 2) * 2 + 1);
    }
    return int(pairs.size() + 1) / 2;
}

int addPairs(QGridLayout *grid, const QList<QPair<QString, QWidget *>> &pairs)
{
    QList<QPair<QWidget *, QWidget *>> labelled;
    for (const auto &[caption, field] : pairs)
        labelled.append({new QLabel(caption), field});
    return addPairs(grid, labelled);
}

QPushButton *button(const QString &text, const QString &name)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    // Without this, a focused button in a QDialog becomes its default and Enter would press it.
    button->setAutoDefault(false);
    return button;
}

QPushButton *pickerButton(const QString &name, int width)
{
    QPushButton *open = button(QStringLiteral("…"), name);
    open->setFixedWidth(width);
    return open;
}

QWidget *pickerRow(QWidget *box, QPushButton *button)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the box all the spare width while the button keeps its fixed width.
    layout->addWidget(box, 1);
    layout->addWidget(button);
    return row;
}

QCheckBox *continuousBox()
{
    auto *box = new QCheckBox(QStringLiteral("连续添加"));
    box->setObjectName(QStringLiteral("CheckBox1"));
    return box;
}

QHBoxLayout *buttonRow(QCheckBox *continuous, QPushButton *save, QPushButton *close)
{
    auto *row = new QHBoxLayout;
    row->addWidget(continuous);
    row->addStretch();
    row->addWidget(save);
    row->addWidget(close);
    return row;
}

} // namespace RecordForm
