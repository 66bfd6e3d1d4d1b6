#include "import_window.h"

#include "attribute_tree.h"
#include "import_run.h"
#include "list_rows.h"
#include "database.h"
#include "messages.h"
#include "shared_routines.h"

#include <QCheckBox>
#include <QCoreApplication>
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

namespace {

constexpr int KeyRole = Qt::UserRole;
constexpr int TreeDelay = 300;
const QString StageFunction = QStringLiteral("临时导入");
const QString ImportFunction = QStringLiteral("选择导入");

QPushButton *button(const QString &text, const QString &name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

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
    m_startTimer.setSingleShot(true);
    m_startTimer.setInterval(TreeDelay);
    connect(&m_startTimer, &QTimer::timeout, this, &ImportWindow::loadTree);
    buildControls();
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
        if (column > 0)
            ListRows::sortByText(m_list, column);
    });

    m_log = new QPlainTextEdit;
    m_log->setObjectName(QStringLiteral("Memo1"));
    m_log->setReadOnly(true);
    auto *logBox = new QGroupBox(QStringLiteral("记录"));
    logBox->setObjectName(QStringLiteral("JiLu"));
    auto *logLayout = new QVBoxLayout(logBox);
    logLayout->addWidget(m_log);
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
    connect(cancel, &QPushButton::clicked, this, [this] { m_cancel = true; });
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
    m_checkAll->setChecked(false);
    const auto failed = [this] { Messages::show(m_kind.readFailureTitle, m_kind.readFailure, Messages::Icon::Information); };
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
    m_status->showMessage(m_kind.statusPrefix + QString::number(rows->size()) + QStringLiteral(" 条。"));
}

void ImportWindow::fillList(const QList<StagedRow> &rows)
{
    m_staged.clear();
    m_list->setUpdatesEnabled(false);
    m_list->clearContents();
    m_list->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const StagedRow &staged = rows.at(row);
        m_staged.insert(staged.id, staged);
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
    if (m_running || !permitted(m_kind, ImportFunction))
        return;
    if (m_kind.hasTree() && m_categoryId.isEmpty()) {
        Messages::information(m_kind.noCategoryText);
        return;
    }
    if (!Messages::ask(m_kind.confirmation))
        return;
    setRunning(true);
    // The panel is drawn before the run takes the thread.
    QTimer::singleShot(1, this, &ImportWindow::runImport);
}

void ImportWindow::runImport()
{
    m_log->clear();
    ImportHooks hooks;
    hooks.progress = [this](int done, int total) { showProgress(done, total); };
    hooks.cancelled = [this] { return cancelRequested(); };
    const ImportOutcome outcome = ::runImport(m_kind, m_categoryId, checkedRows(), hooks);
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
        if (staged.values.value(0).trimmed().isEmpty())
            continue;
        rows << ImportRow{staged.id, staged.sheetRow, staged.values};
    }
    return rows;
}

void ImportWindow::removeImported(const QList<qint64> &keys)
{
    const QSet<qint64> imported(keys.cbegin(), keys.cend());
    m_list->setUpdatesEnabled(false);
    for (int row = m_list->rowCount() - 1; row >= 0; --row) {
        const qint64 key = m_list->item(row, 0)->data(KeyRole).toLongLong();
        if (!imported.contains(key))
            continue;
        m_list->removeRow(row);
        m_staged.remove(key);
    }
    m_list->setUpdatesEnabled(true);
}

void ImportWindow::showOutcome(const ImportOutcome &outcome)
{
    // One append for all lines: ten thousand single appends would hold the window.
    m_log->setPlainText((outcome.lines + QStringList{outcome.summary()}).join(QLatin1Char('\n')));
    m_status->showMessage(outcome.summary());
}

void ImportWindow::setRunning(bool running)
{
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_running = running;
    m_cancel = false;
    m_mainArea->setEnabled(!running);
    m_waiting->move((width() - m_waiting->width()) / 2, (height() - m_waiting->height()) / 2);
    m_waiting->setVisible(running);
    m_waiting->raise();
}

void ImportWindow::showProgress(int done, int total)
{
    m_progress->setRange(0, qMax(total, 1));
    m_progress->setValue(done);
}

bool ImportWindow::cancelRequested()
{
    QCoreApplication::processEvents();
    return m_cancel;
}

void ImportWindow::askToClose()
{
    if (Messages::ask(QStringLiteral("是否确定退出") + m_kind.windowName))
        close();
}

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
