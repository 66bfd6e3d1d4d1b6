#pragma once

#include <QMainWindow>

class THDengLu;

// The main window. Showing it for the first time shows the login window.
class TQH : public QMainWindow
{
    Q_OBJECT

public:
    explicit TQH(QWidget *parent = nullptr);

    void setLoginWindow(THDengLu *login) { m_login = login; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showLogin();

    THDengLu *m_login = nullptr;
    bool m_loginShown = false;
};
