#pragma once

#include <QString>

// The pinyin short code of a name: each Chinese character of the first
// GB2312 level becomes the initial of its reading, single-byte characters
// stay as they are, and any other character is kept unchanged.
QString HZtoPY(const QString &name);
