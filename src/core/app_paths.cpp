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
    if (folderIsWritable(program + "/Data") || folderIsWritable(program))
        return program;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace

namespace AppPaths {

QString programDir()
{
    return QCoreApplication::applicationDirPath();
}

QString dataRoot()
{
    QString &root = overriddenRoot();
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
