/*
 * A dialog whose only child is a label stretching its picture over the maximised window; an event
 * filter on that label turns a double click into accept().
 */
#include "picture_viewer.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

THTuPianXiangXi::THTuPianXiangXi(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("THTuPianXiangXi"));
    setWindowTitle(QStringLiteral("图片详细"));
    setWindowState(Qt::WindowMaximized);
    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setToolTip(QStringLiteral("双击关闭"));
    m_picture->setScaledContents(true);
    // A 1×1 minimum lets the layout shrink the label below the pixmap's own size, so the picture
    // scales down too.
    m_picture->setMinimumSize(1, 1);
    m_picture->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture);
}

void THTuPianXiangXi::setPicture(const QPixmap &picture)
{
    m_picture->setPixmap(picture);
}

bool THTuPianXiangXi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picture && event->type() == QEvent::MouseButtonDblClick) {
        // The picture is released before the dialog is accepted.
        m_picture->clear();
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
