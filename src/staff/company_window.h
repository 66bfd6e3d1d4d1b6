#pragma once

#include <QDialog>
#include <QTimer>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// "公司信息详细": edits the company record's name, contact fields and texts.
// The contact person and the account balances are never written here.
class THGongSijiBenXinXi : public QDialog
{
    Q_OBJECT

public:
    explicit THGongSijiBenXinXi(QWidget *parent = nullptr);

    // "退出", Esc and the system close ask first.
    void reject() override;

Q_SIGNALS:
    // The record has been read (or could not be): the window is ready.
    void loaded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QComboBox *freeText(const QString &objectName);
    void load();
    void save();
    QString missingField();
    bool write();

    QLineEdit *m_name = nullptr;
    QList<QComboBox *> m_combos;
    QPlainTextEdit *m_introduction = nullptr;
    QPlainTextEdit *m_remark = nullptr;
    QTimer m_startTimer;
};
