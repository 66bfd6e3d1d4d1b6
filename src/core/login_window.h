#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "系统登陆": connects the shop database with the stored settings.
class THDengLu : public QDialog
{
    Q_OBJECT

public:
    explicit THDengLu(QWidget *parent = nullptr);

private:
    void connectShop();
    void openServerSettings();

    QPushButton *m_login = nullptr;
    QLabel *m_status = nullptr;
};
