/*
 * Operation-log window built on ListWindow. The constructor sets up the source query, with the log
 * joined to the employee table for the operator's name, along with the columns, the unfiltered
 * status text, the search pane and the delete, export and print tool buttons. A calendar click and
 * a field search each call ListWindow::search with a condition, its bound values and a lambda that
 * builds the status line. Deletion removes the checked rows from the database in one StaffRecords
 * call and takes them out of the list only after that call succeeds.
 */
#include "operation_log_window.h"

#include "database.h"
#include "messages.h"
#include "session.h"
#include "shared_routines.h"
#include "staff_records.h"
#include "text_formats.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString WindowName = QStringLiteral("操作记录查询");
// The list column that deleteChecked reads each log row's JL_ID from. The same index is handed to
// ListWindow through setKeyColumn.
constexpr int KeyColumn = 2;
// The list columns that export and print write out.
const QList<int> PrintedColumns = {3, 4, 5, 6, 7, 8, 9};

// The search fields of the drop-down, in its order.
const QList<std::pair<QString, QString>> &searchFields()
{
    // Built once, on the first call. The caption is shown in the drop-down and the column is
    // stored as item data, which searchField reads back.
    static const QList<std::pair<QString, QString>> fields = {
        {QStringLiteral("按员工编号查询"), QStringLiteral("JL_YuanGongID")},
        {QStringLiteral("按操作类别查询"), QStringLiteral("JL_CaoZuoLeiBie")},
        {QStringLiteral("按操作情况查询"), QStringLiteral("JL_CaoZuoQingKuang")},
        {QStringLiteral("按处理结果查询"), QStringLiteral("JL_ChuLiJieGuo")},
    };
    return fields;
}

QString pageTail(qint64 pages)
{
    // Shared end of the day-search status line. For example, 3 pages with a Xing_shu of 20 gives "
    // 条操作记录，合计：3 页，每页 20 条。 ".
    return QStringLiteral(" 条操作记录，合计：%1 页，每页 %2 条。 ").arg(pages).arg(session().Xing_shu);
}

} // namespace

TQHCaoZuoJiLuChaXun::TQHCaoZuoJiLuChaXun(QWidget *parent)
    : ListWindow(QStringLiteral("TQHCaoZuoJiLuChaXun"), WindowName, parent)
{
    resize(1466, 808);
    setStartDelay(100);
    setLeftPaneWidth(330); // room for the month calendar with CJK day names
    setThrottled(true);
    setKeyColumn(KeyColumn);
    // The left join keeps log rows whose employee ID matches no employee, with an empty
    // YG_XingMing. JL_ID desc puts the newest entries first.
    setSource({QStringLiteral("JL_ID"),
               QStringLiteral("JL_ID,JL_YuanGongID,JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShiJian,"
                              "JL_ShuoMing,JL_BeiZhu,YG_XingMing"),
               QStringLiteral("YGZL_YuanGongCaoZuoJiLu_SJB left join YGZL_YuanGongJibenXinXi_SJB on "
                              "YGZL_YuanGongCaoZuoJiLu_SJB.JL_YuanGongID=YGZL_YuanGongJibenXinXi_SJB.YG_YuanGongID"),
               QStringLiteral("JL_ID desc"), QStringLiteral("YGZL_YuanGongCaoZuoJiLu_SJB")});
    setColumns({{QStringLiteral("ID"), 0, QStringLiteral("JL_ID")},
                {QStringLiteral("操作员"), 88, QStringLiteral("YG_XingMing")},
                {QStringLiteral("操作类别"), 98, QStringLiteral("JL_CaoZuoLeiBie")},
                {QStringLiteral("操作情况"), 258, QStringLiteral("JL_CaoZuoQingKuang")},
                {QStringLiteral("处理结果"), 158, QStringLiteral("JL_ChuLiJieGuo")},
                {QStringLiteral("发生时间"), 138, QStringLiteral("JL_ShiJian"), CellFormat::Date},
                {QStringLiteral("说明"), 358, QStringLiteral("JL_ShuoMing")},
                {QStringLiteral("备注"), 120, QStringLiteral("JL_BeiZhu")}});
    // Status shown when no search is applied, using the rows-per-page count from the session.
    setAllRowsStatus([](qint64 rows, qint64 pages) {
        return QStringLiteral("系统提示：共有 %1 条操作记录，合计：%2 页，每页%3 条。 ")
            .arg(rows).arg(pages).arg(session().Xing_shu);
    });
    // Building the search page here creates m_calendar, m_field and m_text before any signal can
    // reach searchDay or searchField.
    searchPane()->addTab(buildSearchPage(), QStringLiteral("记录查询"));

    addToolButton(QStringLiteral("删除"), QStringLiteral("ShanChu"), true, [this] { deleteChecked(); });
    addToolButton(QStringLiteral("导出"), QStringLiteral("DaoChu"), true,
                  [this] { exportChecked(WindowName, PrintedColumns); });
    addToolButton(QStringLiteral("打印"), QStringLiteral("DaYin"), true, [this] {
        printChecked(WindowName, QStringLiteral("操作记录详细表"), QStringLiteral("操作记录详细"),
                     QStringLiteral("是否打印当前选择操作记录"), PrintedColumns);
    });
}

QWidget *TQHCaoZuoJiLuChaXun::buildSearchPage()
{
    m_calendar = searchCalendar();
    // Each click on a day runs a new day search, which replaces any field search in effect.
    connect(m_calendar, &QCalendarWidget::clicked, this, &TQHCaoZuoJiLuChaXun::searchDay);

    m_field = new QComboBox;
    m_field->setObjectName(QStringLiteral("ComboBox1"));
    for (const auto &[caption, column] : searchFields())
        m_field->addItem(caption, column);
    m_text = new QLineEdit;
    m_text->setObjectName(QStringLiteral("Edit2"));
    m_text->setPlaceholderText(QStringLiteral("请输入查询信息"));
    m_text->setToolTip(QStringLiteral("提示：双击可清除输入信息"));
    auto *search = new QPushButton(QStringLiteral("查询"));
    search->setObjectName(QStringLiteral("BChaXun"));
    connect(search, &QPushButton::clicked, this, &TQHCaoZuoJiLuChaXun::searchField);
    // Choosing a field moves focus to the text box. Return in the text box clicks the search
    // button, so both paths end in searchField.
    connect(m_field, &QComboBox::activated, m_text, [this] { m_text->setFocus(); });
    connect(m_text, &QLineEdit::returnPressed, search, &QPushButton::click);

    auto *fieldGroup = new QGroupBox(QStringLiteral("查询方式查询 "));
    auto *fieldLayout = new QVBoxLayout(fieldGroup);
    fieldLayout->addWidget(m_field);
    fieldLayout->addWidget(m_text);
    fieldLayout->addWidget(search);

    auto *group = new QGroupBox(QStringLiteral("查询方式"));
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(4, 8, 4, 4);
    layout->addWidget(m_calendar);
    layout->addWidget(fieldGroup);
    layout->addStretch();
    return group;
}

void TQHCaoZuoJiLuChaXun::searchDay()
{
    // The date is compared for equality with JL_RiQi, so TextFormats::dateText must produce the
    // same text as that stored in JL_RiQi. The status lambda captures the day by value.
    const QString day = TextFormats::dateText(m_calendar->selectedDate());
    search(QStringLiteral("JL_RiQi = ?"), {day}, [day](qint64 rows, qint64 pages) {
        return QStringLiteral("系统提示：%1日共登记 %2").arg(day).arg(rows) + pageTail(pages);
    });
}

void TQHCaoZuoJiLuChaXun::searchField()
{
    const QString text = m_text->text();
    if (text.isEmpty()) {
        Messages::warning(QStringLiteral("请输入要查询的信息"));
        m_text->setFocus();
        return;
    }
    // The search stops here when TGGShiWu::SW_FangZhuRu rejects the text.
    if (!TGGShiWu::SW_FangZhuRu(text))
        return;
    const QString column = m_field->currentData().toString();
    // The column comes from the selected item's data, and the bound pattern is built from the
    // trimmed text.
    search(TTData::instance().dialect().containsCondition(column), {SqlDialect::containsPattern(text.trimmed())},
           [](qint64 rows, qint64 pages) {
               return QStringLiteral("系统提示：系统共查询到 %1 位操作记录，合计：%2 页，每页 %3 条。 ")
                   .arg(rows).arg(pages).arg(session().Xing_shu);
           });
}

// All checked rows go in one transaction with the log entry of the deletion,
// so a failure part-way leaves the log as it was.
void TQHCaoZuoJiLuChaXun::deleteChecked()
{
    // Without the "删除" right for this window, only the #002 prompt is shown and nothing is asked
    // or deleted.
    if (!TGGShiWu::SW_GongNengQuanXian(WindowName, QStringLiteral("删除"))) {
        TGGShiWu::SW_TiShi(QStringLiteral("#002"));
        return;
    }
    if (!Messages::ask(QStringLiteral("是否删除当前选择的操作记录")))
        return;
    QList<int> rows = checkedRows();
    // The one reversed list feeds both the IDs and removeListRows. If checkedRows lists rows in
    // ascending order, the highest row is removed first, so earlier removals do not shift the rows
    // still to go.
    std::reverse(rows.begin(), rows.end());
    QList<qint64> ids;
    for (const int row : std::as_const(rows))
        ids << cellText(row, KeyColumn).trimmed().toLongLong();
    // When this fails, the list is left as it was, so it still matches the table.
    if (!StaffRecords::removeLogEntries(ids, {WindowName, QStringLiteral("批量删除操作记录"), QStringLiteral("删除成功"),
                                              QStringLiteral("批量删除操作记录")})) {
        Messages::warning(QStringLiteral("操作记录删除失败"));
        return;
    }
    // Rows leave the list only after the database removal has succeeded.
    removeListRows(rows);
    Messages::information(QStringLiteral("操作记录删除完成"));
}
