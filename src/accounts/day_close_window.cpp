/*
 * Builds the 日结报表 window: two date boxes, a 查询 button, and a table of counts and amounts, with
 * export and print. load reads the range, asks DayClose for the figures and the operator names,
 * and turns them into a report whose columns are the operators and the shop total. The report,
 * names and range texts are stored only after both reads succeed. fillTable, exportSheet and print
 * all work from those stored members, not from the date boxes. Every path through load emits
 * loaded, whether it succeeds or not.
 */
#include "day_close_window.h"

#include "database.h"
#include "date_range.h"
#include "print_preparation.h"
#include "session.h"
#include "shared_routines.h"
#include "spreadsheet_export.h"
#include "work_progress.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString WindowName = QStringLiteral("日结报表");
const QString Total = QStringLiteral("全店合计");

bool allowed(const QString &function)
{
    if (TGGShiWu::SW_GongNengQuanXian(WindowName, function))
        return true;
    TGGShiWu::SW_TiShi(QStringLiteral("#002"));
    return false;
}

QPushButton *button(const QString &text, const QString &objectName)
{
    auto *result = new QPushButton(text);
    result->setObjectName(objectName);
    return result;
}

// Rows without a count, as decided by DayClose::rowHasCount, show an empty count cell in both the
// table and the printout.
QString countText(const DayClose::Cell &cell, int row)
{
    return DayClose::rowHasCount(row) ? QString::number(cell.count) : QString();
}

} // namespace

THRiJieBaoBiao::THRiJieBaoBiao(QWidget *parent)
    : QWidget(parent), m_range(std::make_unique<DateRange>(QStringLiteral("KaiShiRiQi"), QStringLiteral("JieShuRiQi")))
{
    setObjectName(QStringLiteral("THRiJieBaoBiao"));
    setWindowTitle(WindowName);
    setAttribute(Qt::WA_DeleteOnClose);
    m_table = new QTableWidget;
    m_table->setObjectName(QStringLiteral("BiaoGe"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row of the report fits a 768-pixel screen without scrolling, as the lists' rows do.
    m_table->verticalHeader()->setDefaultSectionSize(24);
    QPushButton *search = button(QStringLiteral("查询"), QStringLiteral("BChaXun"));
    QPushButton *exportButton = button(QStringLiteral("导出"), QStringLiteral("DaoChu"));
    QPushButton *printButton = button(QStringLiteral("打印"), QStringLiteral("DaYin"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(m_range->from());
    bar->addWidget(m_range->to());
    bar->addWidget(search);
    bar->addStretch();
    bar->addWidget(exportButton);
    bar->addWidget(printButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_table, 1);
    resize(900, 560);

    connect(search, &QPushButton::clicked, this, &THRiJieBaoBiao::load);
    connect(exportButton, &QPushButton::clicked, this, &THRiJieBaoBiao::exportSheet);
    connect(printButton, &QPushButton::clicked, this, &THRiJieBaoBiao::print);
}

THRiJieBaoBiao::~THRiJieBaoBiao() = default;

void THRiJieBaoBiao::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only a show the program requests queues a load; a spontaneous show, such as one from the
    // window system, does not reload. The zero delay makes load run after the show has finished.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, &THRiJieBaoBiao::load);
}

void THRiJieBaoBiao::load()
{
    const auto range = m_range->texts();
    // An unusable range reads nothing but still emits loaded.
    if (!range) {
        Q_EMIT loaded();
        return;
    }
    const QDate from = QDate::fromString(range->first, Qt::ISODate);
    const QDate to = QDate::fromString(range->second, Qt::ISODate);
    // An empty operator id asks for every operator. Without the 全部员工 function, only the logged-in
    // operator's figures are collected.
    const QString onlyOperator = TGGShiWu::SW_GongNengQuanXian(WindowName, QStringLiteral("全部员工"))
                                     ? QString()
                                     : session().operatorId();
    const QSqlDatabase db = TTData::instance().Adata();
    const auto figures = DayClose::collect(db, from, to, onlyOperator);
    const auto names = DayClose::operatorNames(db);
    // Both reads are checked before any member changes, so a failure keeps the previous report on
    // screen.
    if (!figures || !names) {
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        Q_EMIT loaded();
        return;
    }
    // The range texts are stored with the report, so export and print title the figures actually
    // shown, not whatever the date boxes hold now.
    m_from = range->first;
    m_to = range->second;
    m_names = *names;
    m_report = DayClose::report(*figures, to);
    fillTable();
    Q_EMIT loaded();
}

QString THRiJieBaoBiao::columnCaption(int column) const
{
    // Any column at or past the operator count is titled 全店合计. An id without a name in m_names is
    // shown as the id itself.
    if (column >= m_report.operatorIds.size())
        return Total;
    const QString id = m_report.operatorIds.at(column);
    return m_names.value(id, id);
}

QString THRiJieBaoBiao::rangeText() const
{
    return m_from + QStringLiteral(" 至 ") + m_to;
}

void THRiJieBaoBiao::fillTable()
{
    const QStringList rows = DayClose::rowCaptions();
    const int columns = int(m_report.columns.size());
    // clear drops the old items and headers before the sizes change.
    m_table->clear();
    m_table->setRowCount(int(rows.size()));
    // Each report column takes two table columns: report column 1's count goes to table column 2
    // and its amount to table column 3.
    m_table->setColumnCount(columns * 2);
    m_table->setVerticalHeaderLabels(rows);
    QStringList headers;
    for (int column = 0; column < columns; ++column)
        headers << columnCaption(column) + QStringLiteral("笔数") << columnCaption(column) + QStringLiteral("金额");
    m_table->setHorizontalHeaderLabels(headers);
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows.size(); ++row) {
            const DayClose::Cell &cell = m_report.columns.at(column).at(row);
            auto *count = new QTableWidgetItem(countText(cell, row));
            auto *amount = new QTableWidgetItem(cell.amount.toString());
            count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, column * 2, count);
            m_table->setItem(row, column * 2 + 1, amount);
        }
    }
}

void THRiJieBaoBiao::exportSheet()
{
    if (!allowed(QStringLiteral("导出")))
        return;
    const std::optional<QString> chosen = chooseSpreadsheetFile();
    if (!chosen)
        return;
    // The first sheet column holds the row captions under a title with the range. After it, table
    // columns alternate count and amount, so odd table indexes are money, matching fillTable's
    // layout.
    QList<SheetColumn> columns{{WindowName + QStringLiteral(" ") + rangeText(), SheetCellKind::Text}};
    for (int column = 0; column < m_table->columnCount(); ++column)
        columns << SheetColumn{m_table->horizontalHeaderItem(column)->text(),
                               column % 2 ? SheetCellKind::Money : SheetCellKind::Count};
    QList<ExportRow> rows;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        QStringList cells{m_table->verticalHeaderItem(row)->text()};
        for (int column = 0; column < m_table->columnCount(); ++column)
            cells << m_table->item(row, column)->text();
        // Exported rows are numbered from 1.
        rows << ExportRow{row + 1, cells};
    }
    exportWithProgress(*chosen, WindowName, columns, true, rows, this);
}

// A roll is too narrow for columns side by side: each operator's block
// follows the last, the shop's total at the end.
void THRiJieBaoBiao::print()
{
    if (!allowed(QStringLiteral("打印")))
        return;
    PrintSheet sheet{.subtitle = WindowName, .number = {}, .remark = QString(), .contents = {{1, rangeText()}}};
    const QStringList rows = DayClose::rowCaptions();
    // Each report column prints as a bracketed caption line with two empty cells, followed by one
    // line per row caption with its count and amount.
    for (int column = 0; column < m_report.columns.size(); ++column) {
        sheet.lines << QStringList{QStringLiteral("【%1】").arg(columnCaption(column)), QString(), QString()};
        for (int row = 0; row < rows.size(); ++row) {
            const DayClose::Cell &cell = m_report.columns.at(column).at(row);
            sheet.lines << QStringList{rows.at(row), countText(cell, row), cell.amount.toString()};
        }
    }
    if (!printSheet(sheet, WindowName, QStringLiteral("是否打印当前日结报表")))
        TGGShiWu::SW_TiShi(QStringLiteral("#008"));
}
