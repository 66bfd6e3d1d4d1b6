/*
 * A modal picker that lists partners page by page through an embedded ListWindow and lets the user
 * narrow the list by text. On double-click it writes the chosen partner's number and name into the
 * session and then accepts. The dialog owns the search box and buttons, while PartnerPickerList
 * owns the query source, columns and status lines. Enter in the box clicks 查询, which trims the
 * text and passes it to the list's find(). Cancelling, or a failed load, clears the session fields
 * through reject().
 */
#include "partner_picker.h"

#include "database.h"
#include "list_window.h"
#include "messages.h"
#include "partner_records.h"
#include "session.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// These are the table columns that choose() reads the partner number and name from; they follow
// where the picker layout places 编号 and 单位.
constexpr int NumberColumn = 2;
constexpr int NameColumn = 3;

StatusText status(const QString &head, const QString &what)
{
    return [head, what](qint64 rows, qint64 pages) {
        return head + QStringLiteral("%1 家%2，合计：%3 页，每页 %4 家。 ").arg(rows).arg(what).arg(pages).arg(session().Xing_shu);
    };
}

} // namespace

// The picker's paged list of partners.
class PartnerPickerList : public ListWindow
{
public:
    explicit PartnerPickerList(QWidget *parent)
        : ListWindow(QStringLiteral("THWangLaiDanWeiXuanZe"), QStringLiteral("单位选择"), parent)
    {
        setPickerLayout(QStringLiteral("家"));
        setThrottled(true);
        setSource({QStringLiteral("DW_ID"),
                   QStringLiteral("DW_ID,DW_DanWeiID,DW_MingCheng,DW_LianXiRen,DW_DianHua,DW_ShouJi,DW_DiZhi"),
                   PartnerRecords::Table, QStringLiteral("DW_ID desc"), PartnerRecords::Table});
        setColumns({{QStringLiteral("编号"), 80, QStringLiteral("DW_DanWeiID")},
                    {QStringLiteral("单位"), 160, QStringLiteral("DW_MingCheng")},
                    {QStringLiteral("联系人"), 70, QStringLiteral("DW_LianXiRen")},
                    {QStringLiteral("电话"), 100, QStringLiteral("DW_DianHua")},
                    {QStringLiteral("手机"), 100, QStringLiteral("DW_ShouJi")},
                    {QStringLiteral("地址"), 160, QStringLiteral("DW_DiZhi")}});
        list()->setToolTip(QStringLiteral("双击进行选择"));
        setAllRowsStatus(status(QStringLiteral("系统提示：共有 "), QStringLiteral("往来单位")));
    }

    // A NULL mobile hides nothing: the three columns are joined NULL-safely.
    void find(const QString &text)
    {
        const SqlDialect dialect = TTData::instance().dialect();
        const QString joined = dialect.concat(
            {QStringLiteral("DW_DanWeiID"), QStringLiteral("DW_MingCheng"), QStringLiteral("DW_ShouJi")});
        // The typed pattern goes in as a bound value rather than into the condition text. Results
        // use the find status line instead of the all-rows one.
        search(dialect.containsCondition(joined), {SqlDialect::containsPattern(text)},
               status(QStringLiteral("系统提示：系统共查询到 "), QStringLiteral("单位信息")));
    }

    using ListWindow::cellText;

protected:
    // A picker that cannot read its partners closes with the list.
    bool load() override
    {
        if (ListWindow::load())
            return true;
        // Queued, so the dialog rejects after the failing load has returned; reject() then also
        // clears the session choice.
        QMetaObject::invokeMethod(window(), "reject", Qt::QueuedConnection);
        return false;
    }
};

THWangLaiDanWeiXuanZe::THWangLaiDanWeiXuanZe(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("THWangLaiDanWeiXuanZe"));
    setWindowTitle(QStringLiteral("单位选择"));
    m_text = new QLineEdit;
    m_text->setObjectName(QStringLiteral("Edit1"));
    m_text->setPlaceholderText(QStringLiteral("请输入单位编号﹑名称名称﹑电话或手机"));
    auto *find = new QPushButton(QStringLiteral("查询"));
    find->setObjectName(QStringLiteral("BChaXun"));
    // Auto-default is off on both buttons, so Enter in the box reaches 查询 only through
    // returnPressed and never through a default button.
    find->setAutoDefault(false);
    connect(find, &QPushButton::clicked, this, &THWangLaiDanWeiXuanZe::search);
    connect(m_text, &QLineEdit::returnPressed, find, &QPushButton::click);
    auto *cancel = new QPushButton(QStringLiteral("放弃"));
    cancel->setObjectName(QStringLiteral("BFangQi"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &THWangLaiDanWeiXuanZe::reject);

    m_list = new PartnerPickerList(this);
    // Closing the embedded list must not delete it, since the dialog keeps m_list as its child and
    // still uses it.
    m_list->setAttribute(Qt::WA_DeleteOnClose, false);
    connect(m_list->list(), &QTableWidget::cellDoubleClicked, this, [this](int row) { choose(row); });

    auto *top = new QHBoxLayout;
    top->addWidget(m_text, 1);
    top->addWidget(find);
    top->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    resize(760, 460);
}

void THWangLaiDanWeiXuanZe::search()
{
    const QString text = m_text->text().trimmed();
    if (text.isEmpty()) {
        Messages::warning(QStringLiteral("请输入查询信息"));
        m_text->setFocus();
        return;
    }
    m_list->find(text);
}

void THWangLaiDanWeiXuanZe::choose(int row)
{
    // Both cells are trimmed; a caller reads ShuJuID and LinShi once the dialog has been accepted.
    session().ShuJuID = m_list->cellText(row, NumberColumn).trimmed();
    session().LinShi = m_list->cellText(row, NameColumn).trimmed();
    accept();
}

void THWangLaiDanWeiXuanZe::reject()
{
    session().ShuJuID.clear();
    session().LinShi.clear();
    QDialog::reject();
}
