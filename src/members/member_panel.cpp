/*
 * Shows one member at a time in a read-only group box. The search box, the picker button and
 * restore() all hand a member number to showMember, which reads that member's row with the
 * category name joined in. It then fills the boxes and the cached balance, expiry and remark that
 * the getters return. hasMember() treats a member as shown whenever the number box has text.
 * memberFound is emitted only after showMember succeeds, and clear() empties both the boxes and
 * the cache before emitting cleared.
 */
#include "member_panel.h"

#include "database.h"
#include "member_search.h"
#include "messages.h"
#include "shared_routines.h"
#include "text_formats.h"
#include "window_opening.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {

// Minimum date of the expiry box. With the blank special value text, a date equal to it shows as
// empty, which is how a member with no expiry is displayed.
const QDate NoDate(2000, 1, 1);

// Appends the caller's WHERE condition to the member SELECT as it is given. showMember reads the
// columns by position, so the order here (number, name, balance, points, remark, expiry, category
// name) must stay in step with its value(0) to value(6) reads. The LEFT JOIN keeps members with no
// matching category row; their category then reads as empty.
QString memberStatement(const QString &condition)
{
    const SqlDialect dialect = TTData::instance().dialect();
    return QStringLiteral("SELECT KH_BianHao,KH_MingCheng,KH_DangQianYuCun,KH_DangQianJiFen,KH_ShuoMing,"
                          "KH_YouXiaoQiXian,LB_MingCheng FROM KHZL_KeHuZiLiaoXiangXi_SJB LEFT JOIN "
                          "GG_GongGongShuXing_SJB ON ")
           + dialect.textIdEquals(QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB.KH_LeiBieID"),
                                  QStringLiteral("GG_GongGongShuXing_SJB.ID"))
           + QStringLiteral(" WHERE ") + condition;
}

} // namespace

MemberPanel::MemberPanel(QWidget *parent)
    : QGroupBox(QStringLiteral("会员信息"), parent)
{
    setObjectName(QStringLiteral("GHuiYuanXinXi"));
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("EHuiYuanchaXun"));
    m_search->setPlaceholderText(QStringLiteral("请输入编号或手机号"));
    auto *find = button(QStringLiteral("查询"), QStringLiteral("BHuiYuanChaXun"));
    connect(find, &QPushButton::clicked, this, &MemberPanel::search);
    connect(m_search, &QLineEdit::returnPressed, find, &QPushButton::click);
    auto *advanced = button(QStringLiteral("高级查询"), QStringLiteral("BGaoJiChaXun"));
    connect(advanced, &QPushButton::clicked, this, &MemberPanel::pick);
    auto *detail = button(QStringLiteral("会员详细"), QStringLiteral("BHuiYuanXiangXi"));
    connect(detail, &QPushButton::clicked, this, &MemberPanel::showDetail);
    auto *reset = button(QStringLiteral("重置"), QStringLiteral("BChongZhi"));
    connect(reset, &QPushButton::clicked, this, &MemberPanel::clear);

    m_number = readOnlyBox(QStringLiteral("EBianHao"));
    m_name = readOnlyBox(QStringLiteral("EXingMing"));
    m_category = readOnlyBox(QStringLiteral("ELeiBie"));
    m_balance = readOnlyBox(QStringLiteral("EYuE"));
    m_points = readOnlyBox(QStringLiteral("EJiFen"));
    m_expiry = new QDateEdit;
    m_expiry->setObjectName(QStringLiteral("CDaoQi"));
    m_expiry->setDisplayFormat(QLatin1String(TextFormats::DateFormat));
    m_expiry->setMinimumDate(NoDate);
    m_expiry->setSpecialValueText(QStringLiteral(" "));
    m_expiry->setDate(NoDate);
    m_expiry->setReadOnly(true);
    m_expiry->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_expiry->setFocusPolicy(Qt::NoFocus);
    m_remark = new QPlainTextEdit;
    m_remark->setObjectName(QStringLiteral("MShuoMing"));
    m_remark->setReadOnly(true);
    m_remark->setFocusPolicy(Qt::NoFocus);
    m_remark->setFixedHeight(48);
    m_remark->hide();

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("会员查找")));
    searchRow->addWidget(m_search, 1);
    for (QPushButton *b : {find, advanced, detail, reset})
        searchRow->addWidget(b);
    auto *grid = new QGridLayout(this);
    grid->addLayout(searchRow, 0, 0, 1, 6);
    const QList<QPair<QString, QWidget *>> boxes{{QStringLiteral("编号"), m_number}, {QStringLiteral("姓名"), m_name},
                                                 {QStringLiteral("类别"), m_category}, {QStringLiteral("余额"), m_balance},
                                                 {QStringLiteral("积分"), m_points}, {QStringLiteral("到期"), m_expiry}};
    for (int i = 0; i < boxes.size(); ++i) {
        // Six label and box pairs fill rows 1 and 2, three pairs per row. Pair i goes to row 1 +
        // i/3, with its label in column (i%3)*2 and its box one column to the right. For example,
        // i = 4 (积分) lands in row 2, columns 2 and 3.
        grid->addWidget(new QLabel(boxes[i].first), 1 + i / 3, (i % 3) * 2);
        grid->addWidget(boxes[i].second, 1 + i / 3, (i % 3) * 2 + 1);
    }
    grid->addWidget(m_remark, 3, 0, 1, 6);
}

QLineEdit *MemberPanel::readOnlyBox(const QString &name)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QPushButton *MemberPanel::button(const QString &text, const QString &name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    // The button neither becomes a dialog's auto-default button nor takes focus, so Enter typed in
    // a box of an enclosing dialog does not press it.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void MemberPanel::setRemarkShown(bool shown)
{
    m_remark->setVisible(shown);
}

bool MemberPanel::hasMember() const
{
    return !m_number->text().isEmpty();
}

QString MemberPanel::memberNumber() const
{
    return m_number->text().trimmed();
}

QString MemberPanel::memberName() const
{
    return m_name->text();
}

QString MemberPanel::category() const
{
    return m_category->text();
}

QString MemberPanel::points() const
{
    return m_points->text();
}

void MemberPanel::clear()
{
    m_search->clear();
    for (QLineEdit *box : {m_number, m_name, m_category, m_balance, m_points})
        box->clear();
    m_remark->clear();
    m_expiry->setDate(NoDate);
    // The cached values are reset as well. balance(), expiry() and memberRemark() then report no
    // member: a default Money, an invalid date and an empty remark.
    m_balanceValue = Money();
    m_expiryValue = QDate();
    m_remarkValue.clear();
    emit cleared();
}

void MemberPanel::search()
{
    if (!TGGShiWu::SW_FangZhuRu(m_search->text()))
        return;
    const QString text = m_search->text().trimmed();
    if (text.isEmpty()) {
        Messages::warning(QStringLiteral("请输入查询信息"));
        return;
    }
    // An empty optional means no member was settled on. found->picked selects the origin that
    // memberFound reports, and the signal fires only when showMember then loads the row.
    const std::optional<MemberSearch::Found> found = MemberSearch::byNumberOrMobile(text, this);
    if (found && showMember(found->number))
        emit memberFound(found->picked ? Found::ByPicker : Found::BySearch);
}

void MemberPanel::reload()
{
    // Re-reads the row by the shown number. If the member is gone, the warning appears and the
    // boxes keep the old values, because showMember returns before it touches them.
    if (hasMember())
        showMember(memberNumber());
}

void MemberPanel::pick()
{
    const std::optional<QString> number = MemberSearch::pick(this);
    if (number && showMember(*number))
        emit memberFound(Found::ByPicker);
}

// Every box is set from this member's row, so nothing of the previous member
// stays (a member without expiry shows no date).
bool MemberPanel::restore(const QString &number)
{
    return showMember(number, true);
}

bool MemberPanel::showMember(const QString &number, bool quietWhenGone)
{
    QSqlQuery query(TTData::instance().Adata());
    // The number is bound as a parameter. A failed query reports #005 through SW_TiShi and leaves
    // the shown member as it was.
    if (!Sql::exec(query, memberStatement(QStringLiteral("KH_BianHao=?")), {number})) {
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        return false;
    }
    if (!query.next()) {
        if (!quietWhenGone)
            Messages::warning(QStringLiteral("当前会员不存在或已删除"));
        return false;
    }
    m_number->setText(query.value(0).toString());
    m_name->setText(query.value(1).toString());
    // An unreadable balance falls back to a default Money, both in the cache and in the box.
    // Points use the same parse but are shown as a whole string.
    m_balanceValue = Money::fromSql(query.value(2)).value_or(Money());
    m_balance->setText(m_balanceValue.toString());
    m_points->setText(Money::fromSql(query.value(3)).value_or(Money()).toWholeString());
    m_remarkValue = query.value(4).toString();
    m_remark->setPlainText(m_remarkValue);
    // The cache holds an invalid date when the stored text is empty or not in DateFormat, while
    // the box shows the blank NoDate. expiry() therefore signals no date through isValid().
    m_expiryValue = QDate::fromString(query.value(5).toString().trimmed(), QLatin1String(TextFormats::DateFormat));
    m_expiry->setDate(m_expiryValue.isValid() ? m_expiryValue : NoDate);
    m_category->setText(query.value(6).toString());
    return true;
}

void MemberPanel::showDetail()
{
    if (!hasMember()) {
        Messages::warning(QStringLiteral("当前无会员信息"));
        return;
    }
    if (!TGGShiWu::SW_GongNengQuanXian(QStringLiteral("会员信息管理"), QStringLiteral("详细"))) {
        TGGShiWu::SW_TiShi(QStringLiteral("#002"));
        return;
    }
    WindowFields fields;
    fields.properties.insert(QStringLiteral("Var_GongNeng"), QStringLiteral("0"));
    // The key Edit1 matches the object name of the member-number box in THKeHuHuiYuanXiangXi,
    // whose applyMode loads the member by that box's text.
    fields.edits.insert(QStringLiteral("Edit1"), memberNumber());
    WindowOpening::showModal(QStringLiteral("THKeHuHuiYuanXiangXi"), fields, this);
}
