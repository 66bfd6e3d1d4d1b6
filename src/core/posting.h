#pragma once

#include <QSqlDatabase>
#include <QString>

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

    // Records why a step failed; the posting can then only be rolled back.
    void fail(const QString &reason);
    [[nodiscard]] bool commit();
    void rollback();

private:
    bool finish(const QString &statement);

    QSqlDatabase m_db;
    bool m_open = false;
    QString m_error;
};
