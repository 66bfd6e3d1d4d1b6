/*
 * Lists the stock-change documents whose BD_YeWuID matches one member, with a read-only card for
 * that member and the lines of the selected document below. The user types a number or mobile, and
 * findMember resolves it through MemberSearch. showMember fills the card and stores m_memberNumber
 * and m_memberName. The base refresh then calls load, which searches on that number. Selecting a
 * list row triggers loadItems, which fills the lower table. The print and export actions read both
 * the selected list row and those lower rows.
 */
#include "consumption_records_window.h"

#include "database.h"
#include "member_records.h"
#include "member_search.h"
#include "messages.h"
#include "money.h"
#include "print_preparation.h"
#include "session.h"
#include "shared_routines.h"
#include "stock_documents.h"

#include <QCursor>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString WindowName = QStringLiteral("会员消费记录");
// The ten columns given to setColumns sit at list columns 2 to 11, in that order. Export and the
// record print take all of them.
const QList<int> RecordColumns{2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// List column 9 holds 说明.
constexpr int RemarkColumn = 9;
// Column 10 of the item table holds 说明. It is also the last column copied into a printed detail
// line.
constexpr int ItemRemarkColumn = 10;

// Used only for the printed sheet, where amounts carry a unit.
QString yuan(const QString &amount)
{
    return amount + QStringLiteral("元");
}

// When Money::fromSql yields no value, the raw text is shown unchanged rather than left blank.
QString moneyText(const QVariant &value)
{
    const std::optional<Money> amount = Money::fromSql(value);
    return amount ? amount->toString() : value.toString();
}

// Counted items show as whole numbers, weighed ones with their decimals.
QString quantityText(const QVariant &value)
{
    // For example, 3.00 gives 300 cents, and 300 % 100 is 0, so it shows as a whole number; 2.50
    // gives 250 cents and keeps its decimals. A value fromSql cannot read becomes a default Money.
    const Money quantity = Money::fromSql(value).value_or(Money());
    return quantity.cents() % 100 == 0 ? quantity.toWholeString() : quantity.toString();
}

// The box has no parent here. The layout it is added to takes it over.
QLineEdit *readOnlyBox(const QString &name)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    box->setReadOnly(true);
    return box;
}

} // namespace

THHuiYuanXiaoFeiJiLu::THHuiYuanXiaoFeiJiLu(QWidget *parent)
    : ListWindow(QStringLiteral("THHuiYuanXiaoFeiJiLu"), WindowName, parent)
{
    setObjectName(QStringLiteral("THHuiYuanXiaoFeiJiLu"));
    setStartDelay(100);
    setThrottled(true);
    // The LEFT JOIN keeps documents whose operator id has no employee row; their 操作员 cell is
    // simply empty.
    setSource({QStringLiteral("BD_ID"),
               QStringLiteral("BD_ID,BD_DanHao,BD_LeiXing,BD_ZhiFuFangShi,BD_HeJiJinE,BD_ShiShouJinE,BD_YouHuiJinE,"
                              "BD_JiFen,BD_ShuoMing,BD_ShiJian,YG_XingMing"),
               QStringLiteral("XSYW_KuCunBianDing_SJB LEFT JOIN YGZL_YuanGongJibenXinXi_SJB ON "
                              "XSYW_KuCunBianDing_SJB.BD_CaoZuoYuanID=YGZL_YuanGongJibenXinXi_SJB.YG_YuanGongID"),
               QStringLiteral("BD_ID desc"), QStringLiteral("XSYW_KuCunBianDing_SJB")});
    setColumns({{QStringLiteral("单号"), 140, QStringLiteral("BD_DanHao")},
                {QStringLiteral("类型"), 60, QStringLiteral("BD_LeiXing")},
                {QStringLiteral("方式"), 70, QStringLiteral("BD_ZhiFuFangShi")},
                {QStringLiteral("应付金额"), 80, QStringLiteral("BD_HeJiJinE"), CellFormat::Money},
                {QStringLiteral("实付金额"), 80, QStringLiteral("BD_ShiShouJinE"), CellFormat::Money},
                {QStringLiteral("折扣金额"), 80, QStringLiteral("BD_YouHuiJinE"), CellFormat::Money},
                {QStringLiteral("积分"), 60, QStringLiteral("BD_JiFen"), CellFormat::Whole},
                {QStringLiteral("说明"), 120, QStringLiteral("BD_ShuoMing")},
                {QStringLiteral("发生时间"), 140, QStringLiteral("BD_ShiJian"), CellFormat::Date},
                {QStringLiteral("操作员"), 80, QStringLiteral("YG_XingMing")}});
    setFillingColumn(RemarkColumn, 80, 850);
    searchPane()->addTab(buildMemberPage(), QStringLiteral("查询"));
    addToolButton(QStringLiteral("导出"), QStringLiteral("DaoChu"), true,
                  [this] { exportChecked(WindowName, RecordColumns, false); });
    // The print button only opens a menu, after a permission check; printing happens in the menu
    // actions.
    addToolButton(QStringLiteral("打印"), QStringLiteral("DaYin"), true, [this] { popUpPrintMenu(); });
    m_printMenu = new QMenu(this);
    m_printMenu->setObjectName(QStringLiteral("PopupMenu1"));
    connect(m_printMenu->addAction(QStringLiteral("打印当前消费记录详细")), &QAction::triggered, this,
            &THHuiYuanXiaoFeiJiLu::printDetail);
    connect(m_printMenu->addAction(QStringLiteral("打印选择消费记录信息")), &QAction::triggered, this,
            &THHuiYuanXiaoFeiJiLu::printRecords);
    addBelowList(buildItemTabs());
    // Every change of list selection reloads the lower table from the database.
    connect(list(), &QTableWidget::itemSelectionChanged, this, &THHuiYuanXiaoFeiJiLu::loadItems);
}

QWidget *THHuiYuanXiaoFeiJiLu::buildMemberPage()
{
    m_search = searchTextBox(QStringLiteral("EChaXun"));
    m_search->setPlaceholderText(QStringLiteral("请输入编号或手机号"));
    auto *find = new QPushButton(QStringLiteral("查询"));
    find->setObjectName(QStringLiteral("BChaXun"));
    find->setAutoDefault(false);
    connect(find, &QPushButton::clicked, this, &THHuiYuanXiaoFeiJiLu::findMember);
    // Enter in the search box and the button share one path into findMember.
    connect(m_search, &QLineEdit::returnPressed, find, &QPushButton::click);
    m_number = readOnlyBox(QStringLiteral("EBianHao"));
    m_name = readOnlyBox(QStringLiteral("EXingMing"));
    m_sex = readOnlyBox(QStringLiteral("EXingBie"));
    m_status = readOnlyBox(QStringLiteral("EZhuangTai"));
    m_points = readOnlyBox(QStringLiteral("EJiFen"));
    m_balance = readOnlyBox(QStringLiteral("EJinE"));
    m_remark = new QPlainTextEdit;
    m_remark->setObjectName(QStringLiteral("MShuoMing"));
    m_remark->setReadOnly(true);

    auto *group = new QGroupBox(QStringLiteral("会员信息"));
    auto *form = new QFormLayout(group);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(find);
    form->addRow(searchRow);
    form->addRow(QStringLiteral("编号"), m_number);
    form->addRow(QStringLiteral("姓名"), m_name);
    form->addRow(QStringLiteral("性别"), m_sex);
    form->addRow(QStringLiteral("状态"), m_status);
    form->addRow(QStringLiteral("积分"), m_points);
    form->addRow(QStringLiteral("金额"), m_balance);
    form->addRow(QStringLiteral("说明"), m_remark);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget *THHuiYuanXiaoFeiJiLu::buildItemTabs()
{
    // Eleven columns. Column 0 is blank and hidden, and column 1 is a running number.
    m_items = new QTableWidget(0, 11);
    m_items->setObjectName(QStringLiteral("ListView2"));
    m_items->setHorizontalHeaderLabels({QString(), QStringLiteral("序号"), QStringLiteral("编号"), QStringLiteral("名称"),
                                        QStringLiteral("规格"), QStringLiteral("单位"), QStringLiteral("数量"),
                                        QStringLiteral("单价"), QStringLiteral("合计"), QStringLiteral("折扣"),
                                        QStringLiteral("说明")});
    m_items->setColumnHidden(0, true);
    // These nine widths cover columns 1 to 9. Column 10 is sized by fitItemRemarkColumn instead.
    const QList<int> widths{40, 100, 140, 80, 50, 60, 70, 70, 60};
    for (int i = 0; i < widths.size(); ++i)
        m_items->setColumnWidth(i + 1, widths[i]);
    m_items->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_items->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_items->verticalHeader()->hide();
    m_items->verticalHeader()->setDefaultSectionSize(24);
    m_items->setSortingEnabled(true);
    m_itemStatus = new QLabel(QStringLiteral("系统提示"));
    m_itemStatus->setObjectName(QStringLiteral("StatusBar1"));
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_items);
    layout->addWidget(m_itemStatus);
    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("PageControl2"));
    tabs->addTab(page, QStringLiteral("消费详细"));
    tabs->setMaximumHeight(220);
    return tabs;
}

void THHuiYuanXiaoFeiJiLu::findMember()
{
    const std::optional<QString> text = typedSearchText(m_search);
    if (!text)
        return;
    // The old member's lines are cleared before the lookup, so they never stay on screen beside a
    // different member's card.
    clearItems();
    const std::optional<MemberSearch::Found> found = MemberSearch::byNumberOrMobile(*text, this);
    // The list is refreshed only when the member is both found and shown; the refresh ends in
    // load().
    if (found && showMember(found->number))
        GengXinClick();
}

bool THHuiYuanXiaoFeiJiLu::showMember(const QString &number)
{
    // No value means the query itself failed, which brings message #005. An empty record means no
    // matching member. Columns 0 to 6 are number, name, sex, status, points, balance and remark.
    const std::optional<QSqlRecord> row = MemberRecords::consumptionCard(number);
    if (!row) {
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        return false;
    }
    if (row->isEmpty()) {
        Messages::warning(QStringLiteral("当前会员不存在或已删除"));
        return false;
    }
    m_memberNumber = row->value(0).toString();
    m_memberName = row->value(1).toString();
    m_number->setText(m_memberNumber);
    m_name->setText(m_memberName);
    m_sex->setText(row->value(2).toString());
    m_status->setText(row->value(3).toString());
    // Points are shown without decimals. A value fromSql cannot read falls back to a default
    // Money.
    m_points->setText(Money::fromSql(row->value(4)).value_or(Money()).toWholeString());
    m_balance->setText(moneyText(row->value(5)));
    m_remark->setPlainText(row->value(6).toString());
    return true;
}

// Nothing is listed until a member is found; each listing starts at page 1.
bool THHuiYuanXiaoFeiJiLu::load()
{
    // Returns true with an empty list, so refreshing before a member is chosen shows nothing and
    // counts as success.
    if (m_memberNumber.isEmpty())
        return true;
    clearItems();
    // The name is copied into the lambda so the status line uses the member searched for, even if
    // the fields change later.
    const QString name = m_memberName;
    // For example, if the search reports 45 rows in 3 pages and Xing_shu is 20, the status reads
    // 共有 45 条消费记录，合计：3 页，每页 20 条.
    return search(QStringLiteral("BD_YeWuID=?"), {m_memberNumber}, [name](qint64 rows, qint64 pages) {
        return QStringLiteral("系统提示：当前会员《%1》共有 %2 条消费记录，合计：%3 页，每页 %4 条。 ")
            .arg(name)
            .arg(rows)
            .arg(pages)
            .arg(session().Xing_shu);
    });
}

bool THHuiYuanXiaoFeiJiLu::pagingAllowed() const
{
    // Paging controls stay off until a member has been shown.
    return !m_memberNumber.isEmpty();
}

void THHuiYuanXiaoFeiJiLu::clearItems()
{
    m_items->setRowCount(0);
    m_itemStatus->setText(QStringLiteral("系统提示"));
}

void THHuiYuanXiaoFeiJiLu::loadItems()
{
    // The selected row's key picks the document whose lines are read. With no selection, the table
    // keeps what it had.
    const QString number = selectedKey();
    if (number.isEmpty())
        return;
    const std::optional<QList<QSqlRecord>> lines = StockDocuments::documentLines(TTData::instance().Adata(), number);
    if (!lines) {
        Messages::warning(QStringLiteral("变动详细数据读取失败"));
        return;
    }
    // With sorting on, each setItem can move the row it lands in, so later cells would go to the
    // wrong row. Sorting is switched off while filling and back on afterwards.
    m_items->setSortingEnabled(false);
    m_items->setRowCount(0);
    for (const QSqlRecord &line : *lines) {
        const int row = m_items->rowCount();
        m_items->insertRow(row);
        // Column 0 stays blank and column 1 counts from 1. Columns 2 to 10 take the line's values
        // 0 to 8, with quantity and the three amounts formatted.
        const QStringList texts{QString(),
                                QString::number(row + 1),
                                line.value(0).toString(),
                                line.value(1).toString(),
                                line.value(2).toString(),
                                line.value(3).toString(),
                                quantityText(line.value(4)),
                                moneyText(line.value(5)),
                                moneyText(line.value(6)),
                                moneyText(line.value(7)),
                                line.value(8).toString()};
        for (int column = 0; column < texts.size(); ++column)
            m_items->setItem(row, column, new QTableWidgetItem(texts.at(column)));
    }
    m_items->setSortingEnabled(true);
    m_itemStatus->setText(QStringLiteral("系统提示：当前共有 %1 条消费详细。").arg(m_items->rowCount()));
}

// The button's own refusal is silent; the menu items say why.
void THHuiYuanXiaoFeiJiLu::popUpPrintMenu()
{
    if (!TGGShiWu::SW_GongNengQuanXian(WindowName, QStringLiteral("打印")))
        return;
    m_printMenu->popup(QCursor::pos());
}

bool THHuiYuanXiaoFeiJiLu::documentSelected()
{
    // Permission is checked again here because the menu can stay open after the button's own
    // check.
    if (!permitted(QStringLiteral("打印")))
        return false;
    if (selectedRow() < 0) {
        Messages::warning(QStringLiteral("请选消费单"));
        return false;
    }
    return true;
}

void THHuiYuanXiaoFeiJiLu::printDetail()
{
    if (!documentSelected())
        return;
    const int row = selectedRow();
    PrintSheet sheet;
    sheet.subtitle = QStringLiteral("会员消费详细");
    // List columns 2 to 11 map to sheet keys 1 to 9 plus the number. The three amounts at 5, 6 and
    // 7 get the 元 unit, and key 10 is the member's name.
    sheet.number = cellText(row, 2);
    sheet.contents = {{1, cellText(row, 3)},         {2, cellText(row, 4)},        {3, yuan(cellText(row, 5))},
                      {4, yuan(cellText(row, 6))},   {5, yuan(cellText(row, 7))},  {6, cellText(row, 8)},
                      {7, cellText(row, RemarkColumn)}, {8, cellText(row, 10)},   {9, cellText(row, 11)},
                      {10, m_memberName}};
    for (int item = 0; item < m_items->rowCount(); ++item) {
        QStringList line;
        // Copies item columns 2 to 10, from 编号 to 说明, skipping the hidden column and the running
        // number. A missing cell becomes empty text.
        for (int column = 2; column <= ItemRemarkColumn; ++column)
            line << (m_items->item(item, column) ? m_items->item(item, column)->text() : QString());
        sheet.lines << line;
    }
    // If preparePrint fails, SW_DaYin is not called. Either failure shows message #008.
    if (!preparePrint(sheet)
        || !TGGShiWu::SW_DaYin(QStringLiteral("001"), QStringLiteral("会员消费详细"), Messages::DefaultTitle,
                               QStringLiteral("是否打印当前选择变动情况单"), sheet.number, {}, {}))
        TGGShiWu::SW_TiShi(QStringLiteral("#008"));
}

void THHuiYuanXiaoFeiJiLu::printRecords()
{
    if (!documentSelected())
        return;
    printChecked(WindowName, QStringLiteral("会员消费记录"), QStringLiteral("会员消费记录"),
                 QStringLiteral("是否打印当前选择会员消费记录"), RecordColumns);
}

void THHuiYuanXiaoFeiJiLu::fitItemRemarkColumn()
{
    // The remark column takes the table width less 740, but never below 80. For example, a width
    // of 1000 gives 260, and a width of 700 gives 80.
    m_items->setColumnWidth(ItemRemarkColumn, std::max(80, m_items->width() - 740));
}

void THHuiYuanXiaoFeiJiLu::resizeEvent(QResizeEvent *event)
{
    ListWindow::resizeEvent(event);
    // Runs after the base handles the resize, so the width used is the new one.
    fitItemRemarkColumn();
}

void THHuiYuanXiaoFeiJiLu::showEvent(QShowEvent *event)
{
    ListWindow::showEvent(event);
    // Also applied at show time, when the table first has its laid-out width.
    fitItemRemarkColumn();
}
