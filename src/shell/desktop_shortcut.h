#pragma once

#include <QString>

// Shortcuts to the running program on the user's desktop and in the
// applications menu, named after the system title: ".desktop" files on
// Linux, ".lnk" files on Windows. An existing shortcut of the same name is
// replaced.
namespace DesktopShortcut {

// The title as a file name: characters that no file system accepts become "_".
QString safeFileName(const QString &title);
// The folders the shortcuts go to: the desktop and the applications menu
// (the desktop alone when the package brought its menu entry).
QStringList folders();
void create(const QString &title, const QString &description);

} // namespace DesktopShortcut
