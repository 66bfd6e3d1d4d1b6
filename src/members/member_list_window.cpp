/*
 * Lists members from MemberRecords and offers four ways to narrow the list. A quick search looks
 * for text across card number, name and mobile. A date search covers a bounded card-issue range,
 * an advanced form joins whatever filters are filled, and an area tree filters by area. Every
 * search goes through the base search() with a parameterized condition and a status-line builder.
 * Add, change and detail open the same modal record window with a mode value, and afterwards the
 * list or the selected row is refreshed. Pickers exchange the chosen id and text through
 * session().ShuJuID and session().LinShi.
 */
#include "member_list_window.h"

#include "attribute_tree.h"
#include "call_exchange.h"
#include "database.h"
#include "member_records.h"
#include "messages.h"
#include "session.h"
#include "shared_routines.h"
#include "text_formats.h"

#include <QComboBox>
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
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A reference to the shared name, so permissions, exports and prints use the same name as other
// member code.
const QString &WindowName = MemberRecords::WindowName;
// The fourteen configured columns sit at list columns 2 to 15 in setColumns order, so 3 is 编号, 4
// is 姓名, 6 is 电话, 7 is 手机 and 13 is 地址.
constexpr int NumberColumn = 3;
constexpr int NameColumn = 4;
constexpr int TelephoneColumn = 6;
constexpr int MobileColumn = 7;
constexpr int AddressColumn = 13;
constexpr int AddressWidthTaken = 1174;
// Export and print both take every configured column, 2 through 15.
const QList<int> ExportedColumns = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// The span limit handed to the date range when the date search reads it.
constexpr int MostDays = 30;

// For example, with head 系统提示：系统共查询到, 12 rows, 1 page and Xing_shu 20, the text ends 12 位会员信息，合计：1
// 页，每页 20 位.
StatusText searchStatus(const QString &head)
{
    return [head](qint64 rows, qint64 pages) {
        return head + QStringLiteral("%1 位会员信息，合计：%2 页，每页 %3 位。 ").arg(rows).arg(pages).arg(session().Xing_shu);
    };
}

QDate today()
{
    return TextFormats::currentDateTime().date();
}

// Month and day of the days from today to today + days, for birthdays of any year.
QStringList monthDays(int days)
{
    QStringList texts;
    for (int i = 0; i <= days; ++i)
        texts << today().addDays(i).toString(QStringLiteral("MM-dd"));
    return texts;
}

// The text a drop-down item stands for, and its number of days.
int daysOf(const QComboBox *box, const QStringList &items, const QList<int> &days)
{
    // Gives -1 when the box text is not among the items, as when the box is blank. The two lists
    // must line up entry by entry.
    const auto index = items.indexOf(box->currentText());
    return index < 0 ? -1 : days.at(index);
}

} // namespace

THKeHuHuiYuanGuanLi::THKeHuHuiYuanGuanLi(QWidget *parent)
    : ListWindow(QStringLiteral("THKeHuHuiYuanGuanLi"), WindowName, parent)
{
    // Makes selectedKey() return the member number, which openRecord passes on.
    setKeyColumn(NumberColumn);
    setSource({QStringLiteral("KH_ID"), MemberRecords::ListColumns, MemberRecords::listFrom(),
               QStringLiteral("KH_ID desc"), MemberRecords::Table});
    setColumns({{QStringLiteral("来源"), 60, QStringLiteral("KH_LaiYuan")},
                {QStringLiteral("编号"), 90, QStringLiteral("KH_BianHao")},
                {QStringLiteral("姓名"), 80, QStringLiteral("KH_MingCheng")},
                {QStringLiteral("性别"), 50, QStringLiteral("KH_XingBie")},
                {QStringLiteral("电话"), 100, QStringLiteral("KH_DianHua")},
                {QStringLiteral("手机"), 100, QStringLiteral("KH_ShouJi")},
                {QStringLiteral("生日"), 90, QStringLiteral("KH_ChuShengRiQi"), CellFormat::Date},
                {QStringLiteral("预存金额"), 80, QStringLiteral("KH_DangQianYuCun"), CellFormat::Amount},
                {QStringLiteral("会员积分"), 80, QStringLiteral("KH_DangQianJiFen"), CellFormat::Quantity},
                {QStringLiteral("消费总额"), 80, QStringLiteral("KH_XiaoFeiZongE"), CellFormat::Money},
                {QStringLiteral("会员类别"), 80, QStringLiteral("LB_MingCheng")},
                {QStringLiteral("地址"), 160, QStringLiteral("KH_DiZhi")},
                {QStringLiteral("最近联系时间"), 140, QStringLiteral("KH_ZuiJinLianXiShiJian"), CellFormat::Date},
                {QStringLiteral("办卡日期"), 90, QStringLiteral("KH_RiQi"), CellFormat::Date}});
    setFillingColumn(AddressColumn, 160, AddressWidthTaken);
    setAllRowsStatus([](qint64 rows, qint64 pages) {
        return QStringLiteral("系统提示：共有 %1 位会员信息，合计：%2 页，每页%3 位。 ").arg(rows).arg(pages).arg(session().Xing_shu);
    });
    searchPane()->addTab(buildSearchPage(), QStringLiteral("会员查询"));
    searchPane()->addTab(buildAdvancedSearch(), QStringLiteral("高级查询"));
    searchPane()->addTab(buildAreaPage(), QStringLiteral("会员区域"));
    // The area tree is rebuilt each time its tab is chosen, so areas edited elsewhere appear
    // without restarting the window.
    connect(searchPane(), &QTabWidget::currentChanged, this, [this](int index) {
        if (searchPane()->widget(index) == m_areas->parentWidget())
            rebuildAreas();
    });
    buildToolBar();
}

void THKeHuHuiYuanGuanLi::buildToolBar()
{
    m_contactMenu = menu(QStringLiteral("PopupMenu1"),
                         {{QStringLiteral("拨打会员电话"), [this] { dial(TelephoneColumn, QStringLiteral("电话")); }},
                          {QStringLiteral("拨打会员手机"), [this] { dial(MobileColumn, QStringLiteral("手机")); }}});
    m_smsMenu = menu(QStringLiteral("PopupMenu2"), {{QStringLiteral("会员短信发送"), [this] { sendSmsToSelected(MobileColumn); }},
                                                    {QStringLiteral("会员短信群发"), [this] { sendSmsToChecked(MobileColumn); }}});
    addToolButton(QStringLiteral("添加"), QStringLiteral("TianJia"), false, [this] { addMember(); });
    // Var_GongNeng is "2" for change and "0" for detail here, and "1" in addMember.
    addToolButton(QStringLiteral("修改"), QStringLiteral("XiuGai"), true,
                  [this] { openRecord(QStringLiteral("修改"), QStringLiteral("2")); });
    addToolButton(QStringLiteral("删除"), QStringLiteral("ShanChu"), true, [this] { deleteMember(); });
    setDetailButton(addToolButton(QStringLiteral("详细"), QStringLiteral("XiangXi"), true,
                                  [this] { openRecord(QStringLiteral("详细"), QStringLiteral("0")); }));
    addToolButton(QStringLiteral("联系"), QStringLiteral("LianXi"), true,
                  [this] { popUp(QStringLiteral("联系"), m_contactMenu); });
    addToolButton(QStringLiteral("短信"), QStringLiteral("DuanXin"), true,
                  [this] { popUp(QStringLiteral("短信"), m_smsMenu); });
    addToolButton(QStringLiteral("导出"), QStringLiteral("DaoChu"), true,
                  [this] { exportChecked(WindowName, ExportedColumns); });
    addToolButton(QStringLiteral("打印"), QStringLiteral("DaYin"), true, [this] {
        printChecked(WindowName, QStringLiteral("客户会员详细表"), QStringLiteral("客户会员详细表"),
                     QStringLiteral("是否打印当前选择客户会员详细"), ExportedColumns);
    });
}

QMenu *THKeHuHuiYuanGuanLi::menu(const QString &objectName,
                                 const QList<std::pair<QString, std::function<void()>>> &entries)
{
    auto *popup = new QMenu(this);
    popup->setObjectName(objectName);
    // The window is the context object, so the handlers are disconnected once it is destroyed.
    for (const auto &[text, handler] : entries)
        connect(popup->addAction(text), &QAction::triggered, this, handler);
    return popup;
}

QWidget *THKeHuHuiYuanGuanLi::buildSearchPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(buildQuickSearch());
    layout->addWidget(buildDateSearch());
    layout->addStretch();
    return page;
}

QWidget *THKeHuHuiYuanGuanLi::buildQuickSearch()
{
    m_quickText = new QLineEdit;
    m_quickText->setObjectName(QStringLiteral("EChaXun"));
    m_quickText->setPlaceholderText(QStringLiteral("请输入卡号、姓名、手机查询"));
    auto *search = new QPushButton(QStringLiteral("查询"));
    search->setObjectName(QStringLiteral("BKuaiSu"));
    connect(search, &QPushButton::clicked, this, &THKeHuHuiYuanGuanLi::quickSearch);
    connect(m_quickText, &QLineEdit::returnPressed, search, &QPushButton::click);
    auto *group = new QGroupBox(QStringLiteral("快速查询"));
    auto *layout = new QHBoxLayout(group);
    layout->addWidget(m_quickText, 1);
    layout->addWidget(search);
    return group;
}

// The "…" button sits inside the read-only box through a layout on the box itself. The stretch
// pushes it to the right edge, and the arrow cursor replaces the text cursor over it. The box
// shows the chosen text, while choice.id keeps the id that filters.
QLineEdit *THKeHuHuiYuanGuanLi::choiceBox(Choice &choice, const QString &name, const std::function<void()> &pick)
{
    choice.display = new QLineEdit;
    choice.display->setObjectName(name);
    choice.display->setReadOnly(true);
    auto *button = new QPushButton(QStringLiteral("…"), choice.display);
    button->setObjectName(QLatin1Char('B') + name);
    button->setFixedWidth(24);
    button->setCursor(Qt::ArrowCursor);
    connect(button, &QPushButton::clicked, this, pick);
    auto *layout = new QHBoxLayout(choice.display);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(button);
    return choice.display;
}

QComboBox *THKeHuHuiYuanGuanLi::comboBox(const QString &name, const QStringList &items)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    box->addItems(items);
    // Starts with nothing chosen. A blank box adds no filter, and daysOf returns -1 for it.
    box->setCurrentIndex(-1);
    return box;
}

QLineEdit *THKeHuHuiYuanGuanLi::numberBox(const QString &name)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    // Up to 12 digits before an optional point and up to 2 after. For example, 123.45 is accepted
    // but 1.234 is not.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,12}(\\.[0-9]{0,2})?")), box));
    box->setPlaceholderText(QStringLiteral("只能输入数字"));
    return box;
}

// A tab of its own: with the quick and date searches it would not fit the pane's height.
QWidget *THKeHuHuiYuanGuanLi::buildAdvancedSearch()
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    outer->addStretch();
    form->addRow(QStringLiteral("会员区域"), choiceBox(m_area, QStringLiteral("EQuYu"), [this] {
                     // The LeiBieID property makes the selector show the 会员区域 kind of attribute.
                     pick(m_area, QStringLiteral("THShuXingXinXiXuanZe"), {{{QStringLiteral("LeiBieID"), QStringLiteral("会员区域")}}, {}, {}});
                 }));
    form->addRow(QStringLiteral("会员类别"), choiceBox(m_kind, QStringLiteral("ELeiBie"), [this] {
                     pick(m_kind, QStringLiteral("THShuXingXinXiXuanZe"), {{{QStringLiteral("LeiBieID"), QStringLiteral("会员类别")}}, {}, {}});
                 }));
    form->addRow(QStringLiteral("业务主管"), choiceBox(m_manager, QStringLiteral("EGuanLiYuan"), [this] {
                     pick(m_manager, QStringLiteral("THGongSiYuanGongXuanZe"), {{}, {}, QStringLiteral("业务主管选择")});
                 }));
    form->addRow(QStringLiteral("推荐会员"), choiceBox(m_recommender, QStringLiteral("ETuiJianRen"), [this] {
                     pick(m_recommender, QStringLiteral("THKeHuHuiYuanXuanZe"), {{}, {}, QStringLiteral("选择推荐会员")});
                 }));
    m_status = comboBox(QStringLiteral("CZhuangTai"), {QStringLiteral("正常"), QStringLiteral("锁定"),
                                                       QStringLiteral("挂失"), QStringLiteral("过期")});
    m_birthday = comboBox(QStringLiteral("CShengRi"), {QStringLiteral("今天生日会员"), QStringLiteral("未来3天生日会员"),
                                                       QStringLiteral("未来7天生日会员"), QStringLiteral("未来15天生日会员"),
                                                       QStringLiteral("未来30天生日会员")});
    m_expiry = comboBox(QStringLiteral("CGuoQi"), {QStringLiteral("已过期"), QStringLiteral("未来3天"),
                                                   QStringLiteral("未来7天"), QStringLiteral("未来30天")});
    m_contact = comboBox(QStringLiteral("CLianXi"), {QStringLiteral("一个月未联系"), QStringLiteral("三个月未联系"),
                                                     QStringLiteral("六个月未联系"), QStringLiteral("一年未联系")});
    m_spent = numberBox(QStringLiteral("EXiaoFei"));
    m_points = numberBox(QStringLiteral("EJiFen"));
    m_balance = numberBox(QStringLiteral("EYuE"));
    form->addRow(QStringLiteral("会员状态"), m_status);
    form->addRow(QStringLiteral("生日会员"), m_birthday);
    form->addRow(QStringLiteral("过期时间"), m_expiry);
    form->addRow(QStringLiteral("最近联系"), m_contact);
    form->addRow(QStringLiteral("累计消费>="), m_spent);
    form->addRow(QStringLiteral("会员积分>="), m_points);
    form->addRow(QStringLiteral("会员余额>="), m_balance);
    auto *search = new QPushButton(QStringLiteral("查询"));
    search->setObjectName(QStringLiteral("BGaoJi"));
    connect(search, &QPushButton::clicked, this, &THKeHuHuiYuanGuanLi::advancedSearch);
    auto *reset = new QPushButton(QStringLiteral("重置"));
    reset->setObjectName(QStringLiteral("BChongZhi"));
    connect(reset, &QPushButton::clicked, this, &THKeHuHuiYuanGuanLi::resetAdvanced);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(search);
    buttons->addWidget(reset);
    form->addRow(buttons);
    return page;
}

QWidget *THKeHuHuiYuanGuanLi::buildDateSearch()
{
    auto *search = new QPushButton(QStringLiteral("查询"));
    search->setObjectName(QStringLiteral("BRiQi"));
    connect(search, &QPushButton::clicked, this, &THKeHuHuiYuanGuanLi::dateSearch);
    auto *group = new QGroupBox(QStringLiteral("日期查询"));
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("办卡日期"), m_range.from());
    form->addRow(QString(), m_range.to());
    form->addRow(search);
    return group;
}

QWidget *THKeHuHuiYuanGuanLi::buildAreaPage()
{
    auto *page = new QWidget;
    m_areas = new QTreeWidget(page);
    m_areas->setObjectName(QStringLiteral("TreeView1"));
    m_areas->setHeaderHidden(true);
    AttributeTree::followExpansion(m_areas);
    connect(m_areas, &QTreeWidget::itemClicked, this, &THKeHuHuiYuanGuanLi::areaSearch);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_areas);
    return page;
}

void THKeHuHuiYuanGuanLi::pick(Choice &choice, const QString &className, const WindowFields &fields)
{
    // Cleared first, so a leftover id from an earlier pick is not taken as this one's answer. If
    // the id is still empty after the dialog closes, nothing was chosen and the box keeps its old
    // value.
    session().ShuJuID.clear();
    if (!WindowOpening::showModal(className, fields, this) || session().ShuJuID.isEmpty())
        return;
    choice.id = session().ShuJuID;
    choice.display->setText(session().LinShi);
}

void THKeHuHuiYuanGuanLi::quickSearch()
{
    // Checked on the untrimmed text; when the check fails the search stops.
    if (!TGGShiWu::SW_FangZhuRu(m_quickText->text()))
        return;
    const QString text = m_quickText->text().trimmed();
    if (text.isEmpty()) {
        Messages::warning(QStringLiteral("请输入查询内容"));
        return;
    }
    const SqlDialect dialect = TTData::instance().dialect();
    // One contains-test over the three joined columns matches text in any of them. The pattern is
    // bound as a parameter, not pasted into the SQL.
    const QString joined = dialect.concat({QStringLiteral("KH_KaHao"), QStringLiteral("KH_MingCheng"),
                                           QStringLiteral("KH_ShouJi")});
    search(dialect.containsCondition(joined), {SqlDialect::containsPattern(text)},
           searchStatus(QStringLiteral("系统提示：系统共查询到 ")));
}

void THKeHuHuiYuanGuanLi::advancedSearch()
{
    // Starting with 1=1 lets every filter be added with " AND ". Values are appended in the same
    // order as their ? marks.
    QString condition = QStringLiteral("1=1");
    QVariantList values;
    const auto add = [&condition, &values](const QString &part, const QVariantList &partValues) {
        condition += QStringLiteral(" AND ") + part;
        values << partValues;
    };
    for (const auto &[choice, column] : {std::pair{&m_area, "KH_QuYuID"}, {&m_kind, "KH_LeiBieID"},
                                         {&m_manager, "KH_GuanLiYuanID"}, {&m_recommender, "KH_TuiJianRenID"}}) {
        if (!choice->id.isEmpty())
            add(QString::fromLatin1(column) + QStringLiteral(" = ?"), {choice->id});
    }
    if (!m_status->currentText().trimmed().isEmpty())
        add(QStringLiteral("KH_ZhuangTai = ?"), {m_status->currentText().trimmed()});
    // The day values are one less than the label, because monthDays counts today. 未来3天 gives 2,
    // which is today plus two days.
    if (const int days = daysOf(m_birthday, {QStringLiteral("今天生日会员"), QStringLiteral("未来3天生日会员"),
                                             QStringLiteral("未来7天生日会员"), QStringLiteral("未来15天生日会员"),
                                             QStringLiteral("未来30天生日会员")},
                                {0, 2, 6, 14, 29});
        days >= 0) {
        const QStringList dates = monthDays(days);
        QVariantList dateValues(dates.cbegin(), dates.cend());
        // substr takes MM-dd from a yyyy-MM-dd text, so 1990-07-15 gives 07-15. One ? is added per
        // date, which matches a birthday in any year.
        add(QStringLiteral("substr(KH_ChuShengRiQi, 6, 5) IN (") + QStringList(dates.size(), QStringLiteral("?")).join(QLatin1Char(','))
                + QLatin1Char(')'),
            dateValues);
    }
    // 已过期 is not in the daysOf list, so it is tested first. Otherwise the range runs from today to
    // today plus days, both ends included.
    if (m_expiry->currentText() == QStringLiteral("已过期"))
        add(QStringLiteral("KH_YouXiaoQiXian < ?"), {TextFormats::dateText(today())});
    else if (const int days = daysOf(m_expiry, {QStringLiteral("未来3天"), QStringLiteral("未来7天"), QStringLiteral("未来30天")},
                                     {2, 6, 29});
             days >= 0)
        add(QStringLiteral("KH_YouXiaoQiXian >= ? AND KH_YouXiaoQiXian <= ?"),
            {TextFormats::dateText(today()), TextFormats::dateText(today().addDays(days))});
    if (const int days = daysOf(m_contact, {QStringLiteral("一个月未联系"), QStringLiteral("三个月未联系"),
                                            QStringLiteral("六个月未联系"), QStringLiteral("一年未联系")},
                                {30, 90, 180, 365});
        days >= 0)
        add(QStringLiteral("KH_ZuiJinLianXiRiQi < ?"), {TextFormats::dateText(today().addDays(-days))});
    for (const auto &[box, column] : {std::pair{m_spent, "KH_XiaoFeiZongE"}, {m_points, "KH_DangQianJiFen"},
                                      {m_balance, "KH_DangQianYuCun"}}) {
        if (!box->text().trimmed().isEmpty())
            add(QString::fromLatin1(column) + QStringLiteral(" >= ?"), {box->text().trimmed()});
    }
    // With no filter set, the condition stays 1=1 and lists all members.
    search(condition, values, searchStatus(QStringLiteral("系统提示：系统共查询到 ")));
}

void THKeHuHuiYuanGuanLi::resetAdvanced()
{
    for (Choice *choice : {&m_area, &m_kind, &m_manager, &m_recommender}) {
        choice->id.clear();
        choice->display->clear();
    }
    for (QComboBox *box : {m_status, m_birthday, m_expiry, m_contact})
        box->setCurrentIndex(-1);
    for (QLineEdit *box : {m_spent, m_points, m_balance})
        box->clear();
}

void THKeHuHuiYuanGuanLi::dateSearch()
{
    // No value means the range was refused, and then no search runs.
    const auto range = m_range.texts(MostDays);
    if (!range)
        return;
    const auto &[from, to] = *range;
    // Both dates are included in the range.
    search(QStringLiteral("KH_RiQi >= ? AND KH_RiQi <= ?"), {from, to},
           searchStatus(QStringLiteral("系统提示：从 ") + from + QStringLiteral(" 到 ") + to + QStringLiteral(" 日共登记 ")));
}

void THKeHuHuiYuanGuanLi::rebuildAreas()
{
    if (!AttributeTree::build(m_areas, QStringLiteral("会员区域")))
        Messages::warning(QStringLiteral("数据显示失败"));
}

void THKeHuHuiYuanGuanLi::areaSearch()
{
    const QTreeWidgetItem *item = m_areas->currentItem();
    if (!item)
        return;
    // Filters on the clicked area's id and names that area in the status line.
    search(QStringLiteral("KH_QuYuID = ?"), {AttributeTree::id(item)},
           searchStatus(QStringLiteral("系统提示：当前") + item->text(0) + QStringLiteral("共有 ")));
}

void THKeHuHuiYuanGuanLi::popUp(const QString &function, QMenu *menu)
{
    if (permitted(function))
        menu->popup(QCursor::pos());
}

void THKeHuHuiYuanGuanLi::addMember()
{
    if (!permitted(QStringLiteral("添加")))
        return;
    WindowFields fields;
    fields.properties.insert(QStringLiteral("Var_GongNeng"), QStringLiteral("1"));
    WindowOpening::showModal(QStringLiteral("THKeHuHuiYuanXiangXi"), fields, this);
    // The list is refreshed however the record window closed, so a member added there appears.
    GengXinClick();
}

void THKeHuHuiYuanGuanLi::openRecord(const QString &function, const QString &mode)
{
    if (!permitted(function))
        return;
    WindowFields fields;
    fields.properties.insert(QStringLiteral("Var_GongNeng"), mode);
    fields.edits.insert(QStringLiteral("Edit1"), selectedKey());
    WindowOpening::showModal(QStringLiteral("THKeHuHuiYuanXiangXi"), fields, this);
    // Only the edited row is reloaded, keeping the current page and selection.
    refreshSelectedRow();
}

void THKeHuHuiYuanGuanLi::refreshSelectedRow()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // Reloads the row by its trimmed member number, using the shared single-row statement.
    refreshRow(row, MemberRecords::listRowStatement(), cellText(row, NumberColumn).trimmed());
}

void THKeHuHuiYuanGuanLi::deleteMember()
{
    const int row = selectedRow();
    // Without a selection nothing happens, not even the permission check.
    if (row < 0 || !permitted(QStringLiteral("删除")))
        return;
    const QString number = cellText(row, NumberColumn).trimmed();
    if (!Messages::ask(QStringLiteral("是否确定删除编号：《") + number + QStringLiteral("》，名称：《")
                       + cellText(row, NameColumn) + QStringLiteral("》会员信息\r注意：系统将会自动删除当前会员全部信息")))
        return;
    // The list row is removed only after the database removal succeeds.
    if (!MemberRecords::remove(number)) {
        Messages::warning(QStringLiteral("会员信息删除失败"));
        return;
    }
    removeListRow(row);
    Messages::information(QStringLiteral("会员信息删除成功"));
}

void THKeHuHuiYuanGuanLi::dial(int column, const QString &kind)
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The number dialed is the selected row's phone or mobile cell, chosen by the caller's column.
    CallExchange::askToDial(QStringLiteral("是否确定拨打会员：《") + cellText(row, NameColumn) + QStringLiteral("》") + kind
                                + QStringLiteral("\r提示：请摘机当前电话"),
                            cellText(row, column));
}

