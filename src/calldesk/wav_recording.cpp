/*
 * Writes 8 kHz mono WAV files as 16-bit or 8-bit PCM, A-law or µ-law. The constructor opens the
 * file and writes an empty header; each append() encodes the samples, writes them at the end,
 * updates the sample and byte counts and rewrites the header at offset 0, and close() rewrites it
 * once more. The header is 44 bytes for PCM and 58 for A-law and µ-law, which add a two-byte
 * extension size and a 12-byte "fact" chunk.
 */
#include "wav_recording.h"

#include "phone_box.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <cstdlib>

namespace {

quint8 aLaw(qint16 sample)
{
    // Drops three bits to the 13-bit A-law range; A-law sets the sign bit for non-negative values
    // and maps negatives by one's complement. Example: 1000 becomes 125, the limits 31, 63, 127
    // give exponent 2, mantissa (125>>2)&15 = 15, byte 0xAF ^ 0x55 = 0xFA.
    int value = sample >> 3;
    const int sign = value >= 0 ? 0x80 : 0x00;
    if (value < 0)
        value = -value - 1;
    int exponent = 0;
    for (int limit = 0x1f; value > limit && exponent < 7; limit = (limit << 1) | 1)
        ++exponent;
    const int mantissa = exponent == 0 ? (value >> 1) & 0x0f : (value >> exponent) & 0x0f;
    // The XOR with 0x55 is the G.711 inversion of alternate bits.
    return quint8((sign | (exponent << 4) | mantissa) ^ 0x55);
}

quint8 muLaw(qint16 sample)
{
    constexpr int Bias = 0x84;
    constexpr int Clip = 32635;
    int value = sample;
    const int sign = value < 0 ? 0x80 : 0x00;
    // The clip keeps value plus bias within 32767. Example: 1000 becomes 1132, whose highest bit
    // 0x400 gives exponent 3, mantissa (1132>>6)&15 = 1, byte ~0x31 = 0xCE.
    value = std::min(std::abs(value), Clip) + Bias;
    int exponent = 7;
    for (int mask = 0x4000; (value & mask) == 0 && exponent > 0; mask >>= 1)
        --exponent;
    const int mantissa = (value >> (exponent + 3)) & 0x0f;
    return quint8(~(sign | (exponent << 4) | mantissa));
}

int bytesPerSample(WavRecording::Encoding encoding)
{
    return encoding == WavRecording::Encoding::Pcm16 ? 2 : 1;
}

int formatTag(WavRecording::Encoding encoding)
{
    switch (encoding) {
    case WavRecording::Encoding::ALaw:
        // Standard WAVE format tags: 6 A-law, 7 µ-law, 1 PCM.
        return 6;
    case WavRecording::Encoding::MuLaw:
        return 7;
    default:
        return 1;
    }
}

void put16(QByteArray &bytes, int value)
{
    char data[2];
    qToLittleEndian<quint16>(quint16(value), data);
    bytes.append(data, 2);
}

void put32(QByteArray &bytes, qint64 value)
{
    char data[4];
    qToLittleEndian<quint32>(quint32(value), data);
    bytes.append(data, 4);
}

} // namespace

std::optional<WavRecording::Encoding> WavRecording::encodingOf(int format)
{
    switch (format) {
    // The box's default format records as 16-bit PCM; every other format code yields nothing.
    case BoxCode::FormatDefault:
    case BoxCode::FormatPcm16Bit:
        return Encoding::Pcm16;
    case BoxCode::FormatALaw:
        return Encoding::ALaw;
    case BoxCode::FormatMuLaw:
        return Encoding::MuLaw;
    case BoxCode::FormatPcm8Bit:
        return Encoding::Pcm8;
    default:
        return std::nullopt;
    }
}

WavRecording::WavRecording(const QString &path, Encoding encoding)
    : m_file(path)
    , m_encoding(encoding)
{
    // If the folder does not exist or opening fails, the file stays closed and append() and
    // close() do nothing; Truncate replaces an existing file.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir() || !m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    writeHeader();
}

void WavRecording::append(const QList<qint16> &samples)
{
    if (!isOpen() || samples.isEmpty())
        return;
    const QByteArray data = encode(samples);
    // writeHeader() leaves the position just after the header, so without this seek each append
    // would overwrite earlier samples.
    m_file.seek(m_file.size());
    m_file.write(data);
    m_samples += samples.size();
    m_dataBytes += data.size();
    writeHeader();
}

void WavRecording::close()
{
    if (!isOpen())
        return;
    writeHeader();
    m_file.close();
}

// Non-PCM formats carry the extension size and a "fact" chunk with the sample count.
void WavRecording::writeHeader()
{
    const bool pcm = formatTag(m_encoding) == 1;
    const int width = bytesPerSample(m_encoding);
    QByteArray header;
    header.append("RIFF");
    put32(header, 0);
    header.append("WAVEfmt ");
    put32(header, pcm ? 16 : 18);
    put16(header, formatTag(m_encoding));
    put16(header, 1);
    put32(header, SampleRate);
    // Bytes per second, e.g. 16000 for 16-bit PCM.
    put32(header, SampleRate * width);
    put16(header, width);
    put16(header, width * 8);
    if (!pcm) {
        put16(header, 0);
        header.append("fact");
        put32(header, 4);
        put32(header, m_samples);
    }
    header.append("data");
    put32(header, m_dataBytes);
    // The RIFF size is the file length minus 8 and depends on the header's own length, so it is
    // patched in last. Example: 100 samples of 16-bit PCM give 200 data bytes and 44 + 200 - 8 =
    // 236.
    qToLittleEndian<quint32>(quint32(header.size() - 8 + m_dataBytes), header.data() + 4);
    m_file.seek(0);
    m_file.write(header);
    m_file.flush();
}

QByteArray WavRecording::encode(const QList<qint16> &samples) const
{
    QByteArray data;
    data.reserve(samples.size() * bytesPerSample(m_encoding));
    for (const qint16 sample : samples) {
        switch (m_encoding) {
        case Encoding::Pcm16:
            put16(data, sample);
            break;
        case Encoding::Pcm8:
            // Eight-bit WAV is unsigned: the top byte, -128 to 127, shifted to 0 to 255.
            data.append(char(quint8((sample >> 8) + 128)));
            break;
        case Encoding::ALaw:
            data.append(char(aLaw(sample)));
            break;
        case Encoding::MuLaw:
            data.append(char(muLaw(sample)));
            break;
        }
    }
    return data;
}
