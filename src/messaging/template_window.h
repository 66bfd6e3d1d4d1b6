/*
 * Declares the SMS template window: a template tree, a text box that shows and edits the selected
 * template, and buttons whose steps share state kept in the source file.
 */
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// "短信模板管理": the tree of ready-made SMS texts that the SMS window offers.
class THDuanXinMoBanGuanLi : public QDialog
{
    Q_OBJECT

public:
    explicit THDuanXinMoBanGuanLi(QWidget *parent = nullptr);

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SW_XianShi();
    void select();
    void setSelected(bool selected);
    void startEdit(const QString &mode);
    void endEdit();
    void confirm();
    void remove();
    void sendText();

    QTreeWidget *m_tree = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QLabel *m_counter = nullptr;
    QPushButton *m_addBelow = nullptr;
    QPushButton *m_change = nullptr;
    QPushButton *m_delete = nullptr;
    // Shown only while an edit is in progress; reject uses its visibility to tell editing apart
    // from idle.
    QPushButton *m_confirm = nullptr;
    QPushButton *m_close = nullptr;
};
