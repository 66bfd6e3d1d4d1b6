#pragma once

#include <QDialog>

// The exit window, shown when the program is left.
class THTuiChu : public QDialog
{
    Q_OBJECT

public:
    explicit THTuiChu(QWidget *parent = nullptr);
};
