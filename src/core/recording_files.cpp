/*
 * Finds the recordings folder from the settings, creating it on every call, and accepts a path
 * only when it is a regular .wav file inside that folder once links are resolved.
 */
#include "recording_files.h"

#include "app_paths.h"
#include "app_settings.h"

#include <QDir>
#include <QFileInfo>

namespace RecordingFiles {

QString folder()
{
    const QString fallback = AppPaths::dataFile(QStringLiteral("青禾软件临时文件夹/录音文件"));
    const QString setting = AppSettings::value(QStringLiteral("CallDesk/RecordingFolder"), fallback).toString();
    // A relative setting is taken below the data root.
    const QString path = QDir::cleanPath(QDir(AppPaths::dataRoot()).absoluteFilePath(setting));
    QDir().mkpath(path);
    return path;
}

bool isOwnRecording(const QString &path)
{
    const QFileInfo file(path);
    if (path.trimmed().isEmpty() || file.isSymLink() || !file.isFile()
        || file.suffix().compare(QLatin1String("wav"), Qt::CaseInsensitive) != 0)
        return false;
    const QString canonicalFolder = QFileInfo(folder()).canonicalFilePath();
    const QString canonicalFile = file.canonicalFilePath();
    // The added slash keeps "/rec2/x.wav" from passing for folder "/rec"; an empty canonical
    // folder rejects every path.
    return !canonicalFolder.isEmpty() && canonicalFile.startsWith(canonicalFolder + QLatin1Char('/'));
}

} // namespace RecordingFiles
