#pragma once

#include "money.h"

// 12.50_yuan in tests: an exact amount written as it would be typed.
inline Money operator""_yuan(const char *text)
{
    return Money::parse(QString::fromLatin1(text)).value();
}
