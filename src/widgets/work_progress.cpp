/*
 * Runs a job on the long-work pool while a nested event loop keeps the window responsive, and
 * shows a progress dialog fed by polling a shared counter; exportWithProgress wraps a spreadsheet
 * write in it and reports the outcome.
 */
#include "work_progress.h"

#include "messages.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent>

#include <memory>

namespace {

// Work done sooner shows no dialog at all.
constexpr int ShowAfter = 500;
constexpr int PollInterval = 100;

} // namespace

void runWithProgress(QWidget *parent, const QString &label, const std::function<void(LongWork::Progress &)> &work)
{
    // Shared with the worker, so the counters outlive whichever side finishes last.
    auto progress = std::make_shared<LongWork::Progress>();
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    // Connected before the job starts, so a job that finishes at once still ends the loop.
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(&LongWork::pool(), [work, progress] { work(*progress); }));

    QProgressDialog dialog(label, QStringLiteral("取消"), 0, 0, parent);
    dialog.setObjectName(QStringLiteral("JinDuChuangKou"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(ShowAfter);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [progress] { progress->cancelled = true; });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&dialog, progress] {
        // A total of 0 still gives a maximum of 1, so the bar shows 0% rather than the busy
        // indicator; with 250 total and 100 done it shows 40%.
        dialog.setMaximum(int(std::max<long long>(progress->total, 1)));
        dialog.setValue(int(progress->done));
    });
    poll.start(PollInterval);
    if (!watcher.isFinished())
        loop.exec();
    // The job may hold references to the caller's locals, as the export's result and error do, so
    // this never returns before the job has ended.
    watcher.waitForFinished();
}

void exportWithProgress(const QString &file, const QString &sheetName, const QList<SheetColumn> &columns,
                        bool captionRow, const QList<ExportRow> &rows, QWidget *parent)
{
    ExportResult result = ExportResult::Failed;
    QString error;
    runWithProgress(parent, QStringLiteral("正在导出数据，请稍候……"), [&](LongWork::Progress &progress) {
        result = writeSpreadsheet(file, sheetName, columns, captionRow, rows, &error, &progress);
    });
    if (result == ExportResult::Cancelled) {
        Messages::information(QStringLiteral("数据导出已取消"));
        return;
    }
    if (result == ExportResult::Failed) {
        Messages::show(QStringLiteral("提示"), QStringLiteral("数据导出失败：") + error, Messages::Icon::Warning);
        return;
    }
    if (Messages::ask(QStringLiteral("数据导出成功，是否打开当前数据")))
        Messages::openExternally(QUrl::fromLocalFile(file));
}
