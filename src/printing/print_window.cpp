/*
 * Runs the modal print window. The caller fills the public fields and calls prepare(), which
 * builds the QR picture from ShuJu1 and sets the caption and question. Each action then loads the
 * template named by MoBan and the current print data into a ReportRenderer and hands it to
 * PrintOutput or to the preview. Every action runs through guarded: an exception, a load error or
 * a failed Result all reach fail, which sets m_failed, warns and rejects, while any other ending
 * accepts. F1–F3 and Escape click the matching buttons, so keyboard and mouse share one path.
 */
#include "print_window.h"

#include "app_paths.h"
#include "database.h"
#include "messages.h"
#include "print_tables.h"
#include "qr_code.h"
#include "receipt_jobs.h"
#include "report_preview.h"
#include "report_renderer.h"
#include "template_store.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <exception>

namespace {

const QString DefaultQuestion = QStringLiteral("是否打印当前信息");
const QString MessageTitle = QStringLiteral("提示");

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *result = new QPushButton(text, parent);
    result->setObjectName(name);
    // With autoDefault off, Enter does not press whichever button has focus; actions come only
    // from clicks or the function keys.
    result->setAutoDefault(false);
    result->setMinimumSize(100, 32);
    return result;
}

} // namespace

THXiTongDaYin::THXiTongDaYin(QWidget *parent)
    : QDialog(parent)
    , m_question(new QLabel(DefaultQuestion, this))
    , m_withDialog(button(QStringLiteral("BXuanZeDaYin"), QStringLiteral("选择打印  F1 "), this))
    , m_preview(button(QStringLiteral("BYuLan"), QStringLiteral("预览  F2"), this))
    , m_print(button(QStringLiteral("BDaYin"), QStringLiteral("打印  F3"), this))
    , m_close(button(QStringLiteral("BGuanBi"), QStringLiteral("关闭  Ese"), this))
{
    setObjectName(QStringLiteral("THXiTongDaYin"));
    setWindowTitle(QStringLiteral("打印"));
    m_question->setObjectName(QStringLiteral("LTiShi"));
    QFont questionFont = m_question->font();
    questionFont.setPointSizeF(questionFont.pointSizeF() * 1.25);
    questionFont.setBold(true);
    m_question->setFont(questionFont);
    m_question->setWordWrap(true);

    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(40, 40));
    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addWidget(m_question, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *each : {m_withDialog, m_preview, m_print, m_close})
        buttons->addWidget(each);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(18);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    // The window is fixed at its natural size, but never smaller than 500×150.
    setFixedSize(sizeHint().expandedTo(QSize(500, 150)));

    connect(m_withDialog, &QPushButton::clicked, this, &THXiTongDaYin::XuanZeDaYinClick);
    connect(m_preview, &QPushButton::clicked, this, &THXiTongDaYin::YuLanClick);
    connect(m_print, &QPushButton::clicked, this, &THXiTongDaYin::DaYinClick);
    // Closing rejects without setting m_failed, so the caller counts a closed window as not
    // failed.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

void THXiTongDaYin::prepare()
{
    // loadReport passes this picture to every ReportRenderer it builds, so prepare must run before
    // any action.
    m_qrPicture = SW_ShengCheng(ShuJu1);
    // Kept for anyone who wants the last code as a file: only in the data folder.
    const QString file = AppPaths::dataFile(QStringLiteral("Data/QHErWeiMa.bmp"));
    // The folder is created first, so the picture can be saved on a fresh data folder.
    QDir().mkpath(QFileInfo(file).absolutePath());
    m_qrPicture.save(file, "BMP");
    setWindowTitle(BiaoTi);
    m_question->setText(TiShi.isEmpty() ? DefaultQuestion : TiShi);
}

void THXiTongDaYin::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F1:
        m_withDialog->click();
        return;
    case Qt::Key_F2:
        m_preview->click();
        return;
    case Qt::Key_F3:
        m_print->click();
        return;
    case Qt::Key_Escape:
        m_close->click();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void THXiTongDaYin::XuanZeDaYinClick()
{
    // The question changes before the printer dialog opens. If that dialog is cancelled, finish
    // still accepts and the window closes.
    m_question->setText(QStringLiteral("请选择打印机"));
    guarded(&THXiTongDaYin::printWithDialog);
}

void THXiTongDaYin::YuLanClick()
{
    // With a blank template name, preview and direct print do nothing and leave the window open.
    // Choose-printer has no such check and goes straight to loading.
    if (!MoBan.trimmed().isEmpty())
        guarded(&THXiTongDaYin::preview);
}

void THXiTongDaYin::DaYinClick()
{
    if (!MoBan.trimmed().isEmpty())
        guarded(&THXiTongDaYin::printDirect);
}

void THXiTongDaYin::guarded(void (THXiTongDaYin::*action)())
{
    try {
        (this->*action)();
    } catch (const std::exception &error) {
        // what() is read as local 8-bit text before it is shown in the warning.
        fail(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        fail(QStringLiteral("打印失败"));
    }
}

void THXiTongDaYin::printWithDialog()
{
    if (const auto renderer = loadReport())
        finish(PrintOutput::printWithDialog(*renderer, this));
}

void THXiTongDaYin::preview()
{
    const auto renderer = loadReport();
    if (!renderer)
        return;
    // The dialog shares the renderer through the shared pointer. Closing the preview accepts this
    // window whatever happened inside it.
    ReportPreviewDialog dialog(renderer, MoBan.trimmed(), this);
    dialog.exec();
    accept();
}

// A receipt for the receipt printer is queued and the window closes at once;
// the printer's worker lays it out and sends it.
void THXiTongDaYin::printDirect()
{
    QString error;
    // Receipt routing comes first; only a template that is not routed falls through to the normal
    // printer path.
    switch (ReceiptJobs::queueIfRouted(MoBan, ShuJu1, &error)) {
    case ReceiptJobs::Queued::Queued:
        accept();
        return;
    case ReceiptJobs::Queued::Failed:
        fail(error);
        return;
    case ReceiptJobs::Queued::NotRouted:
        break;
    }
    if (const auto renderer = loadReport())
        finish(PrintOutput::printDirect(*renderer, this));
}

std::shared_ptr<const ReportRenderer> THXiTongDaYin::loadReport()
{
    const TemplateStore::Loaded loaded = TemplateStore::load(MoBan);
    if (!loaded.ok()) {
        fail(loaded.error);
        return nullptr;
    }
    QString error;
    // The print data is reread from the database on every action, so each action prints the
    // current rows.
    std::optional<PrintData> data = PrintData::load(TTData::instance().LSsjdb(), &error);
    if (!data) {
        fail(QStringLiteral("无法读取打印数据：") + error);
        return nullptr;
    }
    return std::make_shared<const ReportRenderer>(loaded.report, std::move(*data), m_qrPicture);
}

void THXiTongDaYin::finish(const PrintOutput::Result &result)
{
    // Cancelled counts as success here: the window accepts and failed() stays false.
    if (result.outcome == PrintOutput::Outcome::Failed)
        fail(result.error);
    else
        accept();
}

void THXiTongDaYin::fail(const QString &message)
{
    m_failed = true;
    Messages::warning(message, MessageTitle);
    reject();
}
