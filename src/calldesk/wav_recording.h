#pragma once

#include <QFile>
#include <QString>

#include <optional>

// A WAV file at 8 kHz, mono, written sample by sample. The header is brought
// up to date after every write, so the file is complete whenever the program
// stops, even in the middle of a call.
class WavRecording
{
public:
    enum class Encoding { Pcm8, Pcm16, ALaw, MuLaw };

    static constexpr int SampleRate = 8000;

    // The encoding of a box record format; nothing for the compressed ones.
    static std::optional<Encoding> encodingOf(int format);

    WavRecording(const QString &path, Encoding encoding);
    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_file.fileName(); }
    // Appends samples (signed 16-bit values) of a generated signal.
    void append(const QList<qint16> &samples);
    void close();

private:
    void writeHeader();
    QByteArray encode(const QList<qint16> &samples) const;

    QFile m_file;
    Encoding m_encoding;
    qint64 m_samples = 0;
    qint64 m_dataBytes = 0;
};
