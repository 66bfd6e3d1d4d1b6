#pragma once

#include "record_writes.h"

#include <QDialog>
#include <QSqlRecord>

#include <functional>
#include <optional>

class QPushButton;

// The window of one record in three modes, set by the opener in Var_GongNeng:
// "0" view, "1" add, "2" change, and a further add mode a window may name.
// The mode is applied 100 ms after showing; leaving an add or a change asks
// first; saving checks the key and the window's own rules, asks, writes the
// record with its log entry and says how it went.
class RecordDialog : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString Var_GongNeng MEMBER Var_GongNeng)

public:
    QString Var_GongNeng;

    bool viewing() const { return Var_GongNeng == QLatin1String("0"); }
    bool adding() const
    {
        return Var_GongNeng == QLatin1String("1") || (!m_extraAddMode.isEmpty() && Var_GongNeng == m_extraAddMode);
    }
    bool changing() const { return Var_GongNeng == QLatin1String("2"); }
    void reject() override;

Q_SIGNALS:
    // The mode has been applied: the window is ready.
    void modeApplied();

protected:
    // The messages of the save steps. A text starting with "#" is a message code.
    struct SaveTexts
    {
        QString lookupFailed;
        QString exists;
        QString missing;
        QString askAdd;
        QString askChange;
        QString added;
        QString addFailed;
        QString changed;
        QString changeFailed;
        // The failures name a server that cannot be reached.
        bool nameAwayServer = false;
    };
    // The record's table and key column.
    struct RecordKey
    {
        QString table;
        QString column;
    };

    RecordDialog(const RecordKey &key, const SaveTexts &texts, QWidget *parent);

    // The box holding the key, focused when the key exists already.
    void setKeyBox(QWidget *box) { m_keyBox = box; }
    // F1 clicks this button while it is shown.
    void setF1Button(QPushButton *button) { m_f1Button = button; }
    // A key found taken proposes the next free one this way; the form stays.
    void setKeyProposal(const std::function<void()> &propose) { m_proposeKey = propose; }
    // A mode besides "1" that adds too.
    void setExtraAddMode(const QString &mode) { m_extraAddMode = mode; }
    virtual void applyMode() = 0;
    // The window's own rules a save must pass before the question; false
    // when the user has been told why not.
    virtual bool readyToAsk(const QString &key);
    // Writes a new record; a window may write some adds differently.
    virtual bool writeNew(const RecordValues &values, const LogEntry &log);
    // The record under the key; without one the window says so and closes.
    std::optional<QSqlRecord> loadRecord(const QString &key);
    void closeWith(const QString &text);
    // Adds the record under the key; false when it was not added (the user
    // has been told why). A key saved meanwhile by another workstation is
    // reported as existing and the form is kept.
    bool insertRecord(const QString &key, RecordValues values, const LogEntry &log);
    bool updateRecord(const QString &key, const RecordValues &values, const LogEntry &log);

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::optional<bool> exists(const QString &key) const;
    void tell(const QString &text, bool warning) const;
    void tellFailure(const QString &text, bool warning) const;
    void refuseExisting();

    RecordKey m_key;
    SaveTexts m_texts;
    QWidget *m_keyBox = nullptr;
    QPushButton *m_f1Button = nullptr;
    std::function<void()> m_proposeKey;
    QString m_extraAddMode;
};
