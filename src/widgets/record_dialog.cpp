/*
 * Edits one database row found by a key column of a table: it loads the row, checks whether a key
 * exists, and inserts or updates after a confirmation, reporting each outcome with the texts it
 * was built with. insertRecord and updateRecord both look the key up first and run readyToAsk
 * before the question; a failed lookup stops them with lookupFailed.
 */
#include "record_dialog.h"

#include "database.h"
#include "messages.h"
#include "shared_routines.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQuery>
#include <QTimer>

RecordDialog::RecordDialog(const RecordKey &key, const SaveTexts &texts, QWidget *parent)
    : QDialog(parent)
    , m_key(key)
    , m_texts(texts)
{
}

void RecordDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        QTimer::singleShot(100, this, [this] {
            applyMode();
            Q_EMIT modeApplied();
        });
}

void RecordDialog::keyPressEvent(QKeyEvent *event)
{
    // F1 presses the F1 button only while one is set and not hidden; otherwise the dialog handles
    // the key.
    if (event->key() == Qt::Key_F1 && m_f1Button && !m_f1Button->isHidden()) {
        m_f1Button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RecordDialog::reject()
{
    // Outside viewing, closing asks first, and No keeps the dialog open; Escape comes here too.
    if (!viewing() && !Messages::ask(QStringLiteral("当前您正在") + windowTitle() + QStringLiteral("中，是否退出")))
        return;
    QDialog::reject();
}

std::optional<QSqlRecord> RecordDialog::loadRecord(const QString &key)
{
    QSqlQuery query(TTData::instance().Adata());
    const bool read = Sql::exec(query,
                                QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(m_key.table, m_key.column)
                                    + TTData::instance().dialect().limit(1),
                                {key});
    // A failed query and a missing row both close the dialog after the message.
    if (!read || !query.next()) {
        closeWith(QStringLiteral("当前信息不存在，系统将会自动关闭当前窗口"));
        return std::nullopt;
    }
    return query.record();
}

void RecordDialog::closeWith(const QString &text)
{
    Messages::warning(text);
    // Calls QDialog::reject directly, so this close skips reject's question.
    QDialog::reject();
}

std::optional<bool> RecordDialog::exists(const QString &key) const
{
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query,
                   QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(m_key.table, m_key.column)
                       + TTData::instance().dialect().limit(1),
                   {key}))
        return std::nullopt;
    return query.next();
}

void RecordDialog::tell(const QString &text, bool warning) const
{
    // Texts starting with "#" go to TGGShiWu::SW_TiShi instead of a plain box.
    if (text.startsWith(QLatin1Char('#')))
        TGGShiWu::SW_TiShi(text);
    else if (warning)
        Messages::warning(text);
    else
        Messages::information(text);
}

void RecordDialog::tellFailure(const QString &text, bool warning) const
{
    tell(m_texts.nameAwayServer ? ServerConnection::withAwayLine(text) : text, warning);
}

void RecordDialog::refuseExisting()
{
    tell(m_texts.exists, true);
    // Then the key callback runs, when set, and the key box, when set, takes the focus.
    if (m_proposeKey)
        m_proposeKey();
    if (m_keyBox)
        m_keyBox->setFocus();
}

bool RecordDialog::readyToAsk(const QString &)
{
    return true;
}

bool RecordDialog::writeNew(const RecordValues &values, const LogEntry &log)
{
    return RecordWrites::insert(m_key.table, values, log);
}

bool RecordDialog::insertRecord(const QString &key, RecordValues values, const LogEntry &log)
{
    const std::optional<bool> found = exists(key);
    if (!found) {
        tellFailure(m_texts.lookupFailed, true);
        return false;
    }
    if (*found) {
        refuseExisting();
        return false;
    }
    if (!readyToAsk(key) || !Messages::ask(m_texts.askAdd))
        return false;
    // The key joins the values only now, as their last field, after the check and the question.
    values.append({m_key.column, key});
    // If the write fails, a second lookup picks the message: a key found now is refused as
    // existing, while a failed or empty lookup gives addFailed.
    if (writeNew(values, log)) {
        tell(m_texts.added, false);
        return true;
    }
    // The unique index refused a key another workstation saved meanwhile.
    if (exists(key).value_or(false))
        refuseExisting();
    else
        tellFailure(m_texts.addFailed, false);
    return false;
}

bool RecordDialog::updateRecord(const QString &key, const RecordValues &values, const LogEntry &log)
{
    const std::optional<bool> found = exists(key);
    if (!found) {
        tellFailure(m_texts.lookupFailed, true);
        return false;
    }
    if (!*found) {
        tell(m_texts.missing, true);
        return false;
    }
    if (!readyToAsk(key) || !Messages::ask(m_texts.askChange))
        return false;
    if (!RecordWrites::update(m_key.table, values, m_key.column, key, log)) {
        tellFailure(m_texts.changeFailed, false);
        return false;
    }
    tell(m_texts.changed, false);
    return true;
}
