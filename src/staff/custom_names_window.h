#pragma once

#include <QDialog>
#include <QTimer>

class QLineEdit;
class QTableWidget;
class QWidget;

// "自定名称管理": keeps the list of names a shop may give its products'
// extra fields (Var_GongNeng "1"), or picks one of them into the session's
// LinShi (Var_GongNeng "0").
class THZiDingMingChengGuanLi : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString Var_GongNeng MEMBER Var_GongNeng)

public:
    explicit THZiDingMingChengGuanLi(QWidget *parent = nullptr);

    QString Var_GongNeng;

Q_SIGNALS:
    // The list has been (re)loaded.
    void loaded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool managing() const { return Var_GongNeng == QLatin1String("1"); }
    void load();
    int selectedRow() const;
    QString selectedText(int column) const;
    void selectionChanged();
    void choose();
    bool mayChange(const QString &function);
    QString typedName();
    void addName();
    void renameName();
    void deleteName();
    // One write and its log entry (operation, result, remark) in one transaction.

    QWidget *m_editPanel = nullptr;
    QWidget *m_pickPanel = nullptr;
    QLineEdit *m_name = nullptr;
    QTableWidget *m_list = nullptr;
    QTimer m_startTimer;
};
