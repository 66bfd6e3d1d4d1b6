#pragma once

#include <QDialog>

class EnterAsTab;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class SmsGateway;

// "通信账户配置": the shop's account at the SMS gateway, its balance check and
// its password change at the gateway.
class THTongXinPeiZhi : public QDialog
{
    Q_OBJECT

public:
    explicit THTongXinPeiZhi(QWidget *parent = nullptr);

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildPasswordPanel();
    void SW_XianShiDuanXin();
    void save();
    bool store(bool exists);
    void checkAccount();
    void changePassword();
    void storeNewPassword(const QString &password);
    void setSending(bool sending);

    QLineEdit *m_account = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_contact = nullptr;
    QLineEdit *m_telephone = nullptr;
    QLineEdit *m_mobile = nullptr;
    QLineEdit *m_qq = nullptr;
    QLineEdit *m_mail = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QLineEdit *m_oldPassword = nullptr;
    QLineEdit *m_newPassword = nullptr;
    QLineEdit *m_confirmation = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_check = nullptr;
    QPushButton *m_change = nullptr;
    QPushButton *m_panelApply = nullptr;
    QWidget *m_panel = nullptr;
    QLabel *m_status = nullptr;
    SmsGateway *m_gateway = nullptr;
    // "密码修改" stays off until a stored row was shown.
    bool m_accountStored = false;
};
