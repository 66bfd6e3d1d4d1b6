#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// How a target column gets its value.
enum class ImportSource { Category, Sheet, InitialPassword, Time, Date };
// How a sheet value is written: trimmed text, "%10.2f" or "%10.0f".
enum class ImportFormat { Text, Money, Whole };

struct ImportTarget
{
    QString column;
    ImportSource source = ImportSource::Sheet;
    int sheetColumn = -1;   // index into the staged values
    ImportFormat format = ImportFormat::Text;
};

// What differs between the four import windows.
struct ImportKind
{
    QString className;
    QString windowName;         // caption, page and permission name
    QString treeKind;           // LB_LeiBieID of the category tree; empty: no tree
    QString treeTab;
    QString emptyTreeText;
    QString noCategoryText;
    QStringList sheetColumns;   // staged as NeiRong1, NeiRong2, ... in this order
    QStringList captions;       // list captions of the staged columns
    QString table;
    QString keyColumn;          // the duplicate check; fed by the first sheet column
    QList<ImportTarget> targets;
    QString confirmation;
    QString readFailure;
    QString readFailureTitle;
    QString statusPrefix;
    QString logCategory;
    QString logSituation;

    bool hasTree() const { return !treeKind.isEmpty(); }
};

namespace ImportKinds {

const ImportKind &products();
const ImportKind &partners();
const ImportKind &members();
const ImportKind &employees();
const QList<const ImportKind *> &all();

} // namespace ImportKinds
