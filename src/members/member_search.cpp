/*
 * Turns text typed by a user into one member number. membersMatching finds up to two members whose
 * number or mobile equals the text. byNumberOrMobile reports a failed query or a missing member,
 * accepts a single match, and sends several matches to the picker. pick passes its result through
 * session().ShuJuID, clearing it before the modal picker opens and reading it after the picker
 * closes. Found's flag records whether the picker supplied the number.
 */
#include "member_search.h"

#include "database.h"
#include "messages.h"
#include "session.h"
#include "shared_routines.h"
#include "window_opening.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QStringList>
#include <QWidget>

namespace MemberSearch {

namespace {

// At most two: one member, or the sign that the text is ambiguous.
std::optional<QStringList> membersMatching(const QString &text)
{
    // The limit of two is enough to tell a single match from several without reading every row.
    QSqlQuery *query = Sql::prepared(TTData::instance().Adata(),
                                     QStringLiteral("SELECT KH_BianHao FROM KHZL_KeHuZiLiaoXiangXi_SJB "
                                                    "WHERE KH_BianHao=? OR KH_ShouJi=?")
                                         + TTData::instance().dialect().limit(2));
    // Sql::prepared can return a null pointer, so finish is only called when a query exists.
    if (!Sql::run(query, {text, text})) {
        if (query)
            query->finish();
        return std::nullopt;
    }
    QStringList numbers;
    while (query->next())
        numbers << query->value(0).toString();
    query->finish();
    // A member's own number wins over another member's mobile.
    if (numbers.contains(text))
        return QStringList{text};
    return numbers;
}

} // namespace

std::optional<Found> byNumberOrMobile(const QString &text, QWidget *parent)
{
    const std::optional<QStringList> numbers = membersMatching(text);
    if (!numbers) {
        // A failed query shows the prompt and yields nothing, without the not-found warning.
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        return std::nullopt;
    }
    if (numbers->isEmpty()) {
        Messages::warning(QStringLiteral("当前会员不存在或已删除"));
        return std::nullopt;
    }
    // The flag is false because the match came straight from the query.
    if (numbers->size() == 1)
        return Found{numbers->first(), false};
    const std::optional<QString> picked = pick(parent, text);
    if (!picked)
        return std::nullopt;
    return Found{*picked, true};
}

std::optional<QString> pick(QWidget *parent, const QString &text)
{
    // Cleared first, so a picker closed without a choice leaves it empty instead of returning a
    // number from an earlier pick.
    session().ShuJuID.clear();
    WindowFields fields;
    fields.caption = QStringLiteral("选择会员");
    if (!text.isEmpty())
        fields.edits.insert(QStringLiteral("Edit1"), text);
    QWidget *picker = WindowOpening::create(QStringLiteral("THKeHuHuiYuanXuanZe"), fields, parent);
    if (!picker)
        return std::nullopt;
    // The search button is clicked only when text was passed in, so the picker opens already
    // filtered to it; findChild may find no button.
    if (auto *find = picker->findChild<QPushButton *>(QStringLiteral("BChaXun")); find && !text.isEmpty())
        find->click();
    WindowOpening::showModal(picker);
    if (session().ShuJuID.isEmpty())
        return std::nullopt;
    return session().ShuJuID;
}

} // namespace MemberSearch
