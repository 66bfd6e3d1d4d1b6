#pragma once

#include <QByteArray>
#include <QDialog>

#include <optional>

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
class THGongSiYuanGongXiangXi : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString Var_GongNeng MEMBER Var_GongNeng)

public:
    // Esc and the system close ask or refuse as the window's own exit does.
    void reject() override;
    explicit THGongSiYuanGongXiangXi(QWidget *parent = nullptr);

    QString Var_GongNeng;

    // Shows the picture of a file, re-encoded as a stored photo; false when
    // the file is not a picture (the previous photo stays).
    bool setPhotoFromFile(const QString &fileName);
    // The JPEG the next save stores; empty when the window holds no photo.
    QByteArray photo() const;

Q_SIGNALS:
    // The mode has been applied (100 ms after showing): the window is ready.
    void modeApplied();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    QComboBox *comboBox(const QString &name, const QStringList &items = {});
    void clearForm();
    void applyMode();
    void applyView();
    void applyChange();
    void applyFirstAdministrator();
    void closeMissing();
    bool showEmployee(const QString &id);
    void fillFrom(const QSqlRecord &row);
    void proposeNextId();
    void idTakenMeanwhile();
    void save();
    void add(const QString &id);
    void change(const QString &id);
    bool insertEmployee(const QString &id, const QString &passwordHash, bool *taken);
    bool updateEmployee(const QString &id, const QString &passwordHash);
    // Nothing, after "数据处理失败", when the look-up failed.
    std::optional<bool> employeeExists(const QString &id) const;
    QList<QPair<QString, QVariant>> fieldValues() const;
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
