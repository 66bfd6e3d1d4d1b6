#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QTableWidget;

// "公司员工选择": hands a chosen employee back to the calling window through
// the session's ShuJuID (employee ID) and LinShi (name); "放弃" empties both.
class THGongSiYuanGongXuanZe : public QDialog
{
    Q_OBJECT

public:
    explicit THGongSiYuanGongXuanZe(QWidget *parent = nullptr);

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Every employee, or those whose ID and name hold the text.
    bool fill(const QString &text);
    void search();
    void choose(int row);

    QLineEdit *m_text = nullptr;
    QTableWidget *m_list = nullptr;
    QLabel *m_status = nullptr;
    bool m_loaded = false;
};
