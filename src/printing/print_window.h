#pragma once

#include "print_output.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <memory>

class QLabel;
class QPushButton;
class ReportRenderer;

// The print window "打印": where a printout leaves the program. SW_DaYin
// fills the fields, calls prepare() and shows it modally. Every print action
// closes it; failed() tells SW_DaYin whether the print failed.
class THXiTongDaYin : public QDialog
{
    Q_OBJECT

public:
    explicit THXiTongDaYin(QWidget *parent = nullptr);

    QString GongNeng;
    QString MoBan;
    QString BiaoTi;
    QString TiShi;
    QString ShuJu1;
    QString ShuJu2;
    QString ShuJu3;

    // Makes the QR picture of ShuJu1, sets the caption and the question line.
    void prepare();
    bool failed() const { return m_failed; }
    const QImage &qrPicture() const { return m_qrPicture; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void XuanZeDaYinClick();
    void YuLanClick();
    void DaYinClick();
    // Runs a print action; whatever it throws ends the action as a failure.
    void guarded(void (THXiTongDaYin::*action)());
    void printWithDialog();
    void preview();
    void printDirect();
    std::shared_ptr<const ReportRenderer> loadReport();
    void finish(const PrintOutput::Result &result);
    void fail(const QString &message);

    QLabel *m_question;
    QPushButton *m_withDialog;
    QPushButton *m_preview;
    QPushButton *m_print;
    QPushButton *m_close;
    QImage m_qrPicture;
    bool m_failed = false;
};
