#pragma once

#include "backups.h"

#include <QDialog>
#include <QFutureWatcher>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

// "数据备份与恢复": the copies of the shop database (the embedded file, or
// dumps of the server) with what each holds,
// where they go and when they are made, a copy now, a restore and a delete.
// "备份" and "恢复" are functions an administrator grants.
class THShuJuBeiFenHuiFu : public QDialog
{
    Q_OBJECT

public:
    explicit THShuJuBeiFenHuiFu(QWidget *parent = nullptr);

    void reload();

Q_SIGNALS:
    // A copy started with "立即备份" ended.
    void backupFinished(bool ok);

private:
    QWidget *buildSettings();
    void chooseFolder();
    void saveSettings();
    void backUpNow();
    void backupDone();
    void restoreChosen();
    void removeChosen();
    std::optional<Backups::Info> chosen() const;
    bool restoreWhenChecked(const Backups::Info &backup);

    QTableWidget *m_list = nullptr;
    QLabel *m_folder = nullptr;
    QCheckBox *m_onStart = nullptr;
    QCheckBox *m_onClose = nullptr;
    QCheckBox *m_serverDaily = nullptr;
    QSpinBox *m_keepDays = nullptr;
    QSpinBox *m_keepMonths = nullptr;
    QPushButton *m_backUp = nullptr;
    QList<Backups::Info> m_backups;
    QFutureWatcher<Backups::Result> m_copy;
};
