/*
 * Drives one import kind from spreadsheet to database. stageFile stages a file through
 * ImportStaging, and fillList shows it, keeping each staged row in m_staged under its staging id.
 * startImport checks permission, category and confirmation, then shows the waiting panel.
 * runImport hands the checked rows to runImportOnOwnConnection on LongWork's pool; the worker
 * shares m_run with the window, which the 200 ms timer polls and 取消 marks. When the watcher
 * finishes, finishImport drops the imported rows from the list and shows the outcome. The four
 * subclasses differ only in the kind they pass.
 */
#include "import_window.h"

#include "attribute_tree.h"
#include "database.h"
#include "list_rows.h"
#include "messages.h"
#include "shared_routines.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

// The number item keeps the staging id under this role; checkedRows and removeImported read it
// back to reach m_staged.
constexpr int KeyRole = Qt::UserRole;
constexpr int TreeDelay = 300;
// How often the panel shows the run's progress.
constexpr int ProgressInterval = 200;
const QString StageFunction = QStringLiteral("临时导入");
const QString ImportFunction = QStringLiteral("选择导入");

QPushButton *button(const QString &text, const QString &name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

// When the right is missing, shows the #002 prompt and returns false.
bool permitted(const ImportKind &kind, const QString &function)
{
    if (TGGShiWu::SW_GongNengQuanXian(kind.windowName, function))
        return true;
    TGGShiWu::SW_TiShi(QStringLiteral("#002"));
    return false;
}

} // namespace

ImportWindow::ImportWindow(const ImportKind &kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setObjectName(kind.className);
    setWindowTitle(kind.windowName);
    m_startTimer.setObjectName(QStringLiteral("ChuShi"));
    // Single-shot, so each start loads the tree once, 300 ms later.
    m_startTimer.setSingleShot(true);
    m_startTimer.setInterval(TreeDelay);
    connect(&m_startTimer, &QTimer::timeout, this, &ImportWindow::loadTree);
    m_progressTimer.setInterval(ProgressInterval);
    connect(&m_progressTimer, &QTimer::timeout, this, &ImportWindow::showProgress);
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &ImportWindow::finishImport);
    buildControls();
}

// A window closed while its import runs cancels it and waits for the rollback.
ImportWindow::~ImportWindow()
{
    // With no run there is nothing to wait for. Otherwise it sets the shared flag and blocks until
    // the worker returns, so the worker cannot outlive the window.
    if (!m_running)
        return;
    m_run->cancelled = true;
    m_watcher.waitForFinished();
}

void ImportWindow::buildControls()
{
    m_mainArea = buildMainArea();
    m_status = new QStatusBar;
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_mainArea, 1);
    layout->addWidget(m_status);
    // Parented to the window but outside the layout, so it floats over the main area; setRunning
    // places it.
    m_waiting = buildWaitingPanel();
    resize(1000, 640);
}

QWidget *ImportWindow::buildMainArea()
{
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    AttributeTree::followExpansion(m_tree);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &ImportWindow::chooseCategory);
    m_treeTabs = new QTabWidget;
    m_treeTabs->addTab(m_tree, m_kind.treeTab);
    m_treeTabs->setFixedWidth(220);
    // Kinds without a tree hide the tab, and startImport then needs no category.
    m_treeTabs->setVisible(m_kind.hasTree());

    m_stage = button(StageFunction, QStringLiteral("LinShiDaoRu"));
    m_import = button(ImportFunction, QStringLiteral("XuanZeDaoRu"));
    auto *exit = button(QStringLiteral("退出"), QStringLiteral("TuiChu"));
    connect(m_stage, &QPushButton::clicked, this, &ImportWindow::stageFile);
    connect(m_import, &QPushButton::clicked, this, &ImportWindow::startImport);
    connect(exit, &QPushButton::clicked, this, &ImportWindow::askToClose);
    m_checkAll = new QCheckBox(QStringLiteral("全选"));
    m_checkAll->setObjectName(QStringLiteral("CheckBox1"));
    connect(m_checkAll, &QCheckBox::toggled, this, &ImportWindow::checkAll);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_checkAll);
    buttons->addStretch();
    for (QPushButton *b : {m_stage, m_import, exit})
        buttons->addWidget(b);

    m_list = new QTableWidget;
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setColumnCount(int(m_kind.captions.size()) + 1);
    m_list->setHorizontalHeaderLabels(QStringList{QStringLiteral("序号")} + m_kind.captions);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->verticalHeader()->hide();
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Column 0 holds the check boxes and running numbers, so only value columns sort.
        if (column > 0)
            ListRows::sortByText(m_list, column);
    });

    m_log = new QPlainTextEdit;
    m_log->setObjectName(QStringLiteral("Memo1"));
    m_log->setReadOnly(true);
    m_onlyFailures = new QCheckBox(QStringLiteral("只看失败"));
    m_onlyFailures->setObjectName(QStringLiteral("ZhiKanShiBai"));
    connect(m_onlyFailures, &QCheckBox::toggled, this, &ImportWindow::showLog);
    auto *logBox = new QGroupBox(QStringLiteral("记录"));
    logBox->setObjectName(QStringLiteral("JiLu"));
    auto *logLayout = new QHBoxLayout(logBox);
    logLayout->addWidget(m_log, 1);
    logLayout->addWidget(m_onlyFailures, 0, Qt::AlignTop);
    logBox->setFixedHeight(150);

    auto *right = new QVBoxLayout;
    right->addLayout(buttons);
    right->addWidget(m_list, 1);
    right->addWidget(logBox);
    auto *area = new QWidget;
    auto *layout = new QHBoxLayout(area);
    layout->addWidget(m_treeTabs);
    layout->addLayout(right, 1);
    return area;
}

QFrame *ImportWindow::buildWaitingPanel()
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("DengDai"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    auto *busy = new QProgressBar;
    busy->setRange(0, 0);   // the moving picture while the run works
    busy->setTextVisible(false);
    busy->setMaximumHeight(8);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("JinDu"));
    auto *cancel = button(QStringLiteral("取消"), QStringLiteral("QuXiao"));
    connect(cancel, &QPushButton::clicked, this, &ImportWindow::cancel);
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(new QLabel(QStringLiteral("正在导入，请稍候……")));
    layout->addWidget(busy);
    layout->addWidget(m_progress);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    panel->setFixedSize(320, 140);
    panel->hide();
    return panel;
}

void ImportWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Once per opening: an empty tree's message must not come back each time the page is brought forward.
    if (event->spontaneous() || !m_kind.hasTree() || m_treeRequested)
        return;
    m_treeRequested = true;
    m_startTimer.start();
}

void ImportWindow::loadTree()
{
    // Cleared first, so a failed or empty build leaves no earlier category chosen.
    m_categoryId.clear();
    if (!AttributeTree::build(m_tree, m_kind.treeKind)) {
        Messages::warning(QStringLiteral("数据查询失败"));
        return;
    }
    if (m_tree->topLevelItemCount() == 0) {
        Messages::information(m_kind.emptyTreeText);
        return;
    }
    m_tree->expandAll();
}

void ImportWindow::chooseCategory()
{
    m_categoryId = AttributeTree::id(m_tree->currentItem());
}

void ImportWindow::stageFile()
{
    if (!permitted(m_kind, StageFunction))
        return;
    // Unchecking emits toggled only when the box was checked; checkAll then unchecks the old rows.
    m_checkAll->setChecked(false);
    const auto failed = [this] { Messages::show(m_kind.readFailureTitle, m_kind.readFailure, Messages::Icon::Information); };
    // The table is emptied before the dialog, so a cancelled dialog leaves it empty while the list
    // keeps its rows; checkedRows reads m_staged, not the table.
    if (!ImportStaging::clear()) {
        failed();
        return;
    }
    const std::optional<QString> file =
        Messages::openFileName(m_kind.windowName, QStringLiteral("Excel文件(*.xls *.xlsx);;Excel文件(*.xls);;Excel文件(*.xlsx)"));
    if (!file)
        return;
    if (!ImportStaging::load(*file, m_kind.sheetColumns)) {
        failed();
        return;
    }
    showStaged();
}

void ImportWindow::showStaged()
{
    const std::optional<QList<StagedRow>> rows = ImportStaging::rows(int(m_kind.sheetColumns.size()));
    if (!rows) {
        Messages::warning(ServerConnection::withAwayLine(QStringLiteral("显示数据失败")));
        return;
    }
    fillList(*rows);
    // With 250 rows the status reads the kind's prefix, then "250 条。".
    m_status->showMessage(m_kind.statusPrefix + QString::number(rows->size()) + QStringLiteral(" 条。"));
}

void ImportWindow::fillList(const QList<StagedRow> &rows)
{
    // m_staged is rebuilt from scratch, so it matches the new list row for row.
    m_staged.clear();
    m_list->setUpdatesEnabled(false);
    m_list->clearContents();
    m_list->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const StagedRow &staged = rows.at(row);
        m_staged.insert(staged.id, staged);
        // Shows the 1-based list position, not the sheet row: the third row reads "3".
        auto *number = new QTableWidgetItem(QString::number(row + 1));
        number->setFlags(number->flags() | Qt::ItemIsUserCheckable);
        number->setCheckState(Qt::Unchecked);
        number->setData(KeyRole, staged.id);
        m_list->setItem(row, 0, number);
        for (int column = 0; column < staged.values.size(); ++column)
            m_list->setItem(row, column + 1, new QTableWidgetItem(staged.values.at(column)));
        ListRows::colour(m_list, row);
    }
    m_list->setUpdatesEnabled(true);
}

void ImportWindow::checkAll(bool checked)
{
    m_list->setUpdatesEnabled(false);
    for (int row = 0; row < m_list->rowCount(); ++row)
        m_list->item(row, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_list->setUpdatesEnabled(true);
}

void ImportWindow::startImport()
{
    // A second press during a run is ignored.
    if (m_running || !permitted(m_kind, ImportFunction))
        return;
    if (m_kind.hasTree() && m_categoryId.isEmpty()) {
        Messages::information(m_kind.noCategoryText);
        return;
    }
    if (!Messages::ask(m_kind.confirmation))
        return;
    setRunning(true);
    // A "取消" pressed before the run begins counts too.
    m_run = std::make_shared<LongWork::Progress>();
    // runImport starts only after this returns to the event loop, with the panel already set
    // visible.
    QTimer::singleShot(1, this, &ImportWindow::runImport);
}

void ImportWindow::runImport()
{
    m_log->clear();
    ImportHooks hooks;
    // The lambdas hold copies of the shared pointer, so the Progress outlives the window if
    // needed; showProgress reads total and done on the window's thread.
    hooks.progress = [run = m_run](int done, int total) {
        run->total = total;
        run->done = done;
    };
    hooks.cancelled = [run = m_run] { return run->cancelled.load(); };
    hooks.storedPassword = m_storedPassword;
    // checkedRows runs here on the window's thread, and the worker gets a copy of the rows and
    // category; kind is captured by reference.
    m_watcher.setFuture(QtConcurrent::run(&LongWork::pool(), [&kind = m_kind, category = m_categoryId,
                                                              rows = checkedRows(), hooks] {
        return runImportOnOwnConnection(kind, category, rows, hooks);
    }));
    m_progressTimer.start();
}

void ImportWindow::finishImport()
{
    m_progressTimer.stop();
    const ImportOutcome outcome = m_watcher.result();
    // outcome.imported holds staging ids, since checkedRows puts staged.id in each ImportRow's
    // key.
    removeImported(outcome.imported);
    showOutcome(outcome);
    setRunning(false);
    Messages::information(outcome.summary());
}

// The checked rows with a number, from the last list row up.
QList<ImportRow> ImportWindow::checkedRows() const
{
    QList<ImportRow> rows;
    for (int row = m_list->rowCount() - 1; row >= 0; --row) {
        const QTableWidgetItem *item = m_list->item(row, 0);
        if (item->checkState() != Qt::Checked)
            continue;
        const StagedRow &staged = m_staged[item->data(KeyRole).toLongLong()];
        // A row whose first value is blank after trimming is left out, checked or not.
        if (staged.values.value(0).trimmed().isEmpty())
            continue;
        rows << ImportRow{staged.id, staged.sheetRow, staged.values};
    }
    return rows;
}

// Runs of neighbouring rows go in one step each: ten thousand single removals
// would each move every row below.
void ImportWindow::removeImported(const QList<qint64> &keys)
{
    const QSet<qint64> imported(keys.cbegin(), keys.cend());
    m_list->setUpdatesEnabled(false);
    // Walks up from the last row, gathering each run of imported rows and removing it in one call;
    // removing from the bottom keeps the indexes above valid. Example: rows 0 to 5 with 2, 3 and 4
    // imported: row 5 stays, then first falls from 4 to 1, removeRows(2, 3) runs and the walk goes
    // on at row 0.
    int row = m_list->rowCount() - 1;
    while (row >= 0) {
        int first = row;
        while (first >= 0 && imported.contains(m_list->item(first, 0)->data(KeyRole).toLongLong())) {
            m_staged.remove(m_list->item(first, 0)->data(KeyRole).toLongLong());
            --first;
        }
        if (first < row)
            m_list->model()->removeRows(first + 1, row - first);
        row = first - 1;
    }
    m_list->setUpdatesEnabled(true);
}

void ImportWindow::showOutcome(const ImportOutcome &outcome)
{
    // Kept so showLog can redraw when 只看失败 is toggled.
    m_outcome = outcome;
    showLog();
    m_status->showMessage(outcome.summary());
}

// One text for all lines: ten thousand single appends would hold the window.
void ImportWindow::showLog()
{
    if (!m_onlyFailures->isChecked()) {
        m_log->setPlainText(m_outcome.lines().join(QLatin1Char('\n')));
        return;
    }
    // Failures alone, under their headline only when there are any.
    QStringList failures = m_outcome.failures;
    if (!failures.isEmpty())
        failures.prepend(m_outcome.failureHeadline());
    m_log->setPlainText(failures.join(QLatin1Char('\n')));
}

void ImportWindow::setRunning(bool running)
{
    // Resets a bar left full by an earlier run until showProgress sets the real range.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_running = running;
    m_mainArea->setEnabled(!running);
    // Centred on the current size; the panel does not follow later resizes.
    m_waiting->move((width() - m_waiting->width()) / 2, (height() - m_waiting->height()) / 2);
    m_waiting->setVisible(running);
    m_waiting->raise();
}

void ImportWindow::showProgress()
{
    // A total of 0 would give range 0 to 0, the busy picture; the floor of 1 makes it 0 to 1.
    m_progress->setRange(0, int(std::max<long long>(m_run->total, 1)));
    m_progress->setValue(int(m_run->done));
}

void ImportWindow::cancel()
{
    // m_run stays null until the first import starts.
    if (m_run)
        m_run->cancelled = true;
}

void ImportWindow::askToClose()
{
    if (Messages::ask(QStringLiteral("是否确定退出") + m_kind.windowName))
        close();
}

// Each subclass only chooses the kind.
THChanPinXinXiDaoRu::THChanPinXinXiDaoRu(QWidget *parent)
    : ImportWindow(ImportKinds::products(), parent)
{
}

THWangLaiDanWeiDaoRu::THWangLaiDanWeiDaoRu(QWidget *parent)
    : ImportWindow(ImportKinds::partners(), parent)
{
}

THKehuHuiYuanDaoRu::THKehuHuiYuanDaoRu(QWidget *parent)
    : ImportWindow(ImportKinds::members(), parent)
{
}

THGongSiYuanGongDaoRu::THGongSiYuanGongDaoRu(QWidget *parent)
    : ImportWindow(ImportKinds::employees(), parent)
{
}
