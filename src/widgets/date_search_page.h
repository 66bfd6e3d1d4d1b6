#pragma once

#include "date_range.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QCalendarWidget;
class QComboBox;
class QPushButton;

// One way of searching a journal: its drop-down caption, the column it
// searches and, for a fixed choice, the list offered instead of free text.
struct SearchMode
{
    QString caption;
    QString column;
    QStringList fixed;
};

// The search pane page of the journal windows: a month calendar, "开始" and
// "结束" with "查询", and the group "查询方式查询 " with the mode drop-down,
// the search box (free text or the mode's fixed list, first item chosen) and
// "查询". The window runs the listings the signals ask for.
class DateSearchPage : public QWidget
{
    Q_OBJECT

public:
    explicit DateSearchPage(const QList<SearchMode> &modes, QWidget *parent = nullptr);

    QDate selectedDay() const;
    const SearchMode &currentMode() const;
    // The search box: editable while the mode takes free text.
    QComboBox *textBox() const { return m_text; }

Q_SIGNALS:
    void dayClicked(const QString &day);
    // "查询" of the range, once the start is not after the end.
    void rangeChosen(const QString &start, const QString &end);
    // A mode was chosen and the box emptied for it.
    void modeChosen(const SearchMode &mode);
    void searchPressed();

private:
    void chooseMode(int index);
    void chooseRange();

    QList<SearchMode> m_modes;
    QCalendarWidget *m_calendar = nullptr;
    DateRange m_range{QStringLiteral("KaiShi"), QStringLiteral("JieShu")};
    QComboBox *m_mode = nullptr;
    QComboBox *m_text = nullptr;
    QPushButton *m_search = nullptr;
};
