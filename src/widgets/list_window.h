#pragma once

#include "paging.h"
#include "spreadsheet_export.h"

#include <QBrush>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QCalendarWidget;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QToolButton;

// How a column shows its field: as stored, "%10.2f" or "%10.0f". Amounts,
// quantities and dates show as stored too; exports write them as money,
// counts and dates.
enum class CellFormat { Text, Money, Whole, Amount, Quantity, Date };

struct ListColumn
{
    QString caption;
    int width = 100;        // 0 hides the column
    QString field;          // field of the fetched record; empty leaves the cell empty
    CellFormat format = CellFormat::Text;
};

// What a list shows: the page-fetch arguments and the table its count runs on.
struct ListSource
{
    QString FdName;
    QString SelectStr;
    QString FromStr;
    QString OrderByStr;
    QString CountFrom;      // the table (or join) counted with the same condition
};

// A status line from RowCount and MaxPageCount.
using StatusText = std::function<QString(qint64 rowCount, qint64 maxPageCount)>;

// The mechanics every paged list window shares: the collapsible search pane,
// the tool bar whose row buttons follow the selection, the checkable list,
// counting and paging, sorting, colouring, export and print of checked rows.
// A window declares its columns, source, status texts, searches and buttons.
class ListWindow : public QWidget
{
    Q_OBJECT

public:
    // className keys what the window keeps for the whole run (page, sort column).
    ListWindow(const QString &className, const QString &caption, QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    QString TiaoJian() const { return m_condition; }
    qint64 RowCount() const { return m_rowCount; }
    qint64 MaxPageCount() const { return m_maxPageCount; }
    int currentPage() const;
    QString selectedKey() const { return m_selectedKey; }
    QTableWidget *list() const { return m_list; }

    // Runs the start-up load at once instead of after the start-up timer.
    void loadNow();

    // The search pane's month calendar, set to today: compact enough for the pane.
    static QCalendarWidget *searchCalendar();
    // A column width that shows a 13-digit product code (EAN-13) whole.
    static int productCodeWidth();

protected:
    void setSource(const ListSource &source) { m_source = source; }
    void setColumns(const QList<ListColumn> &columns);
    void setAllRowsStatus(StatusText status) { m_allRowsStatus = std::move(status); }
    void setStartDelay(int milliseconds) { m_startTimer.setInterval(milliseconds); }
    void setThrottled(bool throttled) { m_throttled = throttled; }
    // The list column whose trimmed text is the selected row's key.
    void setKeyColumn(int column) { m_keyColumn = column; }
    void setLeftPaneWidth(int width);
    // The width the pane's toggle button reopens it at, when not its first width.
    void setPaneReopenWidth(int width) { m_paneReopenWidth = width; }
    // A list whose rows are fetched by the window itself, without paging.
    void setUnpaged();
    // A window without a search pane.
    void hideSearchPane();
    // Before detailTabs(): the tool bar stays above its tabs instead of moving into "详细".
    void keepToolBarAboveTabs();
    // The rows-per-page box only sets the rows of the next listing; nothing is reloaded.
    void setRowsPerPageReloads(bool reloads) { m_rowsPerPageReloads = reloads; }
    // The list of a picker: no tool bar, search pane or check boxes; the
    // rows-per-page box is shown but has no effect, and the paging bar counts in unit.
    void setPickerLayout(const QString &unit);

    QTabWidget *searchPane() const { return m_searchTabs; }
    // Before detailTabs(): a panel between the list and the status line, as wide as the list.
    void addBelowList(QWidget *panel);
    // Before detailTabs(): a widget between the status line and the paging bar.
    void addToStatusRow(QWidget *widget);
    // A narrow list: the status line takes a row of its own above the paging
    // bar and wraps, rather than widen the window.
    void setStatusOnOwnRow();
    // Moves the tool bar, list, status line and paging bar into a tab "详细"
    // of a tab area right of the search pane and returns the area, for the
    // window's other tabs. The first call builds it.
    QTabWidget *detailTabs();
    // For lists embedded in a larger window, which hides or renames them.
    QToolBar *toolBar() const { return m_toolBar; }
    QLabel *statusLabel() const { return m_status; }
    QCheckBox *checkAllBox() const { return m_checkAll; }
    // A tool-bar button before "退出"; a row button is enabled only while a row is selected.
    QToolButton *addToolButton(const QString &text, const QString &objectName, bool rowDependent,
                               std::function<void()> handler);
    // The menu a right click on the list opens.
    void setRowMenu(QMenu *menu);
    // A right-click menu whose entries (text, object name) press the tool-bar
    // buttons of those names, while they are enabled.
    void setRowMenu(const QList<std::pair<QString, QString>> &entries);
    // A text box of the search pane with the hint "请输入查询信息"; a double click empties it.
    static QLineEdit *searchTextBox(const QString &objectName);
    // The button a double click on a row presses.
    void setDetailButton(QToolButton *button) { m_detailButton = button; }

    bool SW_TongJi();
    bool SW_FenYe();
    // Fills the list with a fetched page; windows showing the page elsewhere too extend it.
    virtual void SW_XianShi(const QList<PageRecord> &rows);
    void SW_GongNeng_Fasle();
    void GengXinClick();
    // A search or tree selection: page 1, row buttons off, count with the
    // condition and its bound values, status line, first page. "#005" and the
    // previous rows when it fails.
    bool search(const QString &condition, const QVariantList &values, const StatusText &status);

    // The start-up load and "更新": by default the full count and the first page.
    virtual bool load();
    // The texts of one list row from a record, column 2 onwards.
    virtual QStringList rowTexts(const PageRecord &record) const;
    // The paging buttons and the page box do nothing while this is false.
    virtual bool pagingAllowed() const { return true; }

    // The function permission under the window's caption; "#002" when refused.
    bool permitted(const QString &function) const;
    // Overwrites a list row from its first data column on with the first row
    // of a statement selecting the list's fields for one key; "#005" when it fails.
    void refreshRow(int row, const QString &statement, const QVariant &key);

    QList<int> checkedRows() const;
    // The selected list row, or -1.
    int selectedRow() const;
    // "短信": the selected row's number in the SMS window.
    void sendSmsToSelected(int column);
    // "群发短信": the numbers of the checked rows, collected afresh each time so
    // that an earlier send's recipients are never texted again.
    void sendSmsToChecked(int column);
    QString cellText(int row, int column) const;
    // The text typed into a search box, trimmed; nothing, after its message,
    // when it is empty or holds a refused character.
    std::optional<QString> typedSearchText(QLineEdit *box) const;
    // Removes deleted rows; a paged list then counts again and reloads its page.
    void removeListRows(QList<int> rows);
    void removeListRow(int row) { removeListRows({row}); }
    // Export and print of checked rows, after the function permission of windowName.
    // The caption row repeats the list's captions unless captions are given.
    void exportChecked(const QString &windowName, const QList<int> &columns, bool captionRow = true,
                       const QStringList &captions = {});
    void printChecked(const QString &windowName, const QString &subtitle, const QString &templateName,
                      const QString &prompt, const QList<int> &columns);
    // "退出": asks, and closes the window on Yes.
    void askToClose();
    void setStatus(const QString &text);

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // One column takes the width the others leave (the list's width less
    // `taken`), never below its minimum, whenever the window is shown or resized.
    void setFillingColumn(int column, int minimumWidth, std::function<int()> taken);
    void setFillingColumn(int column, int minimumWidth, int taken);

    // A row's colours, after filling and sorting; by default those of ListRows.
    virtual void colourRow(int row);
    void colourAllRows();
    // Gives every cell of the row that background.
    void paintRow(int row, const QBrush &background);
    // Shows the texts in the row's data cells, as rowTexts gives them.
    void setRowTexts(int row, const QStringList &texts);

private:
    void buildLayout();
    void arrange();
    QWidget *buildPagingBar();
    void startLoad();
    void pageTo(int page);
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void typedPage();
    void rowsPerPageChanged(const QString &text);
    void throttle(QToolButton *button);
    void selectionChanged();
    void sortByColumn(int column);
    void checkAll(bool checked);
    void toggleSearchPane();
    void widenSearchPaneToItsPages();
    std::optional<qint64> count(const QString &condition, const QVariantList &values);
    // The caption and cell kind of a list column in an export.
    SheetColumn sheetColumn(int column, const QString &caption) const;
    // Where a list column's field sits in a fetched record.
    int fieldPosition(const PageRecord &record, int column) const;
    void setCurrentPage(int page);
    void fitFillingColumn();

    QString m_className;
    QString m_caption;
    ListSource m_source;
    QList<ListColumn> m_columns;
    mutable QList<int> m_fieldPositions;
    struct FillingColumn
    {
        int column = -1;
        int minimumWidth = 0;
        std::function<int()> taken;
    } m_filling;
    StatusText m_allRowsStatus;
    StatusText m_shownStatus;   // the status of what the list shows now
    QString m_condition;
    QVariantList m_conditionValues;
    qint64 m_rowCount = 0;
    qint64 m_maxPageCount = 0;
    std::optional<PageAnchor> m_anchor;
    QString m_selectedKey;
    int m_keyColumn = 2;
    bool m_throttled = false;
    bool m_paged = true;
    bool m_fixedRowsPerPage = false;
    bool m_rowsPerPageReloads = true;
    bool m_toolBarAboveTabs = false;
    bool m_loaded = false;
    bool m_listedOnce = false;
    int m_leftPaneWidth = 268;
    int m_paneReopenWidth = 0;

    QTimer m_startTimer;
    QWidget *m_searchPaneHolder = nullptr;
    QTabWidget *m_searchTabs = nullptr;
    QTabWidget *m_detailTabs = nullptr;
    QList<QWidget *> m_belowList;
    QList<QWidget *> m_statusRow;
    bool m_statusOnOwnRow = false;
    QToolButton *m_paneToggle = nullptr;
    QToolBar *m_toolBar = nullptr;
    QAction *m_exitAction = nullptr;
    QList<QToolButton *> m_rowButtons;
    QToolButton *m_detailButton = nullptr;
    QTableWidget *m_list = nullptr;
    QCheckBox *m_checkAll = nullptr;
    QLabel *m_status = nullptr;
    QWidget *m_pagingBar = nullptr;
    QLineEdit *m_rowsPerPage = nullptr;
    QLabel *m_rowsUnit = nullptr;
    QLineEdit *m_pageBox = nullptr;
};
