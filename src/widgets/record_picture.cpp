/*
 * Keeps a record's picture as encoded bytes plus a decoded pixmap, and redraws the pixmap scaled
 * to the box whenever the bytes, the stretch mode or the size change. A click on a choosable box
 * opens a file dialog, compresses the chosen file to the stored size and quality, and takes the
 * result through setBytes.
 */
#include "record_picture.h"

#include "picture_compression.h"

#include <QFileDialog>
#include <QMouseEvent>

RecordPicture::RecordPicture(QSize storedSize, int quality, QWidget *parent)
    : QLabel(parent)
    , m_storedSize(storedSize)
    , m_quality(quality)
{
    setAlignment(Qt::AlignCenter);
    // Overrides the pixmap-sized minimum a QLabel would report, so a layout can still shrink the
    // box after a picture is shown.
    setMinimumSize(1, 1);
    setStyleSheet(QStringLiteral("background: #f2f6f4; border: 1px solid #d3ddd9;"));
}

bool RecordPicture::setBytes(const QByteArray &bytes)
{
    QPixmap pixmap;
    // Decoded before anything is assigned, so bad bytes leave the previous picture in place.
    if (!bytes.isEmpty() && !pixmap.loadFromData(bytes))
        return false;
    m_bytes = bytes;
    m_pixmap = pixmap;
    showBytes();
    return true;
}

bool RecordPicture::setFromFile(const QString &fileName)
{
    const QByteArray compressed = CompressMainFun(fileName, m_quality, m_storedSize.width(), m_storedSize.height());
    return !compressed.isEmpty() && setBytes(compressed);
}

void RecordPicture::setChoosable(bool choosable, const QString &caption, const QString &filter)
{
    m_choosable = choosable;
    m_caption = caption;
    m_filter = filter;
    setCursor(choosable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void RecordPicture::setStretched(bool stretched)
{
    m_stretched = stretched;
    showBytes();
}

void RecordPicture::showBytes()
{
    if (m_pixmap.isNull()) {
        clear();
        return;
    }
    const Qt::AspectRatioMode mode = m_stretched ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio;
    // Scales from the kept original each time, never from the shown copy: a 400×300 picture in a
    // 200×200 box shows as 200×150, or as 200×200 when stretched.
    setPixmap(m_pixmap.scaled(contentsRect().size(), mode, Qt::SmoothTransformation));
}

void RecordPicture::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (m_choosable && event->button() == Qt::LeftButton)
        choose();
}

void RecordPicture::choose()
{
    const QString file = QFileDialog::getOpenFileName(this, m_caption, QString(), m_filter);
    if (!file.isEmpty() && !setFromFile(file))
        Q_EMIT unreadableFile();
}

void RecordPicture::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    Q_EMIT doubleClicked();
}

void RecordPicture::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showBytes();
}
