/*
 * Converts the box's fixed 620-byte event records to and from PhoneEvent and hands decoded events
 * to the UI thread. Only channel, kind, result and text are read or written; encoding leaves the
 * other header values zero.
 */
#include "phone_box.h"

#include <QMetaObject>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace EventRecord {

QByteArray encode(const PhoneEvent &event, const QByteArray &text)
{
    QByteArray record(Size, '\0');
    char *data = record.data();
    qToLittleEndian<quint16>(quint16(event.channel), data + 2);
    qToLittleEndian<qint32>(event.kind, data + 4);
    qToLittleEndian<qint32>(event.result, data + 12);
    // Text over 600 bytes is cut. Shorter text leaves the rest zero, which decode takes as its
    // end.
    std::memcpy(data + HeaderSize, text.constData(), std::min<qsizetype>(text.size(), TextSize));
    return record;
}

PhoneEvent decode(const char *data, qsizetype size)
{
    PhoneEvent event;
    // Fewer than 20 bytes give a default event with channel 0 and kind 0.
    if (size < HeaderSize)
        return event;
    event.channel = qFromLittleEndian<quint16>(data + 2);
    event.kind = qFromLittleEndian<qint32>(data + 4);
    event.result = qFromLittleEndian<qint32>(data + 12);
    const char *text = data + HeaderSize;
    const qsizetype available = std::min<qsizetype>(size - HeaderSize, TextSize);
    const char *end = static_cast<const char *>(std::memchr(text, '\0', size_t(available)));
    event.text = QString::fromLocal8Bit(text, end ? end - text : available);
    return event;
}

} // namespace EventRecord

void PhoneBox::deliver(const QByteArray &record)
{
    const PhoneEvent decoded = EventRecord::decode(record.constData(), record.size());
    // The decoded event is copied into the lambda, so the record's buffer may be gone before the
    // queued emit runs.
    QMetaObject::invokeMethod(this, [this, decoded] { Q_EMIT event(decoded); }, Qt::QueuedConnection);
}
