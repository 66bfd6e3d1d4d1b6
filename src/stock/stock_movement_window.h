#pragma once

#include "date_range.h"
#include "list_window.h"

class QLabel;
class QLineEdit;
class QMenu;
class QTableWidget;

// "库存变动情况": every document header (stock-in, stocktake, sales, returns,
// member top-ups and withdrawals) page by page, found by date range or by
// number and type, with the selected document's lines underneath; print,
// export, and delete of a document's records (stock stays as it is).
class THKuCunBianDongQingKuang : public ListWindow
{
    Q_OBJECT

public:
    explicit THKuCunBianDongQingKuang(QWidget *parent = nullptr);

    QMenu *printMenu() const { return m_printMenu; }

private:
    QWidget *buildSearchPage();
    QWidget *buildLinesPanel();
    void buildToolBar();
    void dateSearch();
    void quickSearch();
    void documentSelected();
    void showLines(const QString &number);
    void clearLines();
    void deleteDocument();
    void openPrintMenu();
    void printDocument();
    QString selectedNumber() const;

    DateRange m_range{QStringLiteral("DateTimePicker1"), QStringLiteral("DateTimePicker2")};
    QLineEdit *m_text = nullptr;
    QTableWidget *m_lines = nullptr;
    QLabel *m_linesStatus = nullptr;
    QMenu *m_printMenu = nullptr;
};
