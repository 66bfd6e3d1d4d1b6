#pragma once

#include "app_settings.h"

#include <QWidget>

#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QStackedWidget;

// Page "收银设备" of "系统基本配置": this workstation's receipt printer, the
// cash drawer behind it and the customer display, kept in QHClient.ini. The
// test page, its preview and the drawer's trial use what the page shows,
// before it is saved.
class TillDevicesPage : public QWidget
{
    Q_OBJECT

public:
    explicit TillDevicesPage(QWidget *parent = nullptr);

    // The page as devices; nothing, after its message, when a box is wrong.
    std::optional<TillDevices> devices() const;
    // Writes the devices and the till's name.
    bool save();

private:
    QWidget *buildPrinter();
    QWidget *buildTemplates();
    QWidget *buildDrawerAndDisplay();
    QWidget *buildTrials();
    void show(const TillDevices &devices);
    void printTestPage();
    void previewTestPage();
    void tryDrawer();

    QComboBox *m_connection = nullptr;
    QStackedWidget *m_where = nullptr;
    QLineEdit *m_device = nullptr;
    QLineEdit *m_host = nullptr;
    QSpinBox *m_port = nullptr;
    QLineEdit *m_queue = nullptr;
    QComboBox *m_paper = nullptr;
    QComboBox *m_mode = nullptr;
    QCheckBox *m_cut = nullptr;
    QCheckBox *m_allTemplates = nullptr;
    QListWidget *m_templates = nullptr;
    QCheckBox *m_withoutAsking = nullptr;
    QCheckBox *m_drawer = nullptr;
    QButtonGroup *m_pin = nullptr;
    QSpinBox *m_pulse = nullptr;
    QComboBox *m_display = nullptr;
    QSpinBox *m_thanks = nullptr;
    QLineEdit *m_tillName = nullptr;
    TillDevices m_loaded;
};
