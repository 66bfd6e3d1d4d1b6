#pragma once

#include "simulated_phone_box.h"

#include <QDir>

// A shipped script by its file name ("answered.txt"), or a script's own text.
inline SimulatorScript script(const QString &source)
{
    if (source.endsWith(QLatin1String(".txt")))
        return *SimulatorScript::load(QDir(QStringLiteral(QH_SIMULATOR_SCRIPTS)).filePath(source));
    return *SimulatorScript::parse(source);
}
