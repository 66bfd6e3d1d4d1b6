#pragma once

#include "upgrade_check.h"
#include "window_opening.h"

#include <QHash>
#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QDate;
class QLabel;
class QLibrary;
class QLineEdit;
class QMenu;
class QTabWidget;
class THDengLu;
class THTuiChu;
class QToolButton;
struct MenuEntry;
struct PictureButton;

// The main window: the menu through which every module window opens after
// its permission check, the counter buttons, the status bar, the quick
// member search, the date line, the incoming-call notice and the tabbed work
// area in which list windows are docked as pages.
class AutomaticBackup;

class TQH : public QMainWindow
{
    Q_OBJECT

public:
    explicit TQH(QWidget *parent = nullptr);
    ~TQH() override;

    // The one main window, for windows that dock pages into it.
    static TQH *instance();

    void setLoginWindow(THDengLu *login);
    void setExitWindow(THTuiChu *exitWindow) { m_exitWindow = exitWindow; }

    // After SW_ChuangKouQuanXian(checkName): a page window is docked into the
    // work area, or the open page whose caption is checkName is activated; a
    // modal window is shown and destroyed. "#002" when refused, "#010" when no
    // area registered the class. False when nothing was opened.
    bool openPage(const QString &className, const QString &checkName, const WindowFields &fields = {});
    bool openModal(const QString &className, const QString &checkName, const WindowFields &fields = {});
    // Docks a window into the work area as a new page and activates it.
    void PageAddForm(QWidget *window);

    // The system-information step: title, rows per page, list colouring,
    // version and the shortcuts.
    void SW_XiTongXinXiClick();
    // "注销": the login window again, as a lock.
    void SW_SuoDing(const QString &userName = {});
    // "电脑拨号": loads the telephony module once per run.
    void SW_BoHao();
    // The quick member search of EChaXun.
    void SW_ChaXun();
    // One run of the incoming-call watch.
    void SW_LaiDian();
    // "退出": the exit window, which may be cancelled.
    void SW_TuiChu();

    // "今天是：yyyy年MM月dd日    星期X".
    static QString dateLine(const QDate &date);

    UpgradeCheck &upgradeCheck() { return m_upgrade; }
    // The copy of the embedded database at the program's end, with "跳过".
    void backUpAtClose();
    QTimer &upgradeTimer() { return m_upgradeTimer; }
    QTimer &callWatch() { return m_callWatch; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addCommands();
    void buildMenu();
    void disableUnconfiguredLinks();
    void addMenuEntry(QMenu *menu, const MenuEntry &entry);
    void runMenuEntry(const MenuEntry &entry);
    QWidget *buildTopBand();
    QWidget *buildSideButtons();
    QWidget *buildStatusBar();
    QWidget *buildWorkArea();
    QToolButton *commandButton(const PictureButton &button, int iconSize);
    void triggerMenu(const QString &caption);
    void showLogin();
    void leaveForNewerSchema();
    void loggedIn();
    void refreshDateLine();
    void closePage(int index);
    void openOwnRecord();
    void startCalculator();
    void showAbout();
    bool readSystemOptions();

    void closeEveryWindow();
    // The employee whose pages and windows are open.
    QString m_windowsOwner;

    THDengLu *m_login = nullptr;
    THTuiChu *m_exitWindow = nullptr;
    bool m_loginShown = false;
    QHash<QString, QAction *> m_menuActions;
    // The menu entries that open no window, by caption.
    QHash<QString, std::function<void()>> m_commands;
    QTabWidget *m_pages = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_dateLine = nullptr;
    QLabel *m_callNotice = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_searchKind = nullptr;
    QLabel *m_operator = nullptr;
    AutomaticBackup *m_backup = nullptr;
    QTimer m_clock;
    QTimer m_upgradeTimer;
    QTimer m_callWatch;
    UpgradeCheck m_upgrade;
    std::unique_ptr<QLibrary> m_callDesk;
};
