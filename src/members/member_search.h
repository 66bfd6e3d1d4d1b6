#pragma once

#include <QString>

#include <optional>

class QWidget;

// Finding one member for the windows that work on one member at a time.
namespace MemberSearch {

struct Found
{
    QString number;
    bool picked = false;   // chosen in the picker
};

// The member whose number or mobile is exactly the typed text (bound,
// indexed). A mobile several members share opens the picker on them rather
// than taking one of them. Nothing after its message, or when the picker was
// left without a choice.
std::optional<Found> byNumberOrMobile(const QString &text, QWidget *parent);

// The member picker "选择会员", searching for text when given; nothing when
// it was left without a choice.
std::optional<QString> pick(QWidget *parent, const QString &text = {});

} // namespace MemberSearch
