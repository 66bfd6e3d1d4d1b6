#pragma once

#include "import_kinds.h"
#include "import_run.h"
#include "import_staging.h"
#include "long_work.h"

#include <QFutureWatcher>
#include <QHash>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QFrame;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTableWidget;
class QTabWidget;
class QTreeWidget;

// One window for the four imports: "临时导入" stages a spreadsheet's first
// sheet and lists it; "选择导入" imports the checked rows on a worker thread
// of its own, the window showing progress and taking "取消" meanwhile. The
// kind gives everything that differs.
class ImportWindow : public QWidget
{
    Q_OBJECT

public:
    ImportWindow(const ImportKind &kind, QWidget *parent);
    ~ImportWindow() override;

    const ImportKind &kind() const { return m_kind; }
    bool isRunning() const { return m_running; }
    // What an imported member's password column holds for a name, computed
    // on the import's thread: the initial-password marker unless set.
    void setStoredPassword(std::function<QString(const QString &name)> value) { m_storedPassword = std::move(value); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    QWidget *buildMainArea();
    QFrame *buildWaitingPanel();
    void loadTree();
    void chooseCategory();
    void stageFile();
    void showStaged();
    void fillList(const QList<StagedRow> &rows);
    void startImport();
    void runImport();
    void finishImport();
    QList<ImportRow> checkedRows() const;
    void removeImported(const QList<qint64> &keys);
    void showOutcome(const ImportOutcome &outcome);
    void showLog();
    void setRunning(bool running);
    void showProgress();
    void cancel();
    void checkAll(bool checked);
    void askToClose();

    const ImportKind &m_kind;
    QString m_categoryId;
    QHash<qint64, StagedRow> m_staged;
    bool m_running = false;
    bool m_treeRequested = false;
    std::function<QString(const QString &)> m_storedPassword;
    std::shared_ptr<LongWork::Progress> m_run;
    QFutureWatcher<ImportOutcome> m_watcher;
    QTimer m_progressTimer;
    ImportOutcome m_outcome;

    QTimer m_startTimer;
    QWidget *m_mainArea = nullptr;
    QTabWidget *m_treeTabs = nullptr;
    QTreeWidget *m_tree = nullptr;
    QPushButton *m_stage = nullptr;
    QPushButton *m_import = nullptr;
    QCheckBox *m_checkAll = nullptr;
    QTableWidget *m_list = nullptr;
    QPlainTextEdit *m_log = nullptr;
    QCheckBox *m_onlyFailures = nullptr;
    QStatusBar *m_status = nullptr;
    QFrame *m_waiting = nullptr;
    QProgressBar *m_progress = nullptr;
};

class THChanPinXinXiDaoRu : public ImportWindow
{
    Q_OBJECT

public:
    explicit THChanPinXinXiDaoRu(QWidget *parent = nullptr);
};

class THWangLaiDanWeiDaoRu : public ImportWindow
{
    Q_OBJECT

public:
    explicit THWangLaiDanWeiDaoRu(QWidget *parent = nullptr);
};

class THKehuHuiYuanDaoRu : public ImportWindow
{
    Q_OBJECT

public:
    explicit THKehuHuiYuanDaoRu(QWidget *parent = nullptr);
};

class THGongSiYuanGongDaoRu : public ImportWindow
{
    Q_OBJECT

public:
    explicit THGongSiYuanGongDaoRu(QWidget *parent = nullptr);
};
