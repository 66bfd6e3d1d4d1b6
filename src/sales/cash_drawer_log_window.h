#pragma once

#include "date_range.h"
#include "list_window.h"

class QCheckBox;
class QComboBox;

// "钱箱记录": every opening of the tills' cash drawers between two dates,
// by employee, or only those without a document, with how many there were.
class CashDrawerLogWindow : public ListWindow
{
    Q_OBJECT

public:
    explicit CashDrawerLogWindow(QWidget *parent = nullptr);

protected:
    bool load() override;

private:
    QWidget *buildSearchPage();
    void fillOpeners();

    DateRange m_range{QStringLiteral("KaiShi"), QStringLiteral("JieShu")};
    QComboBox *m_opener = nullptr;
    QCheckBox *m_withoutDocument = nullptr;
};
