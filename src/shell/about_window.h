#pragma once

#include <QDialog>

class QLabel;
class QTabWidget;

// "关于": the vendor's contact details and the licence agreement.
class THGuanYu : public QDialog
{
    Q_OBJECT

public:
    explicit THGuanYu(QWidget *parent = nullptr);

    // "1" opens the contact page, anything else the agreement page.
    QString s;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTabWidget *m_pages = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_version = nullptr;
};
