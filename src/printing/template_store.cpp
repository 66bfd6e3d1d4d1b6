/*
 * Keeps templates in the writable folder, refuses names that are not plain file names, and copies
 * shipped templates from the resources into that folder. load first calls installShipped, so a
 * shipped copy arrives on first use. It replaces an existing copy only while that copy parses
 * equal to one of the earlier shipped layouts. load then parses the file into a Loaded whose
 * status separates a missing file from an unreadable one. save writes through QSaveFile, so the
 * old file stays until the new one is committed.
 */
#include "template_store.h"

#include "app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace TemplateStore {

namespace {

const QString ShippedFolder = QStringLiteral(":/templates");
// Every layout shipped before, as <name>/<n>.qhr.
const QString EarlierFolder = QStringLiteral(":/templates-earlier");
constexpr int MaxNameLength = 100;

QString shippedFile(const QString &name)
{
    // A Qt resource path, for example ":/templates/收支单.qhr".
    return ShippedFolder + QLatin1Char('/') + name + QLatin1Char('.') + Extension;
}

std::optional<Report::ReportTemplate> read(const QString &file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return std::nullopt;
    // No parse reason is asked for here, so any failure reads as nullopt.
    return Report::fromXml(input.readAll(), nullptr);
}

// A copy the shop never changed (saving it unchanged in the designer counts as
// unchanged) holds one of the layouts shipped before.
bool isEarlierShipped(const QString &name, const QString &file)
{
    // A copy that cannot be read, or a name with no earlier layouts, gives false, so such a file
    // is never overwritten. The comparison is between parsed templates, not file bytes.
    const std::optional<Report::ReportTemplate> installed = read(file);
    if (!installed)
        return false;
    const QFileInfoList versions = QDir(EarlierFolder + QLatin1Char('/') + name)
                                       .entryInfoList({QStringLiteral("*.") + Extension}, QDir::Files);
    return std::any_of(versions.begin(), versions.end(),
                       [&installed](const QFileInfo &version) { return read(version.filePath()) == installed; });
}

bool hasForbiddenCharacter(const QString &name)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    return std::any_of(name.begin(), name.end(), [](QChar c) {
        // Control characters and every character in forbidden are refused anywhere in the name.
        return c.category() == QChar::Other_Control || forbidden.contains(c);
    });
}

// A link in the folder could point anywhere; only plain files are templates.
bool staysInside(const QString &file)
{
    const QFileInfo info(file);
    if (info.isSymLink())
        return false;
    const QString base = QDir(folder()).canonicalPath();
    const QString parent = info.absoluteDir().canonicalPath();
    // The file's own directory must be the folder itself, not a directory below or beside it.
    return base.isEmpty() || parent == base;
}

} // namespace

QString folder()
{
    return AppPaths::dataFile(QStringLiteral("DaYinMoBan/客户模板库"));
}

bool isValidName(const QString &name)
{
    // For example, " 收支单" fails the trimmed check, ".收支单" fails the leading-dot check and a
    // 101-character name fails the length check.
    return !name.isEmpty() && name.size() <= MaxNameLength && name == name.trimmed()
           && !name.startsWith(QLatin1Char('.')) && !hasForbiddenCharacter(name);
}

std::optional<QString> fileFor(const QString &name)
{
    if (!isValidName(name))
        return std::nullopt;
    const QString file = QDir(folder()).filePath(name + QLatin1Char('.') + Extension);
    if (!staysInside(file))
        return std::nullopt;
    return file;
}

QStringList shippedNames()
{
    QStringList names;
    const QFileInfoList files = QDir(ShippedFolder).entryInfoList({QStringLiteral("*.") + Extension}, QDir::Files,
                                                                  QDir::Name);
    // completeBaseName drops only the last suffix, so "收支单-58.qhr" is listed as "收支单-58".
    for (const QFileInfo &file : files)
        names << file.completeBaseName();
    return names;
}

QString narrowTwin(const QString &name)
{
    return name.trimmed() + QStringLiteral("-58");
}

void installShipped(const QString &name)
{
    const std::optional<QString> file = fileFor(name);
    QFile shipped(shippedFile(name));
    // Nothing is copied for an invalid name, a name with no shipped file, or an existing copy that
    // is not an unchanged earlier layout.
    if (!file || !shipped.exists() || (QFileInfo::exists(*file) && !isEarlierShipped(name, *file)))
        return;
    QDir().mkpath(folder());
    QSaveFile output(*file);
    if (!shipped.open(QIODevice::ReadOnly) || !output.open(QIODevice::WriteOnly))
        return;
    // Without commit, QSaveFile discards what was written and the target stays as it was.
    if (output.write(shipped.readAll()) >= 0)
        output.commit();
}

Loaded load(const QString &name)
{
    Loaded loaded;
    const QString trimmed = name.trimmed();
    installShipped(trimmed);
    const std::optional<QString> file = fileFor(trimmed);
    QFile input(file.value_or(QString()));
    // An invalid name and an unopenable file both keep the default Missing status.
    if (!file || !input.open(QIODevice::ReadOnly)) {
        loaded.error = MissingText;
        return loaded;
    }
    QString reason;
    const std::optional<Report::ReportTemplate> report = Report::fromXml(input.readAll(), &reason);
    if (!report) {
        loaded.status = Loaded::Status::Invalid;
        loaded.error = QStringLiteral("打印模板“%1”无法读取：%2").arg(trimmed, reason);
        return loaded;
    }
    loaded.status = Loaded::Status::Ok;
    loaded.report = *report;
    return loaded;
}

bool save(const QString &name, const Report::ReportTemplate &report, QString *error)
{
    // The folder is created before fileFor so that staysInside can resolve its canonical path.
    QDir().mkpath(folder());
    const std::optional<QString> file = fileFor(name.trimmed());
    if (!file) {
        if (error)
            *error = QStringLiteral("模板名称“%1”无效").arg(name);
        return false;
    }
    QSaveFile output(*file);
    // The chain stops at the first failing step, and errorString then reports that step.
    if (output.open(QIODevice::WriteOnly) && output.write(Report::toXml(report)) >= 0 && output.commit())
        return true;
    if (error)
        *error = output.errorString();
    return false;
}

} // namespace TemplateStore
