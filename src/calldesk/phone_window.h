#pragma once

#include "call_record.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class CallTracker;
class PhoneBox;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDockWidget;
class QLabel;
class QLineEdit;
class QListWidget;
class QMainWindow;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimeEdit;
class QToolButton;
struct FinishedCall;

// The values the host passes to CallDesk's entry, kept for the window's lifetime.
struct CallDeskSession
{
    QString Var_BanBen;
    QString Var_Port;
    QString Var_IP;
    QString Var_ZhangHao;
    QString Var_MiMa;
    QString Var_GongSiID;
    QString Var_CaoZuoYuanID;
    QString Var_CaoZuoYuan;
    QString Var_MoKuaiID;
    QString Var_GongNeng;
    QString Var_YinYong;
    QString Var_FanHui;
    QString Var_ShuJuID;
    QString Var_LinShi;
};

// The phone window "电脑拨号": watches the line through the phone box, shows
// callers and tells the host about them, dials typed and requested numbers,
// records calls and writes one call record per call. A host main window
// takes it in beside its work area; otherwise it is a window of its own.
class TDHPT_DNBH : public QWidget
{
    Q_OBJECT

public:
    TDHPT_DNBH(QWidget *owner, std::unique_ptr<PhoneBox> box, const CallDeskSession &session);
    ~TDHPT_DNBH() override;

    const CallDeskSession &sessionFields() const { return m_session; }
    PhoneBox *box() const { return m_box; }
    const CallTracker *tracker() const { return m_tracker; }

    void ShowMsg(const QString &message);
    void InitDevice();

    void setSmall(bool small);
    // One run of the dial watch JianCe: dials what the host asked for.
    void dialWatch();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
#ifdef Q_OS_WIN
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;
#endif

private:
    void publishSession();
    void buildWindow();
    QWidget *buildDialTab();
    QWidget *buildNotesTab();
    QWidget *buildDevicePanel();
    void FormShow();
    void openDevice();
    void closeDevice();
    void dockInto(QMainWindow *mainWindow);
    void dock();

    void followTracker();
    void syncRecordingOptions();
    int selectedChannel() const;
    bool refuseWithoutChannel();
    void showNumber(const QString &number);
    void pressKey(const QString &key);
    void dialImage();
    void dialOperation();
    void hangUp(const QString &idleText, const QString &failureText);
    void recordImage();
    void refuse();
    bool writeCallRecord(const FinishedCall &call);

    CallDeskSession m_session;
    PhoneBox *m_box = nullptr;   // a child of the window
    CallTracker *m_tracker = nullptr;
    ShopLink m_shop;
    QTimer *m_dialWatch = nullptr;
    bool m_shown = false;

    QDockWidget *m_dock = nullptr;   // when the host is a main window
    QWidget *m_full = nullptr;
    QLabel *m_banner = nullptr;
    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_dialBox = nullptr;
    QLabel *m_numberDisplay = nullptr;
    QLabel *m_timeDisplay = nullptr;
    QLabel *m_statusLine = nullptr;
    QListWidget *m_diary = nullptr;
    QCheckBox *m_autoRecord = nullptr;
    QCheckBox *m_startSmall = nullptr;

    QLineEdit *m_business = nullptr;
    QPlainTextEdit *m_summary = nullptr;
    QComboBox *m_importance = nullptr;
    QRadioButton *m_handled = nullptr;
    QRadioButton *m_waiting = nullptr;
    QDateEdit *m_reminderDate = nullptr;
    QTimeEdit *m_reminderTime = nullptr;
    QCheckBox *m_remind = nullptr;

    QWidget *m_panel = nullptr;
    QComboBox *m_channels = nullptr;
    QLineEdit *m_dialField = nullptr;
    QLineEdit *m_lastStatus = nullptr;
    QLineEdit *m_diskSerial = nullptr;
    QLineEdit *m_boxSerial = nullptr;
    QComboBox *m_format = nullptr;
    QCheckBox *m_echo = nullptr;
    QCheckBox *m_gain = nullptr;
    QComboBox *m_earphoneGain = nullptr;
    QComboBox *m_microphoneGain = nullptr;
    QComboBox *m_speaker = nullptr;
};
