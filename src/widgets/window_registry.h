#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Windows by class name, so that a window can open another one from an area
// it does not link against (the main window's menu, the login's first-start
// record window). Each area registers its windows once at start-up.
namespace WindowRegistry {

using Factory = std::function<QWidget *(QWidget *parent)>;

void add(const QString &className, Factory factory);
bool has(const QString &className);
// Every registered class name, sorted.
QStringList names();
// A new window, or nullptr when no area registered that class.
QWidget *create(const QString &className, QWidget *parent = nullptr);

} // namespace WindowRegistry
