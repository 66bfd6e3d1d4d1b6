#pragma once

#include <QString>

// The ready-made SMS texts: rows of GG_GongGongShuXing_SJB of the SMS kind,
// a tree by their parent IDs. Each write stores its log entry with it.
namespace SmsTemplates {

// The template window's name, under which its changes are logged.
inline const QString WindowName = QStringLiteral("短信模板管理");

struct Template
{
    bool found = false;
    QString id;
    QString parentId;
    QString text;
};

// False when the query failed.
bool read(qint64 id, Template &stored);
// Under the parent; "below" logs it as a lower template.
bool add(qint64 parentId, const QString &text, bool below);
bool change(qint64 id, const QString &text);
bool remove(qint64 id);

} // namespace SmsTemplates
