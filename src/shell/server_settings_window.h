#pragma once

#include "database.h"

#include <QDialog>
#include <QFutureWatcher>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "系统数据配置": tests and stores where the shop database is. Saving ends the
// program so that the next start uses the new settings.
class TFFuWuPeiZhi : public QDialog
{
    Q_OBJECT

public:
    explicit TFFuWuPeiZhi(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadStoredSettings();
    void kindChanged();
    void confirm();
    void testFinished();
    void save();
    ShopSettings typedSettings() const;
    bool embeddedKind() const;
    QLineEdit *firstEmptyRequiredEdit() const;

    QComboBox *m_kind = nullptr;
    QLineEdit *m_database = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_port = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_close = nullptr;
    QFutureWatcher<QString> m_test;
};
