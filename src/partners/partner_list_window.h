/*
 * Declares the partner management list window, a ListWindow that adds four ways to search
 * (registration day, date range, one field, category), a toolbar and a right-click row menu. The
 * search controls and menus are kept as members so the search and row-action methods can read
 * them.
 */
#pragma once

#include "date_range.h"
#include "list_window.h"

class QCalendarWidget;
class QComboBox;
class QLineEdit;
class QMenu;
class QTreeWidget;

// "往来单位管理": the partners page by page, found by registration day, date
// range, one of nine fields or category, with the partner record, delete,
// dialing, SMS, export and print.
class THWangLaiDanWeiGuanLi : public ListWindow
{
    Q_OBJECT

public:
    explicit THWangLaiDanWeiGuanLi(QWidget *parent = nullptr);

    // These return the stored menu pointers, which start as null.
    QMenu *contactMenu() const { return m_contactMenu; }
    QMenu *smsMenu() const { return m_smsMenu; }
    QMenu *rowMenu() const { return m_rowMenu; }

protected:

private:
    QWidget *buildSearchPage();
    QWidget *buildRangeSearch();
    QWidget *buildFieldSearch();
    QWidget *buildCategoryPage();
    void buildToolBar();
    void buildRowMenu();
    QMenu *menu(const QString &objectName, const QList<std::pair<QString, std::function<void()>>> &entries);

    void daySearch();
    void rangeSearch();
    void fieldSearch();
    void categorySearch();
    void popUp(const QString &function, QMenu *menu);
    void openRecord(const QString &function, const QString &mode);
    void refreshSelectedRow();
    void deletePartner();
    void dial(int column, const QString &kind);

    QCalendarWidget *m_calendar = nullptr;
    // Constructed with the object names of its two date pickers before the constructor body runs.
    DateRange m_range{QStringLiteral("DateTimePicker1"), QStringLiteral("DateTimePicker2")};
    QComboBox *m_field = nullptr;
    QLineEdit *m_text = nullptr;
    QTreeWidget *m_categories = nullptr;
    QMenu *m_contactMenu = nullptr;
    QMenu *m_smsMenu = nullptr;
    QMenu *m_rowMenu = nullptr;
    QList<QAction *> m_rowActions;
};
