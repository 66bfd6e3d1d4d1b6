/*
 * Parses a WAV file read whole into memory by walking its RIFF chunks after the 12-byte header. A
 * fmt chunk fills the format fields, and the first data chunk decides validity and duration and
 * ends the walk. A data chunk met before any fmt chunk leaves the result invalid, because
 * sampleRate is still 0.
 */
#pragma once

#include <QFile>
#include <QtEndian>

// What a WAV file's header says, when the header is complete and consistent
// with the file's size.
struct WavInfo
{
    bool valid = false;
    int formatTag = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    qint64 dataBytes = 0;
    qint64 milliseconds = 0;
};

inline WavInfo readWav(const QString &path)
{
    WavInfo info;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return info;
    const QByteArray bytes = file.readAll();
    auto u32 = [&bytes](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    auto u16 = [&bytes](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    // Short-circuiting keeps u32(4) from reading before 44 bytes are known to exist; the RIFF size
    // must equal the file size minus 8, so a truncated or padded file fails here.
    if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE" || u32(4) != bytes.size() - 8)
        return info;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = u32(at + 4);
        if (id == "fmt ") {
            info.formatTag = u16(at + 8);
            info.channels = u16(at + 10);
            info.sampleRate = int(u32(at + 12));
            info.bitsPerSample = u16(at + 22);
        } else if (id == "data") {
            info.dataBytes = size;
            // The data chunk must end exactly at the end of the file.
            info.valid = at + 8 + size == bytes.size() && info.sampleRate > 0 && info.bitsPerSample > 0;
            if (info.valid)
                info.milliseconds = size * 1000 / (qint64(info.sampleRate) * (info.bitsPerSample / 8));
            return info;
        }
        at += 8 + size;
    }
    return info;
}
