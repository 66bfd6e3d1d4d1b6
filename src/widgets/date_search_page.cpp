#include "date_search_page.h"

#include "list_window.h"
#include "messages.h"
#include "text_formats.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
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

    m_start = dateBox(QStringLiteral("KaiShi"));
    m_end = dateBox(QStringLiteral("JieShu"));
    auto *rangeSearch = new QPushButton(QStringLiteral("查询"));
    rangeSearch->setObjectName(QStringLiteral("BRiQiChaXun"));
    connect(rangeSearch, &QPushButton::clicked, this, &DateSearchPage::chooseRange);
    auto *range = new QGridLayout;
    range->addWidget(new QLabel(QStringLiteral("开始")), 0, 0);
    range->addWidget(m_start, 0, 1);
    range->addWidget(new QLabel(QStringLiteral("结束")), 1, 0);
    range->addWidget(m_end, 1, 1);
    range->addWidget(rangeSearch, 2, 1);

    m_mode = new QComboBox;
    m_mode->setObjectName(QStringLiteral("ComboBox1"));
    for (const SearchMode &mode : m_modes)
        m_mode->addItem(mode.caption);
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
    layout->addLayout(range);
    layout->addWidget(modeGroup);
    layout->addStretch();
}

QDateEdit *DateSearchPage::dateBox(const QString &objectName)
{
    auto *box = new QDateEdit(TextFormats::currentDateTime().date());
    box->setObjectName(objectName);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QLatin1String(TextFormats::DateFormat));
    return box;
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
    if (m_start->date() > m_end->date()) {
        Messages::warning(QStringLiteral("您输入的开始日期大于结束日期"));
        m_start->setFocus();
        return;
    }
    Q_EMIT rangeChosen(TextFormats::dateText(m_start->date()), TextFormats::dateText(m_end->date()));
}

// The box gets a new line edit each time it becomes a free-text box again.
void DateSearchPage::chooseMode(int index)
{
    const SearchMode &mode = m_modes.at(index);
    m_text->clear();
    m_text->setEditable(mode.fixed.isEmpty());
    if (mode.fixed.isEmpty()) {
        m_text->clearEditText();
        m_text->lineEdit()->setPlaceholderText(QStringLiteral("请输入查询信息"));
        connect(m_text->lineEdit(), &QLineEdit::returnPressed, m_search, &QPushButton::click, Qt::UniqueConnection);
    } else {
        m_text->addItems(mode.fixed);
        m_text->setCurrentIndex(0);
    }
    m_text->setFocus();
    Q_EMIT modeChosen(mode);
}
