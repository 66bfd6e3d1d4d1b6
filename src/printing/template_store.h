#pragma once

#include "report_template.h"

#include <QString>
#include <QStringList>

#include <optional>

// The writable template folder DaYinMoBan/客户模板库 below the data root. A
// template name is a plain file name: a name that would reach outside the
// folder is refused. Shipped templates are copied in on first use; a copy the
// shop never changed follows the shipped layout when a new version changes it.
namespace TemplateStore {

inline const QString Extension = QStringLiteral("qhr");
inline const QString MissingText = QStringLiteral("找不到打印模板");

QString folder();
bool isValidName(const QString &name);
// The template's file in the folder; nothing for a name that is not valid.
std::optional<QString> fileFor(const QString &name);
QStringList shippedNames();
// The name of a roll template's layout for 58 mm paper ("产品销售单-58").
QString narrowTwin(const QString &name);
// Copies the shipped template of that name when the folder has none, or only
// an unchanged copy of an earlier shipped version.
void installShipped(const QString &name);

struct Loaded
{
    enum class Status { Ok, Missing, Invalid };
    Status status = Status::Missing;
    Report::ReportTemplate report;
    QString error;   // for the user: what is wrong with the file

    bool ok() const { return status == Status::Ok; }
};

Loaded load(const QString &name);
// Writes the template in one step (a crash leaves the old file intact).
bool save(const QString &name, const Report::ReportTemplate &report, QString *error = nullptr);

} // namespace TemplateStore
