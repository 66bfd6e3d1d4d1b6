#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class SmsGateway;

// "在线短信发送": sends one text to the numbers in MShouJiHao through the SMS
// gateway, with the templates of the SMS tree to pick from.
class THZaiXianDuanXinFaSong : public QDialog
{
    Q_OBJECT

public:
    explicit THZaiXianDuanXinFaSong(QWidget *parent = nullptr);

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString decorated(const QString &base) const;
    void pickTemplate();
    void redecorate();
    void restore();
    void copy();
    void countCharacters();
    void send();
    void sent(const QString &account, const QString &password, const QString &answer);
    void setSending(bool sending);

    QPlainTextEdit *m_numbers = nullptr;
    QPlainTextEdit *m_content = nullptr;
    QLabel *m_counter = nullptr;
    QLabel *m_status = nullptr;
    QTreeWidget *m_templates = nullptr;
    QCheckBox *m_company = nullptr;
    QCheckBox *m_contact = nullptr;
    QPushButton *m_send = nullptr;
    SmsGateway *m_gateway = nullptr;
    // "0" after a template was picked, "1" after the saved content was restored.
    QString NeiRongLaiYuan;
};
