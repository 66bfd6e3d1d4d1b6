#pragma once

#include <QDialog>

class PartnerPickerList;
class QLineEdit;

// "单位选择": finds partners page by page by number, name and mobile, and hands
// the one double-clicked back in the session's ShuJuID (number) and LinShi
// (name). "放弃", Esc and closing empty both, so a caller never takes an
// earlier choice.
class THWangLaiDanWeiXuanZe : public QDialog
{
    Q_OBJECT

public:
    explicit THWangLaiDanWeiXuanZe(QWidget *parent = nullptr);

    void reject() override;

private:
    void search();
    void choose(int row);

    QLineEdit *m_text = nullptr;
    PartnerPickerList *m_list = nullptr;
};
