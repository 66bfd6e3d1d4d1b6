/*
 * Resolves the data root once and caches it in a function-local static; setDataRoot() replaces
 * that cache, so it takes effect for every later call. The choice runs in order: the
 * QHCLIENT_DATA_DIR environment variable, then the program folder when the program is not packaged
 * and that folder or its Data subfolder is writable, else the user's application-data location.
 */
#include "app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString &overriddenRoot()
{
    static QString root;
    return root;
}

bool folderIsWritable(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

QString chooseDataRoot()
{
    const QString fromEnvironment = qEnvironmentVariable("QHCLIENT_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString program = AppPaths::programDir();
    // Either a writable Data subfolder or a writable program folder keeps the install portable.
    if (!AppPaths::isPackaged() && (folderIsWritable(program + "/Data") || folderIsWritable(program)))
        return program;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace

namespace AppPaths {

QString programDir()
{
    return QCoreApplication::applicationDirPath();
}

// The Debian package puts this file beside the program: its folder is never
// written, even by an administrator whom the folder would let.
bool isPackaged()
{
    return QFileInfo::exists(programDir() + QStringLiteral("/packaged"));
}

QString dataRoot()
{
    QString &root = overriddenRoot();
    // An empty result, such as an empty writable location, is chosen again on the next call.
    if (root.isEmpty())
        root = QDir::cleanPath(chooseDataRoot());
    return root;
}

QString dataFile(const QString &relative)
{
    return QDir(dataRoot()).filePath(relative);
}

void setDataRoot(const QString &folder)
{
    overriddenRoot() = QDir::cleanPath(folder);
}

} // namespace AppPaths
