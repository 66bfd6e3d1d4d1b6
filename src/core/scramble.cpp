/*
 * Turns text into upper-case hex and back by XORing each character's low byte with the key byte at
 * its position modulo the key length. For example, "A" (0x41) with key byte 0x01 becomes "40". The
 * one-argument forms and Enc use the password key from the settings.
 */
#include "scramble.h"

#include "app_settings.h"

QString Encrypt(const QString &text, const QByteArray &key)
{
    QString result;
    result.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto low = static_cast<quint8>(text.at(i).unicode() & 0xFF);
        const auto mixed = static_cast<quint8>(low ^ static_cast<quint8>(key.at(i % key.size())));
        result += QStringLiteral("%1").arg(mixed, 2, 16, QLatin1Char('0')).toUpper();
    }
    return result;
}

QString Decrypt(const QString &text, const QByteArray &key)
{
    QString result;
    const qsizetype pairs = text.size() / 2;
    result.reserve(pairs);
    for (qsizetype i = 0; i < pairs; ++i) {
        bool ok = false;
        // Decrypt reads fixed two-digit pairs, so an odd trailing digit is dropped.
        const uint value = text.mid(i * 2, 2).toUInt(&ok, 16);
        const auto plain = static_cast<quint8>(value ^ static_cast<quint8>(key.at(i % key.size())));
        result += QChar(plain);
    }
    return result;
}

QString Encrypt(const QString &text)
{
    return Encrypt(text, AppSettings::passwordKey());
}

QString Decrypt(const QString &text)
{
    return Decrypt(text, AppSettings::passwordKey());
}

QString Enc(const QString &text)
{
    return Encrypt(text);
}
