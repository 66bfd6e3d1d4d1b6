/*
 * Test presenter for the program's message boxes: constructing it installs it through
 * Messages::setPresenter, and destroying it installs nullptr. Messages, questions and input
 * prompts are appended to one list in call order. Answers come from separate FIFO queues per kind;
 * an empty queue gives No for a question and cancels an input or file dialog.
 */
#include "scripted_messages.h"

#include <utility>

ScriptedMessages::ScriptedMessages()
{
    Messages::setPresenter(this);
}

ScriptedMessages::~ScriptedMessages()
{
    Messages::setPresenter(nullptr);
}

QStringList ScriptedMessages::texts() const
{
    QStringList result;
    for (const Messages::Shown &message : m_shown)
        result << message.text;
    return result;
}

void ScriptedMessages::show(const Messages::Shown &message)
{
    m_shown << message;
}

bool ScriptedMessages::ask(const Messages::Shown &question)
{
    m_shown << question;
    // std::exchange empties the step before calling it, so it runs only once, and a question asked
    // from inside the step does not run it again.
    if (m_beforeAnswer)
        std::exchange(m_beforeAnswer, {})();
    return m_answers.isEmpty() ? false : m_answers.dequeue();
}

std::optional<QString> ScriptedMessages::input(const QString &title, const QString &prompt, const QString &)
{
    // The prompt is recorded like a message, so texts() and lastText() include it.
    m_shown << Messages::Shown{title, prompt, Messages::Icon::None};
    if (m_inputs.isEmpty())
        return std::nullopt;
    return m_inputs.dequeue();
}

// File dialogs only consume their queues; nothing is added to shown().
std::optional<QString> ScriptedMessages::saveFileName(const QString &, const QString &)
{
    if (m_saveFiles.isEmpty())
        return std::nullopt;
    return m_saveFiles.dequeue();
}

std::optional<QString> ScriptedMessages::openFileName(const QString &, const QString &)
{
    if (m_openFiles.isEmpty())
        return std::nullopt;
    return m_openFiles.dequeue();
}

bool ScriptedMessages::openExternally(const QUrl &url)
{
    m_opened << url;
    return m_openingWorks;
}
