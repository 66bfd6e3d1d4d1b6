#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantList>

#include <optional>

// One posting, one transaction. Begins on construction (SQLite takes the write
// lock at once) and rolls back on scope exit unless commit() was reached.
// A routine that fails marks the posting failed, and commit() then refuses.
//
//     Posting p;
//     if (!TGGShiWu::SW_XiuGaiCaoZuoYuanJinE(p, "收入", operatorId, amount))
//         return;   // rolled back, message shown
//     ...
//     if (!p.commit()) ...
class Posting
{
public:
    Posting();  // on the shop connection
    explicit Posting(const QSqlDatabase &db);
    ~Posting();
    Posting(const Posting &) = delete;
    Posting &operator=(const Posting &) = delete;

    QSqlDatabase database() const { return m_db; }
    bool isOpen() const { return m_open; }
    bool hasFailed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }

    // Runs one statement of the posting (kept prepared) with bound values and
    // returns the rows it changed; nothing when it failed, which fails the
    // posting. Once a step failed, nothing more is written.
    std::optional<int> run(const QString &statement, const QVariantList &values);

    // Records why a step failed; the posting can then only be rolled back.
    void fail(const QString &reason);
    void fail(const QSqlError &error);
    // A step failed on a unique key (a document number another workstation
    // took meanwhile): running the posting again may succeed.
    bool failedOnUniqueKey() const { return m_uniqueKey; }
    [[nodiscard]] bool commit();
    void rollback();

private:
    bool begin();
    bool finish(const QString &statement);

    QSqlDatabase m_db;
    bool m_open = false;
    QString m_error;
    bool m_uniqueKey = false;
};

// How a posting ended: committed (with its document number), stopped by a
// routine that rolled back and showed its message, or failed (the caller
// shows its own message). Nothing is written unless committed.
struct PostingOutcome
{
    enum class Kind { Committed, Stopped, Failed };

    Kind kind = Kind::Failed;
    QString number;
    QString error;

    static PostingOutcome committed(const QString &number = {}) { return {Kind::Committed, number, {}}; }
    static PostingOutcome stopped() { return {Kind::Stopped, {}, {}}; }
    static PostingOutcome failed(const QString &error) { return {Kind::Failed, {}, error}; }
    bool isCommitted() const { return kind == Kind::Committed; }
};

// A posting refused before any statement (an amount that means nothing to
// it): shows the window's own message and comes back stopped.
PostingOutcome refusedPosting(const QString &message);
