#pragma once

#include <QByteArray>
#include <QString>

// Stored pictures (employees, members, products) are JPEGs stretched to a
// fixed size at a low quality. The work happens in memory; no temporary files.
// fileName may be a JPEG or any other picture Qt reads (a ".bmp" included).
// Empty when the file cannot be read as a picture.
QByteArray CompressMainFun(const QString &fileName, int quality, int width, int height);
