/*
 * A dialog over the custom names with two modes chosen by managing(). In managing mode the edit
 * panel adds, renames and deletes names, each after a per-function permission check. Otherwise the
 * pick panel stores the selected name in session().LinShi and accepts. A 100 ms single-shot timer
 * started in the constructor runs load, which rebuilds the table from CustomNameRecords and emits
 * loaded. A successful add or rename reloads the whole list, while delete removes only its row.
 * Column 0 is hidden and empty, 1 is the running number, 2 the hidden id and 3 the name.
 */
#include "custom_names_window.h"

#include "custom_name_records.h"
#include "dialog_button.h"
#include "list_rows.h"
#include "messages.h"
#include "session.h"
#include "shared_routines.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString WindowName = QStringLiteral("自定名称管理");

LogEntry logEntry(const QString &action, const QString &result, const QString &description)
{
    return {WindowName, action, result, description};
}
constexpr int IdColumn = 2;
constexpr int NameColumn = 3;

} // namespace

THZiDingMingChengGuanLi::THZiDingMingChengGuanLi(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("THZiDingMingChengGuanLi"));
    setWindowTitle(WindowName);
    resize(440, 420);
    m_startTimer.setObjectName(QStringLiteral("ChuShi"));
    m_startTimer.setSingleShot(true);
    m_startTimer.setInterval(100);
    connect(&m_startTimer, &QTimer::timeout, this, &THZiDingMingChengGuanLi::load);
    // The timer starts in the constructor rather than on each show, so the list loads once for
    // each dialog object.
    m_startTimer.start();

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("Edit1"));
    m_name->setPlaceholderText(QStringLiteral("请输入自定名称"));
    auto *add = dialogButton(QStringLiteral("添加"), QStringLiteral("SpeedButton1"));
    auto *rename = dialogButton(QStringLiteral("修改"), QStringLiteral("SpeedButton2"));
    auto *remove = dialogButton(QStringLiteral("删除"), QStringLiteral("SpeedButton3"));
    connect(add, &QPushButton::clicked, this, &THZiDingMingChengGuanLi::addName);
    connect(rename, &QPushButton::clicked, this, &THZiDingMingChengGuanLi::renameName);
    connect(remove, &QPushButton::clicked, this, &THZiDingMingChengGuanLi::deleteName);
    // Enter in the name edit works like the add button.
    connect(m_name, &QLineEdit::returnPressed, add, &QPushButton::click);
    m_editPanel = new QWidget;
    m_editPanel->setObjectName(QStringLiteral("Panel1"));
    auto *editLayout = new QHBoxLayout(m_editPanel);
    editLayout->setContentsMargins(0, 0, 0, 0);
    editLayout->addWidget(m_name, 1);
    editLayout->addWidget(add);
    editLayout->addWidget(rename);
    editLayout->addWidget(remove);
    // Hidden until showEvent settles the mode.
    m_editPanel->hide();

    m_list = new QTableWidget(0, 4);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setHorizontalHeaderLabels({QString(), QStringLiteral("序号"), QStringLiteral("ID"), QStringLiteral("名称")});
    m_list->setColumnHidden(0, true);
    m_list->setColumnWidth(1, 36);
    m_list->setColumnHidden(IdColumn, true);
    m_list->setColumnWidth(NameColumn, 350);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->hide();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setToolTip(QStringLiteral("双击进行选择"));
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &THZiDingMingChengGuanLi::selectionChanged);
    // In managing mode a double click only selects the row; otherwise it picks the name like the
    // confirm button.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] {
        if (!managing())
            choose();
    });

    auto *confirm = dialogButton(QStringLiteral("确定"), QStringLiteral("SpeedButton4"));
    auto *cancel = dialogButton(QStringLiteral("放弃"), QStringLiteral("SpeedButton5"));
    connect(confirm, &QPushButton::clicked, this, &THZiDingMingChengGuanLi::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_pickPanel = new QWidget;
    m_pickPanel->setObjectName(QStringLiteral("Panel2"));
    auto *pickLayout = new QHBoxLayout(m_pickPanel);
    pickLayout->setContentsMargins(0, 0, 0, 0);
    pickLayout->addStretch();
    pickLayout->addWidget(confirm);
    pickLayout->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_editPanel);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_pickPanel);
}

void THZiDingMingChengGuanLi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The panels are swapped on every show, so the mode is settled when the dialog appears, not
    // when it is built.
    m_editPanel->setVisible(managing());
    m_pickPanel->setVisible(!managing());
}

void THZiDingMingChengGuanLi::load()
{
    m_startTimer.stop();
    const std::optional<QList<CustomNameRecords::Name>> names = CustomNameRecords::all();
    if (!names) {
        Messages::warning(QStringLiteral("数据连接失败"));
        return;
    }
    // The table is cleared only after a successful read, so a failed read keeps the old rows.
    m_list->setRowCount(0);
    for (const auto &[id, name] : *names) {
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        m_list->setItem(row, 0, new QTableWidgetItem);
        // Numbered from 1 by position, independent of the id: the third row shows 3.
        m_list->setItem(row, 1, new QTableWidgetItem(QString::number(row + 1)));
        m_list->setItem(row, IdColumn, new QTableWidgetItem(id));
        m_list->setItem(row, NameColumn, new QTableWidgetItem(name));
        ListRows::colour(m_list, row);
    }
    Q_EMIT loaded();
}

int THZiDingMingChengGuanLi::selectedRow() const
{
    const QList<QTableWidgetItem *> selected = m_list->selectedItems();
    // Whole-row single selection puts every selected item in one row, so the first item's row is
    // the selection. The result is -1 when nothing is selected.
    return selected.isEmpty() ? -1 : selected.first()->row();
}

QString THZiDingMingChengGuanLi::selectedText(int column) const
{
    const int row = selectedRow();
    // Each row built by load has all four items, so the item exists. The text is returned trimmed,
    // and is empty when no row is selected.
    return row < 0 ? QString() : m_list->item(row, column)->text().trimmed();
}

void THZiDingMingChengGuanLi::selectionChanged()
{
    // Only in managing mode does selecting a row copy its name into the edit, ready for renaming.
    if (managing() && selectedRow() >= 0)
        m_name->setText(selectedText(NameColumn));
}

void THZiDingMingChengGuanLi::choose()
{
    if (selectedRow() < 0) {
        Messages::warning(QStringLiteral("请选择自定名称"));
        return;
    }
    session().LinShi = selectedText(NameColumn);
    accept();
}

bool THZiDingMingChengGuanLi::mayChange(const QString &function)
{
    // The permission is checked against this window's name and the function caption, such as "添加".
    if (TGGShiWu::SW_GongNengQuanXian(WindowName, function))
        return true;
    TGGShiWu::SW_TiShi(QStringLiteral("#002"));
    return false;
}

// The trimmed name, or nothing after asking for one.
QString THZiDingMingChengGuanLi::typedName()
{
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        Messages::warning(QStringLiteral("请输入自定名称"));
        m_name->setFocus();
    }
    return name;
}

void THZiDingMingChengGuanLi::addName()
{
    if (!mayChange(QStringLiteral("添加")))
        return;
    const QString name = typedName();
    // An empty name returns silently here, because typedName has already warned.
    if (name.isEmpty() || !Messages::ask(QStringLiteral("是否添加当前自定名称")))
        return;
    const std::optional<bool> exists = CustomNameRecords::nameTaken(name);
    // A failed lookup shows the "#002" prompt, the same prompt mayChange shows on refusal.
    if (!exists) {
        TGGShiWu::SW_TiShi(QStringLiteral("#002"));
        return;
    }
    if (*exists) {
        Messages::warning(QStringLiteral("当前自定名称已存在，请更改其它名称"));
        return;
    }
    if (!CustomNameRecords::add(
            name, logEntry(QStringLiteral("添加自定名称"), QStringLiteral("添加成功"), QStringLiteral("添加自定名称信息")))) {
        Messages::warning(QStringLiteral("自定名称添加失败"));
        return;
    }
    // The list is reloaded before the message so the new row is visible, and the edit is then
    // cleared for the next name.
    load();
    Messages::information(QStringLiteral("自定名称添加成功"));
    m_name->clear();
}

void THZiDingMingChengGuanLi::renameName()
{
    if (!mayChange(QStringLiteral("修改")))
        return;
    const QString name = typedName();
    if (name.isEmpty() || !Messages::ask(QStringLiteral("是否添加当前自定名称")))
        return;
    // With no selection, selectedText is empty and toLongLong gives 0, so the row check on the
    // next line decides instead of the id.
    const qint64 id = selectedText(IdColumn).toLongLong();
    // The selected id is checked against the database, so only a row that still exists is renamed.
    const std::optional<bool> exists = selectedRow() < 0 ? std::nullopt : CustomNameRecords::exists(id);
    if (!exists) {
        TGGShiWu::SW_TiShi(QStringLiteral("#002"));
        return;
    }
    if (!*exists) {
        Messages::warning(QStringLiteral("请输入自定名称"));
        return;
    }
    if (!CustomNameRecords::rename(
            id, name, logEntry(QStringLiteral("修改自定名称"), QStringLiteral("修改成功"), QStringLiteral("修改自定名称信息")))) {
        Messages::warning(QStringLiteral("自定名称修改失败"));
        return;
    }
    load();
    Messages::information(QStringLiteral("自定名称修改成功"));
}

void THZiDingMingChengGuanLi::deleteName()
{
    const int row = selectedRow();
    // Without a selected row the method returns with no message; the permission is checked only
    // when a row is selected.
    if (row < 0 || !mayChange(QStringLiteral("删除")))
        return;
    if (!Messages::ask(QStringLiteral("是否确定删除：《%1》信息").arg(selectedText(NameColumn))))
        return;
    if (!CustomNameRecords::remove(
            selectedText(IdColumn).toLongLong(),
            logEntry(QStringLiteral("删除自定名称"), QStringLiteral("删除成功"), QStringLiteral("删除自定名称")))) {
        Messages::warning(QStringLiteral("自定名称删除失败"));
        return;
    }
    // Only this row is removed and the others keep their numbers until the next load: deleting row
    // 2 of 3 leaves rows numbered 1 and 3.
    m_list->removeRow(row);
    Messages::information(QStringLiteral("自定名称删除成功"));
}
