#pragma once

#include "record_dialog.h"

class CategoryPanel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSqlRecord;

// "往来单位详细": views ("0"), adds ("1") or changes ("2") one partner. The
// opener sets Var_GongNeng and, for "0" and "2", the partner number in Edit1.
class THWangLaiDanWeiXiangXi : public RecordDialog
{
    Q_OBJECT

public:
    explicit THWangLaiDanWeiXiangXi(QWidget *parent = nullptr);

protected:
    void applyMode() override;

private:
    void buildControls();
    QWidget *categoryRow();
    void fillFrom(const QSqlRecord &row);
    void clearForm();
    void proposeNumber();
    void takeCategory(const QString &id, const QString &name);
    void save();
    RecordValues commonValues() const;

    QString m_categoryId;
    QWidget *m_fields = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_category = nullptr;
    CategoryPanel *m_categoryPanel = nullptr;
    QLineEdit *m_name = nullptr;
    QList<QPair<QString, QComboBox *>> m_boxes;            // column and drop-down
    QList<QPair<QString, QPlainTextEdit *>> m_memos;       // column and memo
    QCheckBox *m_continuous = nullptr;
    QPushButton *m_save = nullptr;
};
