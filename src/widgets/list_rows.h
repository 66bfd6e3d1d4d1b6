#pragma once

class QTableWidget;

// Row colours and sorting of the program's lists, shared by the list windows
// and the small pickers that show a list of their own.
namespace ListRows {

// Column colours when the session's XianShi is "True", striped rows otherwise.
void colour(QTableWidget *list, int row);
// Sorts the rows ascending by one column's text, case-insensitively (numbers
// sort as text), and colours them again.
void sortByText(QTableWidget *list, int column);

} // namespace ListRows
