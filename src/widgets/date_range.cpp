/*
 * Makes the start and end boxes of a date search and checks their range before turning it into
 * stored date texts. Both boxes are created once, in the constructor, each with a calendar popup,
 * the shared date format and today's date; panel places those same two boxes in a new form with
 * the search button.
 */
#include "date_range.h"

#include "messages.h"
#include "text_formats.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

QDateEdit *dateBox(const QString &name)
{
    auto *box = new QDateEdit(TextFormats::currentDateTime().date());
    box->setObjectName(name);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QLatin1String(TextFormats::DateFormat));
    return box;
}

} // namespace

DateRange::DateRange(const QString &fromName, const QString &toName)
    : m_from(dateBox(fromName))
    , m_to(dateBox(toName))
{
}

// The search button shares the end's row: a search pane is short of height, not of width.
QWidget *DateRange::panel(QPushButton *search) const
{
    auto *panel = new QWidget;
    auto *form = new QFormLayout(panel);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("开始"), m_from);
    auto *end = new QHBoxLayout;
    // The stretch factor 1 lets the end box take the width the button leaves.
    end->addWidget(m_to, 1);
    end->addWidget(search);
    form->addRow(QStringLiteral("结束"), end);
    return panel;
}

std::optional<std::pair<QString, QString>> DateRange::texts(int longestDays) const
{
    QString refusal;
    // The length check runs first: with longestDays 30, the 1st to the 31st of a month is 30 days
    // and passes, while the 1st to the 1st of the next month is 31 days and is refused; 0 or less
    // skips it.
    if (longestDays > 0 && m_from->date().daysTo(m_to->date()) > longestDays)
        refusal = QStringLiteral("查询日期最多为30天");
    else if (m_from->date() > m_to->date())
        refusal = QStringLiteral("您输入的开始日期大于结束日期");
    // Only one message is shown, and the start box gets the focus so the user can correct it.
    if (!refusal.isEmpty()) {
        Messages::warning(refusal);
        m_from->setFocus();
        return std::nullopt;
    }
    return std::pair{TextFormats::dateText(m_from->date()), TextFormats::dateText(m_to->date())};
}
