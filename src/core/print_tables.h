#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// The two print tables of the local print database: the header row a report
// reads as "NeiRong" and the lines it reads as "XiangXi".
namespace PrintTables {

inline const QString HeaderTable = QStringLiteral("数据内容打印临时数据表");
inline const QString LinesTable = QStringLiteral("数据详细打印临时数据表");
inline const QString HeaderSet = QStringLiteral("NeiRong");
inline const QString LinesSet = QStringLiteral("XiangXi");
inline constexpr int ContentCount = 14;

// "内容1" to "内容14".
QString contentField(int number);
QStringList contentFields();
// Every field of the header row, in table order, without the key.
QStringList headerFields();
QStringList lineFields();

} // namespace PrintTables

// What a report prints: the header row and the lines, by field name.
struct PrintData
{
    QHash<QString, QString> header;
    QList<QHash<QString, QString>> lines;

    // Reads both print tables; nothing when a query fails (the reason in error).
    static std::optional<PrintData> load(const QSqlDatabase &db, QString *error = nullptr);
};
