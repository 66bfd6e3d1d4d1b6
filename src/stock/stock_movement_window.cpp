/*
 * Lists stock movement documents with their operator's name, pages them through ListWindow, and
 * shows the lines of the selected document in a tab below the list. Searches go by a date range or
 * by a text found in the number or the type; either one first empties the lines tab, which is
 * filled again when the selection changes. Deleting, exporting and printing work on the selected
 * or checked documents, and the detail print takes its lines from the lines tab, so it prints what
 * that tab shows.
 */
#include "stock_movement_window.h"

#include "database.h"
#include "list_rows.h"
#include "messages.h"
#include "money.h"
#include "movement_records.h"
#include "print_preparation.h"
#include "session.h"
#include "shared_routines.h"
#include "stock_documents.h"
#include "text_formats.h"

#include <QCursor>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("库存变动情况");
// The movement table, used both in the FROM clause and as the last source entry.
const QString Headers = QStringLiteral("XSYW_KuCunBianDing_SJB");
// The document number sits in list column 2; the eight ListedColumns from 2 to 9 follow the eight
// setColumns entries in order.
constexpr int NumberColumn = 2;
constexpr int LongestRange = 31;
const QList<int> ListedColumns = {2, 3, 4, 5, 6, 7, 8, 9};

// Builds the status line for a search. For example, with rows 25, pages 3, perPage " " and
// Xing_shu "10", it gives head + "25 条变动信息，合计：3 页，每页 10 条" + end.
StatusText movementStatus(const QString &head, const QString &perPage, const QString &end)
{
    return [head, perPage, end](qint64 rows, qint64 pages) {
        return head + QStringLiteral("%1 条变动信息，合计：%2 页，每页%3%4 条").arg(rows).arg(pages).arg(perPage).arg(session().Xing_shu)
               + end;
    };
}

} // namespace

THKuCunBianDongQingKuang::THKuCunBianDongQingKuang(QWidget *parent)
    : ListWindow(QStringLiteral("THKuCunBianDongQingKuang"), Caption, parent)
{
    setStartDelay(1);
    setKeyColumn(NumberColumn);
    // The LEFT JOIN keeps movements whose operator has no employee row, which then show an empty
    // operator name; "BD_ID desc" lists the newest first.
    setSource({QStringLiteral("BD_ID"),
               QStringLiteral("BD_ID,BD_DanHao,BD_LeiXing,BD_HeJiShuLiAng,BD_HeJiJinE,BD_ShuoMing,BD_BeiZhu,"
                              "BD_ShiJian,YG_XingMing"),
               Headers + QStringLiteral(" LEFT JOIN YGZL_YuanGongJibenXinXi_SJB ON "
                                        "XSYW_KuCunBianDing_SJB.BD_CaoZuoYuanID=YGZL_YuanGongJibenXinXi_SJB.YG_YuanGongID"),
               QStringLiteral("BD_ID desc"), Headers});
    setColumns({{QStringLiteral("单号"), 150, QStringLiteral("BD_DanHao")},
                {QStringLiteral("类型"), 60, QStringLiteral("BD_LeiXing")},
                {QStringLiteral("合计数量"), 80, QStringLiteral("BD_HeJiShuLiAng"), CellFormat::Quantity},
                {QStringLiteral("合计金额"), 90, QStringLiteral("BD_HeJiJinE"), CellFormat::Money},
                {QStringLiteral("说明"), 140, QStringLiteral("BD_ShuoMing")},
                {QStringLiteral("备注"), 140, QStringLiteral("BD_BeiZhu")},
                {QStringLiteral("发生时间"), 150, QStringLiteral("BD_ShiJian"), CellFormat::Date},
                {QStringLiteral("操作员"), 80, QStringLiteral("YG_XingMing")}});
    setAllRowsStatus([](qint64 rows, qint64 pages) {
        return QStringLiteral("系统提示：共有 %1 条变动记录，合计：%2 页，每页%3 条。 ").arg(rows).arg(pages).arg(session().Xing_shu);
    });
    searchPane()->addTab(buildSearchPage(), QStringLiteral("查询"));
    buildToolBar();
    addBelowList(buildLinesPanel());
    connect(list(), &QTableWidget::itemSelectionChanged, this, &THKuCunBianDongQingKuang::documentSelected);
}

QWidget *THKuCunBianDongQingKuang::buildSearchPage()
{
    auto *byDate = new QPushButton(QStringLiteral("查询"));
    byDate->setObjectName(QStringLiteral("BRiQiChaXun"));
    connect(byDate, &QPushButton::clicked, this, &THKuCunBianDongQingKuang::dateSearch);
    auto *dates = new QGroupBox(QStringLiteral("日期查询"));
    auto *dateLayout = new QVBoxLayout(dates);
    dateLayout->addWidget(new QLabel(QStringLiteral("开始日期")));
    dateLayout->addWidget(m_range.from());
    dateLayout->addWidget(new QLabel(QStringLiteral("结束日期")));
    dateLayout->addWidget(m_range.to());
    dateLayout->addWidget(byDate);

    m_text = searchTextBox(QStringLiteral("ChaXunEdit"));
    m_text->setPlaceholderText(QStringLiteral("请输入单号、类型查询"));
    auto *quick = new QPushButton(QStringLiteral("查询"));
    quick->setObjectName(QStringLiteral("BChaXun"));
    connect(quick, &QPushButton::clicked, this, &THKuCunBianDongQingKuang::quickSearch);
    // Return in the search box works like clicking its button, so both paths run the same checks.
    connect(m_text, &QLineEdit::returnPressed, quick, &QPushButton::click);
    auto *fast = new QGroupBox(QStringLiteral("快速查询 "));
    auto *fastLayout = new QVBoxLayout(fast);
    fastLayout->addWidget(m_text);
    fastLayout->addWidget(quick);

    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(dates);
    layout->addWidget(fast);
    layout->addStretch();
    return page;
}

QWidget *THKuCunBianDongQingKuang::buildLinesPanel()
{
    // Ten columns match the ten texts that showLines writes; column 0 stays empty and hidden.
    m_lines = new QTableWidget(0, 10);
    m_lines->setObjectName(QStringLiteral("ListView2"));
    m_lines->setHorizontalHeaderLabels({QString(), QStringLiteral("序号"), QStringLiteral("编号"), QStringLiteral("名称"),
                                        QStringLiteral("规格"), QStringLiteral("单位"), QStringLiteral("数量"),
                                        QStringLiteral("单价"), QStringLiteral("合计"), QStringLiteral("说明")});
    m_lines->setColumnHidden(0, true);
    m_lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lines->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lines->verticalHeader()->hide();
    m_lines->horizontalHeader()->setStretchLastSection(true);
    m_lines->setColumnWidth(1, 40);
    m_lines->setColumnWidth(2, productCodeWidth());
    connect(m_lines->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ListRows::sortByText(m_lines, column); });
    m_linesStatus = new QLabel(QStringLiteral("系统提示"));
    m_linesStatus->setObjectName(QStringLiteral("StatusBar2"));
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_lines, 1);
    layout->addWidget(m_linesStatus);
    auto *tabs = new QTabWidget;
    tabs->addTab(page, QStringLiteral("变动详细"));
    tabs->setFixedHeight(210);
    return tabs;
}

void THKuCunBianDongQingKuang::buildToolBar()
{
    addToolButton(QStringLiteral("删除"), QStringLiteral("ShanChu"), true, [this] { deleteDocument(); });
    addToolButton(QStringLiteral("导出"), QStringLiteral("DaoChu"), true, [this] { exportChecked(Caption, ListedColumns); });
    addToolButton(QStringLiteral("打印"), QStringLiteral("DaYin"), true, [this] { openPrintMenu(); });
    m_printMenu = new QMenu(this);
    QAction *one = m_printMenu->addAction(QStringLiteral("打印当前库存变动详细"));
    one->setObjectName(QStringLiteral("DaYinXiangXi"));
    connect(one, &QAction::triggered, this, &THKuCunBianDongQingKuang::printDocument);
    QAction *checked = m_printMenu->addAction(QStringLiteral("打印选择库存变动信息"));
    checked->setObjectName(QStringLiteral("DaYinXuanZe"));
    connect(checked, &QAction::triggered, this, [this] {
        printChecked(Caption, QStringLiteral("库存变动详细"), QStringLiteral("库存变动信息"),
                     QStringLiteral("是否打印当前选择变动情况单"), ListedColumns);
    });
}

// Dates are stored as "yyyy-MM-dd" text, so a range compares as text.
void THKuCunBianDongQingKuang::dateSearch()
{
    SW_GongNeng_Fasle();
    const auto range = m_range.texts(LongestRange);
    if (!range)
        return;
    // The lines tab is emptied before searching, since the selected document may disappear from
    // the new list.
    clearLines();
    const auto &[start, end] = *range;
    // The comparison uses BD_RiQi, the stored date, while the list shows BD_ShiJian.
    search(QStringLiteral("BD_RiQi >= ? AND BD_RiQi <= ?"), {start, end},
           movementStatus(QStringLiteral("系统提示：从 ") + start + QStringLiteral(" 到 ") + end + QStringLiteral(" 日有 "),
                          QStringLiteral(" "), {}));
}

void THKuCunBianDongQingKuang::quickSearch()
{
    // When SW_FangZhuRu rejects the text, the search stops without a message here.
    if (!TGGShiWu::SW_FangZhuRu(m_text->text()))
        return;
    const QString text = m_text->text().trimmed();
    if (text.isEmpty()) {
        Messages::warning(QStringLiteral("请输入查询内容"));
        return;
    }
    clearLines();
    const SqlDialect dialect = TTData::instance().dialect();
    // One condition over the number and type joined together, with a single contains pattern
    // bound, so the text may match either field.
    search(dialect.containsCondition(dialect.concat({QStringLiteral("BD_DanHao"), QStringLiteral("BD_LeiXing")})),
           {SqlDialect::containsPattern(text)},
           movementStatus(QStringLiteral("系统提示：系统共查询到 "), QStringLiteral(" "), QStringLiteral("。")));
}

QString THKuCunBianDongQingKuang::selectedNumber() const
{
    const int row = selectedRow();
    // No selection gives an empty number, which documentSelected and openPrintMenu treat as
    // nothing chosen.
    return row < 0 ? QString() : cellText(row, NumberColumn).trimmed();
}

void THKuCunBianDongQingKuang::documentSelected()
{
    const QString number = selectedNumber();
    if (number.isEmpty())
        return;
    showLines(number);
}

void THKuCunBianDongQingKuang::clearLines()
{
    m_lines->setRowCount(0);
    m_linesStatus->setText(QStringLiteral("系统提示"));
}

void THKuCunBianDongQingKuang::showLines(const QString &number)
{
    clearLines();
    const std::optional<QList<MovementLine>> lines = MovementRecords::lines(number);
    // A read failure warns and leaves the tab empty; a document with no lines shows zero rows and
    // a count of 0.
    if (!lines) {
        Messages::warning(QStringLiteral("变动详细数据读取失败"));
        return;
    }
    for (const MovementLine &line : *lines) {
        const int row = m_lines->rowCount();
        m_lines->insertRow(row);
        const QStringList texts{QString(),
                                QString::number(row + 1),
                                line.code,
                                line.name,
                                line.size,
                                line.unit,
                                line.quantity.toString(),
                                line.price.toString(),
                                line.amount.toString(),
                                line.description};
        for (int column = 0; column < texts.size(); ++column)
            m_lines->setItem(row, column, new QTableWidgetItem(texts.at(column)));
        ListRows::colour(m_lines, row);
    }
    m_linesStatus->setText(QStringLiteral("系统提示：当前共有 %1 条变动信息。").arg(m_lines->rowCount()));
}

void THKuCunBianDongQingKuang::deleteDocument()
{
    const int row = selectedRow();
    // The permission check runs only when a row is selected, so no selection gives no permission
    // message.
    if (row < 0 || !permitted(QStringLiteral("删除")))
        return;
    const QString number = cellText(row, NumberColumn).trimmed();
    if (!Messages::ask(QStringLiteral("是否确定删除编号：《") + number
                       + QStringLiteral("》库存变动情况\r注意：系统将会自动删除当前变动全部信息")))
        return;
    // The database delete comes first; the list row and the lines go away only after it succeeds.
    if (!StockDocuments::deleteDocument(TTData::instance().Adata(), number)) {
        Messages::warning(QStringLiteral("库存变动信息删除失败"));
        return;
    }
    removeListRow(row);
    clearLines();
    Messages::information(QStringLiteral("库存变动信息删除成功"));
}

void THKuCunBianDongQingKuang::openPrintMenu()
{
    if (!permitted(QStringLiteral("打印")))
        return;
    if (selectedNumber().isEmpty()) {
        Messages::warning(QStringLiteral("请选择库存单"));
        return;
    }
    m_printMenu->popup(QCursor::pos());
}

void THKuCunBianDongQingKuang::printDocument()
{
    const int row = selectedRow();
    if (row < 0 || !permitted(QStringLiteral("打印")))
        return;
    PrintSheet sheet;
    sheet.subtitle = QStringLiteral("库存变动信息");
    sheet.number = cellText(row, NumberColumn).trimmed();
    // Column 5 is the total amount; text that cannot be parsed prints as zero.
    const std::optional<Money> amount = Money::parse(cellText(row, 5));
    sheet.contents = {{1, cellText(row, 3)},
                      {2, cellText(row, 4)},
                      {3, amount.value_or(Money()).toString() + QStringLiteral(" 元")},
                      {4, cellText(row, 6)},
                      {5, cellText(row, 7)},
                      {6, cellText(row, 8)},
                      {7, cellText(row, 9)}};
    // The lines come from the tab, columns 2 (code) to 9 (description), so the print contains
    // whatever document the tab last showed.
    for (int line = 0; line < m_lines->rowCount(); ++line) {
        QStringList texts;
        for (int column = 2; column <= 9; ++column)
            texts << m_lines->item(line, column)->text();
        sheet.lines << texts;
    }
    // The "#008" notice shows when printSheet returns false.
    if (!printSheet(sheet, QStringLiteral("库存变动详细"), QStringLiteral("是否打印当前选择变动情况单")))
        TGGShiWu::SW_TiShi(QStringLiteral("#008"));
}
