#pragma once

#include <QDialog>

class QLabel;

// "图片详细": one picture stretched over a maximised window; a double click closes it.
class THTuPianXiangXi : public QDialog
{
    Q_OBJECT

public:
    explicit THTuPianXiangXi(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_picture = nullptr;
};
