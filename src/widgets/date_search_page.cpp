/*
 * Builds the journal search pane and turns its clicks into signals for the window. A calendar
 * click sends the selected day as a date text, the range button sends both texts once DateRange
 * accepts them, and the mode drop-down refills the search box. The drop-down's items are added in
 * the order of m_modes, so its current index selects the matching mode; modes must not be empty,
 * since chooseMode(0) and currentMode index it. chooseMode(0) runs inside the constructor, so its
 * modeChosen reaches no receiver connected later.
 */
#include "date_search_page.h"

#include "list_window.h"
#include "text_formats.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DateSearchPage::DateSearchPage(const QList<SearchMode> &modes, QWidget *parent)
    : QWidget(parent)
    , m_modes(modes)
{
    m_calendar = ListWindow::searchCalendar();
    connect(m_calendar, &QCalendarWidget::clicked, this,
            [this] { Q_EMIT dayClicked(TextFormats::dateText(m_calendar->selectedDate())); });

    auto *rangeSearch = new QPushButton(QStringLiteral("查询"));
    rangeSearch->setObjectName(QStringLiteral("BRiQiChaXun"));
    connect(rangeSearch, &QPushButton::clicked, this, &DateSearchPage::chooseRange);

    m_mode = new QComboBox;
    m_mode->setObjectName(QStringLiteral("ComboBox1"));
    for (const SearchMode &mode : m_modes)
        m_mode->addItem(mode.caption);
    // activated is sent for the user's choices only, so setting the index in code does not refill
    // the box.
    connect(m_mode, &QComboBox::activated, this, &DateSearchPage::chooseMode);
    m_text = new QComboBox;
    m_text->setObjectName(QStringLiteral("EChaXun"));
    m_search = new QPushButton(QStringLiteral("查询"));
    m_search->setObjectName(QStringLiteral("BChaXun"));
    connect(m_search, &QPushButton::clicked, this, &DateSearchPage::searchPressed);
    chooseMode(0);

    auto *modeGroup = new QGroupBox(QStringLiteral("查询方式查询 "));
    auto *modeLayout = new QVBoxLayout(modeGroup);
    modeLayout->addWidget(m_mode);
    modeLayout->addWidget(m_text);
    modeLayout->addWidget(m_search);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 8, 4, 4);
    layout->addWidget(m_calendar);
    layout->addWidget(m_range.panel(rangeSearch));
    layout->addWidget(modeGroup);
    layout->addStretch();
}

QDate DateSearchPage::selectedDay() const
{
    return m_calendar->selectedDate();
}

const SearchMode &DateSearchPage::currentMode() const
{
    return m_modes.at(m_mode->currentIndex());
}

void DateSearchPage::chooseRange()
{
    // No longest span is passed, so only a start after the end is refused; DateRange has already
    // shown its message by then.
    const auto range = m_range.texts();
    if (range)
        Q_EMIT rangeChosen(range->first, range->second);
}

// The box gets a new line edit each time it becomes a free-text box again.
void DateSearchPage::chooseMode(int index)
{
    const SearchMode &mode = m_modes.at(index);
    m_text->clear();
    // A mode with a fixed list makes the box a plain drop-down of those items; an empty list makes
    // it editable again.
    m_text->setEditable(mode.fixed.isEmpty());
    if (mode.fixed.isEmpty()) {
        m_text->clearEditText();
        m_text->lineEdit()->setPlaceholderText(QStringLiteral("请输入查询信息"));
        // Qt::UniqueConnection keeps the same line edit from being connected twice when free-text
        // modes are chosen again, so one Enter clicks the search button once.
        connect(m_text->lineEdit(), &QLineEdit::returnPressed, m_search, &QPushButton::click, Qt::UniqueConnection);
    } else {
        m_text->addItems(mode.fixed);
        m_text->setCurrentIndex(0);
    }
    m_text->setFocus();
    Q_EMIT modeChosen(mode);
}
