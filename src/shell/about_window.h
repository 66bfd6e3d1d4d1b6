#pragma once

#include <QDialog>

class QLabel;
class QTabWidget;

// "关于": the vendor's contact details, when the vendor is reachable, and
// the licence agreement.
class THGuanYu : public QDialog
{
    Q_OBJECT

public:
    explicit THGuanYu(QWidget *parent = nullptr);

    // "1" opens the contact page where there is one, anything else the agreement page.
    QString s;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTabWidget *m_pages = nullptr;
    QWidget *m_contact = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_version = nullptr;
};
