#pragma once

#include "messages.h"

#include <QList>
#include <QQueue>
#include <QStringList>

// Answers the program's message boxes in tests and records what was shown.
// Installed for its lifetime. Questions without a queued answer get No,
// input boxes without one are cancelled.
class ScriptedMessages final : public Messages::Presenter
{
public:
    ScriptedMessages();
    ~ScriptedMessages() override;

    void queueAnswer(bool yes) { m_answers.enqueue(yes); }
    void queueInput(const QString &text) { m_inputs.enqueue(text); }

    const QList<Messages::Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    void clear() { m_shown.clear(); }

    void show(const Messages::Shown &message) override;
    bool ask(const Messages::Shown &question) override;
    std::optional<QString> input(const QString &title, const QString &prompt, const QString &initial) override;

private:
    QList<Messages::Shown> m_shown;
    QQueue<bool> m_answers;
    QQueue<QString> m_inputs;
};
