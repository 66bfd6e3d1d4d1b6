#pragma once

#include <QByteArray>
#include <QString>

// The scrambled form of stored credentials: the low 8 bits of each UTF-16 unit
// XORed with an 8-byte key taken in turn, written as two upper-case hex digits.
// It hides a text from a casual look; it is not encryption.

QString Encrypt(const QString &text, const QByteArray &key);
QString Decrypt(const QString &text, const QByteArray &key);

// With the password key from the settings.
QString Encrypt(const QString &text);
QString Decrypt(const QString &text);
QString Enc(const QString &text);
