/*
 * Declares the employee list window on ListWindow: the search pane controls, the four pop-up menus
 * with read-only accessors, and the private helpers that the tool buttons and menu entries call.
 * The accessors hand out the menus the window owns.
 */
#pragma once

#include "date_range.h"
#include "list_window.h"

class QCalendarWidget;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;

// "公司员工管理": every employee in one unpaged list, with the searches, the
// record, permission, contact, SMS, export and print functions.
class THGongSiYuanGongGuanLi : public ListWindow
{
    Q_OBJECT

public:
    explicit THGongSiYuanGongGuanLi(QWidget *parent = nullptr);

    // The menus are created in the constructor and are parented to this window.
    QMenu *contactMenu() const { return m_contactMenu; }
    QMenu *smsMenu() const { return m_smsMenu; }
    QMenu *printMenu() const { return m_printMenu; }
    QMenu *contextMenu() const { return m_contextMenu; }

protected:
    // Returns true even when the read fails.
    bool load() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildSearchPage();
    QWidget *buildDateRange();
    QWidget *buildFieldSearch();
    void buildMenus();
    void buildContextMenu();
    // Builds a menu whose actions each run one handler.
    QMenu *menu(const QString &objectName, const QList<std::pair<QString, std::function<void()>>> &entries);

    // Returns the number of rows shown, or nothing when the query failed.
    std::optional<int> fetch(const QString &condition, const QVariantList &values);
    void searchBy(const QString &condition, const QVariantList &values, const std::function<QString(int)> &status);
    void searchDay();
    void searchDateRange();
    void searchField();

    QString selectedName() const;
    void popUp(const QString &function, QMenu *menu);
    void addEmployee();
    void changeEmployee();
    void showEmployee();
    void openRecord(const QString &mode, const QString &id);
    void refreshSelectedRow();
    void deleteEmployee();
    void openPermissions();
    void contact(void (THGongSiYuanGongGuanLi::*entry)());
    void dialTelephone();
    void dialMobile();
    void dial(int column, const QString &kind);
    void openQq();
    void sendMail();
    void exportRows();
    void printRows();

    QCalendarWidget *m_calendar = nullptr;
    // The object names given to DateRange's two date pickers.
    DateRange m_range{QStringLiteral("DateTimePicker1"), QStringLiteral("DateTimePicker2")};
    QComboBox *m_field = nullptr;
    QLineEdit *m_text = nullptr;
    QMenu *m_contactMenu = nullptr;
    QMenu *m_smsMenu = nullptr;
    QMenu *m_printMenu = nullptr;
    QMenu *m_contextMenu = nullptr;
    // The context-menu actions that need a selected row; their enabled state follows the
    // selection.
    QList<QAction *> m_rowActions;
};
