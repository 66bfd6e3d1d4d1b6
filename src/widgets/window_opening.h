#pragma once

#include <QMap>
#include <QString>
#include <QVariantMap>

class QWidget;

// What an opener sets on a window before showing it.
struct WindowFields
{
    // Fields such as Var_GongNeng or LeiBieID, set as Qt properties: a window
    // declares them with Q_PROPERTY (or reads the dynamic property) and reads
    // them when it is shown.
    QVariantMap properties;
    // Texts of named line edits or memos, such as {"Edit1", employee ID}.
    QMap<QString, QString> edits;
    // The window's caption, when not empty.
    QString caption;
};

// Windows opened by class name through the window registry.
namespace WindowOpening {

// A new window with its fields set; "#010" and nullptr when no area
// registered the class.
QWidget *create(const QString &className, const WindowFields &fields, QWidget *parent);
// Shows the window modally and destroys it afterwards; false when it could
// not be created.
bool showModal(const QString &className, const WindowFields &fields = {}, QWidget *parent = nullptr);
// Shows an existing window modally and destroys it afterwards.
void showModal(QWidget *window);

} // namespace WindowOpening
