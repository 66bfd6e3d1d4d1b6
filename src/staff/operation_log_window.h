#pragma once

#include "list_window.h"

class QCalendarWidget;
class QComboBox;
class QLineEdit;

// "操作记录查询": browses, searches, deletes, exports and prints the operation log.
class TQHCaoZuoJiLuChaXun : public ListWindow
{
    Q_OBJECT

public:
    explicit TQHCaoZuoJiLuChaXun(QWidget *parent = nullptr);

private:
    QWidget *buildSearchPage();
    void searchDay();
    void searchField();
    void deleteChecked();

    QCalendarWidget *m_calendar = nullptr;
    QComboBox *m_field = nullptr;
    QLineEdit *m_text = nullptr;
};
