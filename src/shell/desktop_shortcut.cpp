/*
 * Writes launchers for the running executable into the desktop folder, and also into the
 * applications menu folder unless AppPaths::isPackaged holds. create turns the title into one file
 * name with safeFileName and creates each folder returned by folders. It then hands each folder to
 * the platform's writeShortcut: outside Windows that writes a UTF-8 desktop entry through
 * QSaveFile, and on Windows it makes a .lnk with QFile::link. A folder that is empty or cannot be
 * created is skipped, and failed writes are silent.
 */
#include "desktop_shortcut.h"

#include "app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

#ifndef Q_OS_WIN
// A value of a desktop entry: backslashes and line breaks escaped.
QString entryValue(const QString &text)
{
    // Backslashes are doubled before line breaks become "\n"; the other order would double the
    // backslash of every "\n" as well.
    QString value = text;
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return value;
}

// The program as the one quoted argument of an Exec line.
QString execValue(const QString &program)
{
    QString quoted;
    for (const QChar c : program) {
        // Inside the Exec quotes these four characters need a backslash, and entryValue then
        // doubles each backslash for the entry layer: a$b becomes "a\$b", then "a\\$b" in the
        // file.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return entryValue(QLatin1Char('"') + quoted + QLatin1Char('"'));
}

QByteArray desktopEntry(const QString &title, const QString &description)
{
    const QString program = QCoreApplication::applicationFilePath();
    const QStringList lines{
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Name=") + entryValue(title),
        QStringLiteral("Comment=") + entryValue(description),
        QStringLiteral("Exec=") + execValue(program),
        QStringLiteral("Path=") + entryValue(AppPaths::programDir()),
        QStringLiteral("Terminal=false"),
        QStringLiteral("Categories=Office;"),
    };
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

void writeShortcut(const QString &folder, const QString &name, const QString &title, const QString &description)
{
    // QSaveFile replaces an existing file only on commit, so an old shortcut of the same name is
    // never left half written.
    QSaveFile file(QDir(folder).filePath(name + QStringLiteral(".desktop")));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(desktopEntry(title, description));
    // Permissions are set only after a successful commit: owner read, write and execute, group and
    // others read.
    if (file.commit())
        QFile::setPermissions(file.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                   | QFile::ReadGroup | QFile::ReadOther);
}
#else
void writeShortcut(const QString &folder, const QString &name, const QString &, const QString &)
{
    const QString link = QDir(folder).filePath(name + QStringLiteral(".lnk"));
    // QFile::link does not overwrite an existing file, so an old shortcut of the same name is
    // removed first.
    QFile::remove(link);
    QFile::link(QCoreApplication::applicationFilePath(), link);
}
#endif

} // namespace

namespace DesktopShortcut {

QString safeFileName(const QString &title)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString name;
    for (const QChar c : title.trimmed())
        name += c.category() == QChar::Other_Control || forbidden.contains(c) ? QLatin1Char('_') : c;
    // Leading dots are dropped, so "..x" gives "x"; a title of only dots or spaces falls back to
    // "QHClient".
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("QHClient") : name;
}

QStringList folders()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The package's own entry is in the menu already; a second would show the program twice.
    if (AppPaths::isPackaged())
        return {desktop};
    return {desktop, QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation)};
}

void create(const QString &title, const QString &description)
{
    const QString name = safeFileName(title);
    for (const QString &folder : folders()) {
        // mkpath also succeeds when the folder already exists; an empty location from
        // QStandardPaths is skipped.
        if (folder.isEmpty() || !QDir().mkpath(folder))
            continue;
        writeShortcut(folder, name, title, description);
    }
}

} // namespace DesktopShortcut
