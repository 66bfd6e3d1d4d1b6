#pragma once

#include <QDateEdit>
#include <QString>

#include <optional>
#include <utility>

class QPushButton;
class QWidget;

// The two date boxes of a list's date search, both set to today, and the
// check every such search makes before it runs.
class DateRange
{
public:
    DateRange(const QString &fromName, const QString &toName);

    QDateEdit *from() const { return m_from; }
    QDateEdit *to() const { return m_to; }
    // "开始" and "结束", the search button beside the end, for a search pane.
    QWidget *panel(QPushButton *search) const;
    // The range as stored date texts; nothing, after its message and with the
    // focus on the start, when the range is longer than longestDays (when
    // given) or starts after it ends.
    std::optional<std::pair<QString, QString>> texts(int longestDays = 0) const;

private:
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
};
