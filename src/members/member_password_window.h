/*
 * Declares the password dialog. Two Tab records, one for the mobile-checked reset and one for the
 * old-password change, each hold that tab's check box, hint, new-password boxes and apply button.
 * The member boxes and the stored mobile are shared by both tabs.
 */
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "会员密码管理": resets a member's password after the mobile check, or
// changes it after the old password.
class THHuiYuanMiMaGuanLi : public QDialog
{
    Q_OBJECT

public:
    explicit THHuiYuanMiMaGuanLi(QWidget *parent = nullptr);

    void reject() override;

private:
    // One tab: the check, its hint and the two new-password boxes it unlocks.
    struct Tab
    {
        QLineEdit *check = nullptr;
        QLabel *hint = nullptr;
        QLineEdit *password = nullptr;
        QLineEdit *confirmation = nullptr;
        QPushButton *apply = nullptr;
        // Hint shown whenever the tab is locked; it must be set before buildTab creates the hint
        // label.
        QString initialHint;
    };

    QWidget *buildMemberGroup();
    QWidget *buildTab(Tab &tab, const QString &prefix, const QString &checkCaption, const QString &applyCaption,
                      void (THHuiYuanMiMaGuanLi::*check)(), void (THHuiYuanMiMaGuanLi::*apply)());
    void lock(Tab &tab);
    void unlock(Tab &tab, const QString &hint);
    void search();
    void pickMember();
    void showDetail();
    void clearMember();
    void showMember(const QString &text, bool mobileToo);
    void checkMobile();
    void checkOldPassword();
    void reset();
    void change();
    void store(const Tab &tab, const QString &question, const QString &action, const QString &result,
               const QString &done, const QString &failed);

    QLineEdit *m_search = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_contact = nullptr;
    QLineEdit *m_balance = nullptr;
    QLineEdit *m_points = nullptr;
    QLineEdit *m_expiry = nullptr;
    QLabel *m_initialPassword = nullptr;
    // Mobile of the shown member, compared by checkMobile and cleared along with the member.
    QString m_mobile;
    Tab m_reset;
    Tab m_change;
};
