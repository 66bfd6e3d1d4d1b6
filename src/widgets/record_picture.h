#pragma once

#include <QByteArray>
#include <QLabel>

// The picture box of a record window or list: it holds the stored JPEG bytes
// and shows them. A picture chosen from a file is stored as every record of
// its kind keeps pictures: stretched to one size at one JPEG quality.
class RecordPicture : public QLabel
{
    Q_OBJECT

public:
    RecordPicture(QSize storedSize, int quality, QWidget *parent = nullptr);

    QByteArray bytes() const { return m_bytes; }
    // Shows the bytes; empty bytes clear the box. Bytes that are no picture
    // leave the previous picture and give false.
    bool setBytes(const QByteArray &bytes);
    // Converts a picture file (JPEG, BMP, PNG, ...) to the stored form; false,
    // with the previous picture kept, when it is no picture.
    bool setFromFile(const QString &fileName);
    // Whether a click asks for a picture file, with the file dialog's caption and filter.
    void setChoosable(bool choosable, const QString &caption = {}, const QString &filter = {});
    // Asks for a picture file and takes it; unreadableFile() when it is no picture.
    void choose();
    // Shows the picture stretched over the whole box instead of in proportion.
    void setStretched(bool stretched);

Q_SIGNALS:
    // A chosen file could not be read as a picture.
    void unreadableFile();
    void doubleClicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showBytes();

    QSize m_storedSize;
    int m_quality;
    QByteArray m_bytes;
    QPixmap m_pixmap;
    bool m_choosable = false;
    bool m_stretched = false;
    QString m_caption;
    QString m_filter;
};
