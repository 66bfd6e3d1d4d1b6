#pragma once

#include "messages.h"

#include <QMutex>
#include <QStringList>

// Collects what is shown and refuses every question, from any thread: the
// concurrency tests' workstations show their refusals at once.
class CountingMessages final : public Messages::Presenter
{
public:
    CountingMessages() { Messages::setPresenter(this); }
    ~CountingMessages() override { Messages::setPresenter(nullptr); }
    void show(const Messages::Shown &message) override
    {
        QMutexLocker lock(&m_mutex);
        m_texts << message.text;
    }
    bool ask(const Messages::Shown &) override { return false; }
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return {}; }
    QStringList texts()
    {
        QMutexLocker lock(&m_mutex);
        return m_texts;
    }

private:
    QMutex m_mutex;
    QStringList m_texts;
};
