#pragma once

#include "money.h"

#include <QDate>
#include <QGroupBox>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The group "会员信息" of the windows that book against one member (top-up,
// withdrawal, till, returns): finds a member by exact number or mobile, or
// through the member picker, shows the member read-only and opens the record.
class MemberPanel : public QGroupBox
{
    Q_OBJECT

public:
    enum class Found { BySearch, ByPicker };

    explicit MemberPanel(QWidget *parent = nullptr);

    // The till shows the member's own remark in the panel; other windows keep
    // it hidden and may copy it (memberRemark) into their own remark box.
    void setRemarkShown(bool shown);

    bool hasMember() const;
    QString memberNumber() const;
    QString memberName() const;
    QString category() const;
    Money balance() const { return m_balanceValue; }
    QString points() const;
    // The shown expiry; an invalid date when the member has none.
    QDate expiry() const { return m_expiryValue; }
    QString memberRemark() const { return m_remarkValue; }
    QLineEdit *searchBox() const { return m_search; }

    // "重置": the search box and the member's boxes are emptied.
    void clear();
    // The search button: by exact member number or mobile.
    void search();
    // Reads the shown member's row again (a refusal shows what is stored now).
    void reload();
    // Shows a member by number without a word when the member is gone
    // (a recalled sale reports it itself); false then.
    bool restore(const QString &number);

Q_SIGNALS:
    void memberFound(MemberPanel::Found how);
    void cleared();

private:
    QLineEdit *readOnlyBox(const QString &name);
    QPushButton *button(const QString &text, const QString &name);
    void pick();
    void showDetail();
    bool showMember(const QString &number, bool quietWhenGone = false);

    QLineEdit *m_search = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_category = nullptr;
    QLineEdit *m_balance = nullptr;
    QLineEdit *m_points = nullptr;
    QDateEdit *m_expiry = nullptr;
    QPlainTextEdit *m_remark = nullptr;
    Money m_balanceValue;
    QDate m_expiryValue;
    QString m_remarkValue;
};
