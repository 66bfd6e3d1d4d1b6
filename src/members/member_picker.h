#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QTableWidget;

// "会员选择": finds at most ten members by number, name or mobile and hands the
// one double-clicked back in the session's ShuJuID (number) and LinShi (name).
class THKeHuHuiYuanXuanZe : public QDialog
{
    Q_OBJECT

public:
    explicit THKeHuHuiYuanXuanZe(QWidget *parent = nullptr);

    void reject() override;

private:
    void search();
    void choose(int row);

    QLineEdit *m_text = nullptr;
    QTableWidget *m_list = nullptr;
    QLabel *m_status = nullptr;
};
