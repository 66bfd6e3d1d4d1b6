/*
 * Runs a contains-search over number, name and mobile and lists the first rows ordered by KH_ID,
 * limited through dialect.limit(MostShown). A double-click returns that member through the
 * session: choose() writes ShuJuID and LinShi and accepts. reject() clears both values, so the
 * caller sees an empty ShuJuID. The windows here that open this picker clear ShuJuID first and
 * read it only after an accepted dialog.
 */
#include "member_picker.h"

#include "database.h"
#include "messages.h"
#include "money.h"
#include "session.h"
#include "shared_routines.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Row limit passed to dialect.limit; the status line reports the number of rows actually listed.
constexpr int MostShown = 10;

} // namespace

THKeHuHuiYuanXuanZe::THKeHuHuiYuanXuanZe(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("THKeHuHuiYuanXuanZe"));
    setWindowTitle(QStringLiteral("会员选择"));
    m_text = new QLineEdit;
    m_text->setObjectName(QStringLiteral("Edit1"));
    m_text->setPlaceholderText(QStringLiteral("请输入会员卡号﹑手机"));
    auto *find = new QPushButton(QStringLiteral("查询"));
    find->setObjectName(QStringLiteral("BChaXun"));
    find->setAutoDefault(false);
    connect(find, &QPushButton::clicked, this, &THKeHuHuiYuanXuanZe::search);
    connect(m_text, &QLineEdit::returnPressed, find, &QPushButton::click);
    auto *cancel = new QPushButton(QStringLiteral("放弃"));
    cancel->setObjectName(QStringLiteral("BFangQi"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &THKeHuHuiYuanXuanZe::reject);

    m_list = new QTableWidget(0, 6);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("卡号"), QStringLiteral("姓名"),
                                       QStringLiteral("账户余额"), QStringLiteral("账户积分"),
                                       QStringLiteral("最近联系时间")});
    m_list->setToolTip(QStringLiteral("双击进行选择"));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setSortingEnabled(true);
    m_list->setAlternatingRowColors(true);
    // The lambda passes only the row, so which column was double-clicked does not matter.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row) { choose(row); });
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("StatusBar1"));

    auto *top = new QHBoxLayout;
    top->addWidget(m_text, 1);
    top->addWidget(find);
    top->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list);
    layout->addWidget(m_status);
    resize(620, 360);
}

void THKeHuHuiYuanXuanZe::search()
{
    if (!TGGShiWu::SW_FangZhuRu(m_text->text()))
        return;
    const QString text = m_text->text().trimmed();
    if (text.isEmpty()) {
        Messages::warning(QStringLiteral("请输入查询内容"));
        return;
    }
    const SqlDialect dialect = TTData::instance().dialect();
    // The three columns are joined into one string, which is matched against a contains pattern of
    // the typed text bound as a parameter.
    const QString joined = dialect.concat({QStringLiteral("KH_BianHao"), QStringLiteral("KH_MingCheng"),
                                           QStringLiteral("KH_ShouJi")});
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query,
                   QStringLiteral("SELECT KH_BianHao, KH_MingCheng, KH_DangQianYuCun, KH_DangQianJiFen, "
                                  "KH_ZuiJinLianXiShiJian FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE ")
                       + dialect.containsCondition(joined) + QStringLiteral(" ORDER BY KH_ID") + dialect.limit(MostShown),
                   {SqlDialect::containsPattern(text)})) {
        // On failure, the previous list and status line stay as they were.
        Messages::warning(ServerConnection::withAwayLine(QStringLiteral("查询失败，请确定数据连接或更新数据连接")));
        return;
    }
    // Sorting is off while rows are added; otherwise a sorted table could move a row after
    // insertRow, and setItem would fill the wrong one. Sorting is turned back on afterwards.
    m_list->setSortingEnabled(false);
    m_list->setRowCount(0);
    while (query.next()) {
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        // Column 0 holds the row's 1-based position in the result.
        const QStringList texts{QString::number(row + 1), query.value(0).toString(), query.value(1).toString(),
                                Money::fromSql(query.value(2)).value_or(Money()).toString(),
                                query.value(3).toString(), query.value(4).toString()};
        for (int column = 0; column < texts.size(); ++column)
            m_list->setItem(row, column, new QTableWidgetItem(texts.at(column)));
    }
    m_list->setSortingEnabled(true);
    m_status->setText(QStringLiteral("系统提示：系统共查询到 %1 位会员信息。").arg(m_list->rowCount()));
}

void THKeHuHuiYuanXuanZe::choose(int row)
{
    // Columns 1 and 2 hold KH_BianHao and KH_MingCheng, so ShuJuID gets the member number and
    // LinShi the name, both trimmed.
    session().ShuJuID = m_list->item(row, 1)->text().trimmed();
    session().LinShi = m_list->item(row, 2)->text().trimmed();
    accept();
}

void THKeHuHuiYuanXuanZe::reject()
{
    // Both values are cleared on Escape or 放弃, so a value left over from an earlier pick never
    // looks like a choice.
    session().ShuJuID.clear();
    session().LinShi.clear();
    QDialog::reject();
}
