#pragma once

#include "record_dialog.h"

class CategoryPanel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSqlRecord;
class RecordPicture;

// "产品详细信息": views ("0"), adds ("1") or changes ("2") one product. The
// opener sets Var_GongNeng and, for "0" and "2", the product code in Edit2.
// A change never writes the code or the stock quantity: stock moves only
// through stock documents.
class THChanPinXiangXiXinXi : public RecordDialog
{
    Q_OBJECT

public:
    explicit THChanPinXiangXiXinXi(QWidget *parent = nullptr);

    // The picture of a file, converted as products store pictures; false
    // (and the previous picture kept) when the file is no picture.
    bool setPictureFromFile(const QString &fileName);

protected:
    void applyMode() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Required
    {
        QLineEdit *box;
        QString message;
        bool number;
    };

    void buildControls();
    QLineEdit *edit(const QString &name);
    QWidget *categoryRow();
    QWidget *pictureGroup();
    void fillFrom(const QSqlRecord &row);
    void clearForm();
    void proposeCode();
    void takeCategory(const QString &id, const QString &name);
    void pickTitle(QLabel *label);
    void save();
    bool requiredFilled();
    bool scaleItemFree();
    RecordValues commonValues() const;

    QString m_categoryId;
    QWidget *m_fields = nullptr;
    QLineEdit *m_category = nullptr;
    CategoryPanel *m_categoryPanel = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_shortCode = nullptr;
    QComboBox *m_size = nullptr;
    QComboBox *m_unit = nullptr;
    QList<QLineEdit *> m_numbers;     // Edit5 to Edit10
    QCheckBox *m_weighed = nullptr;   // CChengZhong
    QLineEdit *m_scaleItem = nullptr; // EChengMa
    QList<QLabel *> m_titles;         // the four "自定名称" labels
    QList<QLineEdit *> m_contents;    // Edit11 to Edit14
    QPlainTextEdit *m_description = nullptr;
    QPlainTextEdit *m_remark = nullptr;
    RecordPicture *m_picture = nullptr;
    QCheckBox *m_continuous = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_close = nullptr;
};
