#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Everything that can be granted: menu groups, their windows, and the
// functions inside some windows, in the order the permission tree shows them.
struct PermissionWindow
{
    QString name;
    QStringList functions;
};

struct PermissionGroup
{
    QString name;
    QList<PermissionWindow> windows;
};

const QList<PermissionGroup> &permissionTree();
