#pragma once

#include "record_dialog.h"

#include <QByteArray>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class RecordPicture;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSqlRecord;
class QWidget;

// "公司员工详细": views, adds or changes one employee, and creates the first
// administrator. The opener sets Var_GongNeng ("0" view, "1" add, "2" change,
// "3" first administrator) and, for "0" and "2", the employee ID in Edit1.
class THGongSiYuanGongXiangXi : public RecordDialog
{
    Q_OBJECT

public:
    explicit THGongSiYuanGongXiangXi(QWidget *parent = nullptr);

    // Shows the picture of a file, re-encoded as a stored photo; false when
    // the file is not a picture (the previous photo stays).
    bool setPhotoFromFile(const QString &fileName);
    // The JPEG the next save stores; empty when the window holds no photo.
    QByteArray photo() const;

protected:
    void showEvent(QShowEvent *event) override;
    void applyMode() override;
    bool readyToAsk(const QString &id) override;
    bool writeNew(const RecordValues &values, const LogEntry &log) override;

private:
    void buildControls();
    QComboBox *comboBox(const QString &name, const QStringList &items = {});
    void clearForm();
    void applyView();
    void applyChange();
    void applyFirstAdministrator();
    void fillFrom(const QSqlRecord &row);
    void proposeNextId();
    void save();
    void add(const QString &id);
    void change(const QString &id);
    bool creatingFirstAdministrator() const;
    RecordValues fieldValues() const;
    bool mayChange(const QString &id) const;

    QWidget *m_fields = nullptr;
    QLineEdit *m_id = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_initials = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_recovery = nullptr;
    QComboBox *m_sex = nullptr;
    QComboBox *m_nativePlace = nullptr;
    QComboBox *m_ethnicGroup = nullptr;
    QComboBox *m_identityCard = nullptr;
    QComboBox *m_address = nullptr;
    QComboBox *m_employment = nullptr;
    QComboBox *m_weChat = nullptr;
    QComboBox *m_telephone = nullptr;
    QComboBox *m_mobile = nullptr;
    QComboBox *m_qq = nullptr;
    QComboBox *m_email = nullptr;
    QPlainTextEdit *m_remark = nullptr;
    QDateEdit *m_created = nullptr;
    RecordPicture *m_picture = nullptr;
    QLabel *m_cash = nullptr;
    QCheckBox *m_continuous = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_exit = nullptr;
};
