#pragma once

#include <QString>

// Where the program keeps its files. The program folder holds what ships with
// it; the data root holds what the program writes (Data/, templates, INI files).
// A portable install writes beside itself; an installed one (the Debian
// package, or any whose folder is not writable) uses the user's
// application-data folder.
namespace AppPaths {

QString programDir();
// Installed from the Debian package, which brings its own menu entry.
bool isPackaged();
QString dataRoot();
// A path below the data root, e.g. dataFile("Data/Bdata.db").
QString dataFile(const QString &relative);
// Overrides the data root (tests, or the QHCLIENT_DATA_DIR environment variable).
void setDataRoot(const QString &folder);

} // namespace AppPaths
