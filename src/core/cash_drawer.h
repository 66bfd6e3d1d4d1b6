#pragma once

#include "app_settings.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <optional>
#include <utility>

// The cash drawer behind the receipt printer. Every opening is logged in
// XSYW_QianXiangJiLu_SJB before its pulse is queued, and the pulse's outcome
// becomes the row's result. Postings never touch the drawer: the windows open
// it after a cash posting committed.
namespace CashDrawer {

enum class Way { Automatic, Manual };

struct Opening
{
    QString operatorId;
    QString till;
    Way way = Way::Automatic;
    QString reason;   // "现金销售", or what the cashier typed
    QString number;   // the document's number; empty for an opening by hand
};

// An automatic opening at this till after a committed cash posting.
Opening afterPosting(const QString &operatorId, const QString &reason, const QString &number);

inline const QString Waiting = QStringLiteral("待发送");
inline const QString Sent = QStringLiteral("已发送");
inline const QString FailedPrefix = QStringLiteral("发送失败：");
inline const QString Automatic = QStringLiteral("自动");
inline const QString Manual = QStringLiteral("手动");

// A drawer is set up on this workstation.
bool isSet();

struct Opened
{
    bool pulsed = false;
    QString logFailure;   // why the row could not be written; empty when it was
};

// Writes the row in a posting of its own, then queues the pulse. When the row
// cannot be written, an automatic opening pulses all the same (the cash of a
// committed posting has to go in) and says so in the till's notice; an opening
// by hand does not pulse. Nothing when no drawer is set up. The devices are
// the saved ones, or those of the settings page trying the drawer.
Opened open(const QSqlDatabase &db, const Opening &opening, const TillDevices &devices = TillDevices::load());

// The openings under a condition on the log's columns, and of them those
// without a document.
struct Counts
{
    qint64 all = 0;
    qint64 withoutDocument = 0;
};
std::optional<Counts> count(const QSqlDatabase &db, const QString &condition, const QVariantList &values);
// The condition of openings without a document.
QString withoutDocumentCondition();
// The employees who opened this drawer or another, by number, with their names.
std::optional<QList<std::pair<QString, QString>>> openers(const QSqlDatabase &db);

} // namespace CashDrawer
