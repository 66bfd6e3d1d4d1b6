#pragma once

#include "app_settings.h"
#include "print_tables.h"
#include "report_template.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

// Receipts for the receipt printer: which prints go there, and the bytes of
// one. The GUI thread only reads the template and the print tables; laying
// out, rastering and sending happen on the printer's worker.
namespace ReceiptJobs {

enum class Queued { NotRouted, Queued, Failed };

// When a receipt printer is set and the template is a roll the shop sends to
// it: reads the template (its 58 mm twin on 58 mm paper, where there is one)
// and the print tables as they are now, and queues the receipt with the QR
// code of ShuJu1. Failed, with the reason, when either could not be read.
Queued queueIfRouted(const QString &templateName, const QString &ShuJu1, QString *error);

// The receipt's bytes for the printer as set: text where chosen and every
// character has a two-byte GB18030 code, otherwise a picture.
QByteArray make(const Report::ReportTemplate &report, const PrintData &data, const QString &qrText,
                const TillDevices &devices);
// The picture the printer prints (text mode's look aside).
QImage picture(const Report::ReportTemplate &report, const PrintData &data, const QString &qrText,
               const TillDevices &devices);

// Every shipped or shop-made roll template but the 58 mm twins.
QStringList rollTemplates();
inline const QString TestPageCode = QStringLiteral("QHClient 小票打印测试");
// Chinese, a QR code, a ruler of the paper's columns and a bar across the paper.
Report::ReportTemplate testPage(const TillDevices &devices);
PrintData testPageData(const TillDevices &devices);

} // namespace ReceiptJobs
