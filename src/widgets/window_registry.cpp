/*
 * Maps class names to factories in one process-wide table that every area fills and any window
 * reads.
 */
#include "window_registry.h"

#include <QHash>

namespace {

QHash<QString, WindowRegistry::Factory> &factories()
{
    // Built on first use, so it exists whenever the first add runs.
    static QHash<QString, WindowRegistry::Factory> registered;
    return registered;
}

} // namespace

namespace WindowRegistry {

void add(const QString &className, Factory factory)
{
    // A second add under the same name replaces the first.
    factories().insert(className, std::move(factory));
}

bool has(const QString &className)
{
    return factories().contains(className);
}

QStringList names()
{
    QStringList all = factories().keys();
    all.sort();
    return all;
}

QWidget *create(const QString &className, QWidget *parent)
{
    const auto it = factories().constFind(className);
    return it == factories().constEnd() ? nullptr : (*it)(parent);
}

} // namespace WindowRegistry
