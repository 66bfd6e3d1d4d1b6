/*
 * Lets the user pick one employee from a list. The dialog fills the list once on its first show,
 * and after that only a non-empty search refills it. Double-clicking a row writes that employee's
 * ID and name into the session and accepts. Any rejection, including 放弃, clears both session
 * fields, so the caller can tell from the session whether an employee was chosen.
 */
#include "employee_picker_window.h"

#include "employee_records.h"
#include "list_rows.h"
#include "messages.h"
#include "session.h"
#include "shared_routines.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Column 0 is hidden and column 1 holds the row number, so the record fields start at 2.
constexpr int IdColumn = 2;
constexpr int NameColumn = 3;

} // namespace

THGongSiYuanGongXuanZe::THGongSiYuanGongXuanZe(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("THGongSiYuanGongXuanZe"));
    setWindowTitle(QStringLiteral("公司员工选择"));
    resize(560, 460);

    m_text = new QLineEdit;
    m_text->setObjectName(QStringLiteral("Edit1"));
    m_text->setPlaceholderText(QStringLiteral("请输入查询信息"));
    auto *search = new QPushButton(QStringLiteral("查询"));
    search->setObjectName(QStringLiteral("BChaXun"));
    // With auto-default off, Enter in the text box only triggers the returnPressed search and not
    // a button.
    search->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("放弃"));
    cancel->setObjectName(QStringLiteral("BFangQi"));
    cancel->setAutoDefault(false);
    connect(search, &QPushButton::clicked, this, &THGongSiYuanGongXuanZe::search);
    connect(m_text, &QLineEdit::returnPressed, this, &THGongSiYuanGongXuanZe::search);
    connect(cancel, &QPushButton::clicked, this, &THGongSiYuanGongXuanZe::reject);

    m_list = new QTableWidget(0, 6);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("序号"), QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("在职情况"),
         QStringLiteral("备注")});
    m_list->setColumnHidden(0, true);
    m_list->setColumnWidth(1, 40);
    m_list->setColumnWidth(2, 80);
    m_list->setColumnWidth(3, 100);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->hide();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setToolTip(QStringLiteral("双击进行选择"));
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &THGongSiYuanGongXuanZe::choose);
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ListRows::sortByText(m_list, column); });

    m_status = new QLabel(QStringLiteral("系统提示"));
    m_status->setObjectName(QStringLiteral("LTiShi"));
    m_status->setStyleSheet(QStringLiteral("color: #d00000;"));

    auto *top = new QHBoxLayout;
    top->addWidget(m_text, 1);
    top->addWidget(search);
    top->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_status);
}

void THGongSiYuanGongXuanZe::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The list is loaded only on the first show, so showing the dialog again keeps the last
    // search.
    if (m_loaded)
        return;
    m_loaded = true;
    // An empty list after a failed read would look like a shop without employees.
    if (!fill({})) {
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        return;
    }
    m_status->setText(QStringLiteral("系统提示：共有 %1 位员工信息。").arg(m_list->rowCount()));
}

bool THGongSiYuanGongXuanZe::fill(const QString &text)
{
    const std::optional<QList<QSqlRecord>> rows = EmployeeRecords::pickList(text);
    if (!rows)
        return false;
    // The rows are cleared only after a successful read, so a failed search keeps the old list.
    m_list->setRowCount(0);
    for (const QSqlRecord &employee : *rows) {
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        m_list->setItem(row, 0, new QTableWidgetItem);
        // Row numbers count from 1.
        m_list->setItem(row, 1, new QTableWidgetItem(QString::number(row + 1)));
        // The first four fields of each record go to columns 2 to 5, in the order pickList returns
        // them.
        for (int field = 0; field < 4; ++field)
            m_list->setItem(row, IdColumn + field, new QTableWidgetItem(employee.value(field).toString()));
        ListRows::colour(m_list, row);
    }
    return true;
}

void THGongSiYuanGongXuanZe::search()
{
    const QString text = m_text->text();
    if (!TGGShiWu::SW_FangZhuRu(text))
        return;
    // An empty query is refused instead of listing everyone again; only the first show lists every
    // employee.
    if (text.trimmed().isEmpty()) {
        Messages::warning(QStringLiteral("请输入查询内容"));
        return;
    }
    if (!fill(text.trimmed())) {
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        return;
    }
    m_status->setText(QStringLiteral("系统提示：系统共查询到 %1 位员工信息。").arg(m_list->rowCount()));
}

void THGongSiYuanGongXuanZe::choose(int row)
{
    // Guards against an invalid row or a row without an ID cell.
    if (row < 0 || !m_list->item(row, IdColumn))
        return;
    session().ShuJuID = m_list->item(row, IdColumn)->text().trimmed();
    session().LinShi = m_list->item(row, NameColumn)->text().trimmed();
    accept();
}

void THGongSiYuanGongXuanZe::reject()
{
    // Also runs for Escape and the window's close button, because both go through reject().
    session().ShuJuID.clear();
    session().LinShi.clear();
    QDialog::reject();
}
