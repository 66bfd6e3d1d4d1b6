#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class TillDevicesPage;
class TillSettingsPage;

// "系统基本配置": the workstation's title, list colouring and rows per page,
// stored in the local options record and applied to the running program, and
// its till devices in QHClient.ini.
class THXiTongJiBenPeiZhi : public QDialog
{
    Q_OBJECT

public:
    explicit THXiTongJiBenPeiZhi(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildTitlePage();
    QWidget *buildListPage();
    bool load();
    void save();
    bool write(int rowsPerPage);
    void apply(int rowsPerPage) const;

    QTabWidget *m_pages = nullptr;
    TillSettingsPage *m_till = nullptr;
    QComboBox *m_title = nullptr;
    QCheckBox *m_colours = nullptr;
    QLineEdit *m_rowsPerPage = nullptr;
    TillDevicesPage *m_devices = nullptr;
    bool m_loaded = false;
};
