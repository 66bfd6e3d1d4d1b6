#pragma once

#include "date_range.h"
#include "list_window.h"

class QAction;
class QAudioOutput;
class QCalendarWidget;
class QComboBox;
class QLineEdit;
class QMediaPlayer;
class QMenu;
class QPlainTextEdit;
class QSlider;
class QTreeWidget;
class QTreeWidgetItem;

namespace CallRecordQueries {
struct Filter;
}

// "通话记录管理": the call records CallDesk writes, page by page, with date,
// number, kind and importance filters, handling notes, playback of the
// recording, the caller as a member, calling back, SMS, delete with the
// recording files, export and print.
class THTongHuaJiLuGuanLi : public ListWindow
{
    Q_OBJECT

public:
    explicit THTongHuaJiLuGuanLi(QWidget *parent = nullptr);

    QMenu *contextMenu() const { return m_menu; }
    // nullptr until the first playback.
    QMediaPlayer *player() const { return m_player; }

    // The selected record: LD_ID, recording path and number, trimmed; empty without a selection.
    QString selectedId() const;
    QString selectedPath() const;
    QString selectedNumber() const;

protected:
    QStringList rowTexts(const PageRecord &record) const override;
    void colourRow(int row) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildSearchPage();
    QWidget *buildKindPage();
    QWidget *buildNotesTab();
    QWidget *buildPlaybackBar();
    void buildToolBar();
    QComboBox *colourBox(const QString &name, const QColor &initial);

    bool permitted(const QString &function) const;
    void selectionChanged();
    void searchBy(const CallRecordQueries::Filter &filter, const StatusText &status);
    void dateRangeSearch();
    void calendarSearch(const QDate &date);
    void numberSearch();
    void treeSearch(QTreeWidgetItem *item);
    void handle();
    bool rereadRow(int row);
    void rereadSelected();
    void memberDetail();
    void callBack();
    void deleteChecked();
    void createPlayer();
    void play();
    void pause();
    void stop();
    void showPosition();

    DateRange m_range{QStringLiteral("DKaiShi"), QStringLiteral("DJieShu")};
    QCalendarWidget *m_calendar = nullptr;
    QLineEdit *m_number = nullptr;
    QTreeWidget *m_kinds = nullptr;
    QLineEdit *m_business = nullptr;
    QPlainTextEdit *m_summary = nullptr;
    QComboBox *m_handling = nullptr;
    QLineEdit *m_note = nullptr;
    QComboBox *m_outgoingColour = nullptr;
    QComboBox *m_answeredColour = nullptr;
    QComboBox *m_missedColour = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_playAction = nullptr;
    QList<QAction *> m_rowActions;
    QWidget *m_playback = nullptr;
    QToolButton *m_pause = nullptr;
    QToolButton *m_stop = nullptr;
    QSlider *m_position = nullptr;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    QTimer *m_positionTimer = nullptr;
};
