#pragma once

#include "list_window.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTreeWidget;
class RecordPicture;

// "产品信息管理": the products page by page, found by code, name, short code
// or category, with the selected product's picture and description, the
// product record, delete, shelf labels, print and export.
class THChanPinXinXiGuanLi : public ListWindow
{
    Q_OBJECT

public:
    explicit THChanPinXinXiGuanLi(QWidget *parent = nullptr);

    QTimer *pictureTimer() { return &m_pictureTimer; }

protected:

private:
    QWidget *buildSearchPage();
    QWidget *buildCategoryPage();
    QWidget *buildDetailPanel();
    void buildToolBar();

    void textSearch();
    void categorySearch();
    void openRecord(const QString &function, const QString &mode);
    void refreshSelectedRow();
    void deleteProduct();
    void printLabel();
    void rowSelected();
    void showPicture();
    void viewPicture();

    QComboBox *m_mode = nullptr;
    QLineEdit *m_text = nullptr;
    QTreeWidget *m_categories = nullptr;
    RecordPicture *m_picture = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QMenu *m_rowMenu = nullptr;
    QTimer m_pictureTimer;
};
