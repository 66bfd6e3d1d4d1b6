/*
 * Declares the member record dialog, a RecordDialog subclass that keeps every entry widget as a
 * member so loading, clearing and saving can read and write them directly. It overrides two
 * RecordDialog hooks, applyMode and readyToAsk. Four Choice slots hold the area, kind, manager and
 * recommender, each an id paired with the box that displays it. The address panel's combo boxes
 * and room box are kept apart from the main entries.
 */
#pragma once

#include "record_dialog.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSqlRecord;
class RecordPicture;

// "会员详细信息": views ("0"), adds ("1") or changes ("2") one member. The
// opener sets Var_GongNeng and, for "0" and "2", the member number in Edit1.
class THKeHuHuiYuanXiangXi : public RecordDialog
{
    Q_OBJECT

public:
    explicit THKeHuHuiYuanXiangXi(QWidget *parent = nullptr);

    // Shows the picture of a file, re-encoded as a stored photo; false when
    // the file is not a picture.
    bool setPhotoFromFile(const QString &fileName);

protected:
    void applyMode() override;
    bool readyToAsk(const QString &number) override;

private:
    // Pairs an id with the line edit that displays it; pickCategory takes one by reference, so a
    // pick can change the id and the shown text of the same slot together.
    struct Choice
    {
        QString id;
        QLineEdit *display = nullptr;
    };

    void buildControls();
    QWidget *buildAddressPanel();
    // digitsOnly defaults to false, so a plain call gives a box that accepts any text.
    QLineEdit *edit(const QString &name, bool digitsOnly = false);
    QDateEdit *dateEdit(const QString &name);
    // The handler is a pointer to a parameterless member function of this class, so one helper can
    // attach any of the pick methods to the button beside a box.
    QWidget *withButton(QLineEdit *box, const QString &buttonName, void (THKeHuHuiYuanXiangXi::*handler)());
    bool loadMember(const QString &number);
    void fillFrom(const QSqlRecord &row);
    void clearEntries();
    void proposeNumber();
    void pickCategory(Choice &choice, const QString &kind);
    void pickArea();
    void pickKind();
    void pickManager();
    void pickRecommender();
    void showAddressPanel();
    void writeAddress();
    void save();
    void add(const QString &number);
    bool refuseTakenCard(const QString &number);
    void carryCardAlong(const QString &number);
    // Const, so building the values shared by adding and changing never alters the dialog.
    RecordValues commonValues() const;

    Choice m_area;
    Choice m_kind;
    Choice m_manager;
    Choice m_recommender;
    QWidget *m_entries = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_card = nullptr;
    QString m_shownNumber;   // the number the card box follows while it equals it
    QLineEdit *m_name = nullptr;
    QComboBox *m_sex = nullptr;
    QLineEdit *m_telephone = nullptr;
    QLineEdit *m_fax = nullptr;
    QLineEdit *m_mobile = nullptr;
    QLineEdit *m_qq = nullptr;
    QLineEdit *m_weChat = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_identityCard = nullptr;
    QLineEdit *m_postcode = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_status = nullptr;
    QLineEdit *m_points = nullptr;
    QLineEdit *m_balance = nullptr;
    QLineEdit *m_password = nullptr;
    QPlainTextEdit *m_remark = nullptr;
    QDateEdit *m_birthday = nullptr;
    QDateEdit *m_expiry = nullptr;
    QDateEdit *m_registered = nullptr;
    RecordPicture *m_picture = nullptr;
    QGroupBox *m_addressPanel = nullptr;
    QComboBox *m_building = nullptr;
    QComboBox *m_buildingKind = nullptr;
    QComboBox *m_unit = nullptr;
    QLineEdit *m_room = nullptr;
    QComboBox *m_suffix = nullptr;
    QCheckBox *m_continuous = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_close = nullptr;
};
