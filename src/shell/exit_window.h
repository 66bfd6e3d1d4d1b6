#pragma once

#include <QDialog>

class QPushButton;

// The exit window: the vendor's contacts and QR pictures, "关闭" ends the
// program, "取消" returns to it. Created once and reused.
class THTuiChu : public QDialog
{
    Q_OBJECT

public:
    // Esc and the system close ask or refuse as the window's own exit does.
    void reject() override;
    explicit THTuiChu(QWidget *parent = nullptr);

    // Disabled while the main window itself is being closed, so that the
    // window can only end the program.
    void setCancelEnabled(bool enabled);

protected:

private:
    void endProgram();
    void cancel();

    QPushButton *m_close = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_closing = false;
};
