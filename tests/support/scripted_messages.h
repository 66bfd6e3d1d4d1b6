#pragma once

#include "messages.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <functional>

// Answers the program's message boxes in tests and records what was shown.
// Installed for its lifetime. Questions without a queued answer get No,
// input boxes without one are cancelled.
class ScriptedMessages final : public Messages::Presenter
{
public:
    ScriptedMessages();
    ~ScriptedMessages() override;

    void queueAnswer(bool yes) { m_answers.enqueue(yes); }
    // Runs once when the next question is asked, before it is answered: what
    // another workstation does while the question is on screen.
    void beforeNextAnswer(std::function<void()> step) { m_beforeAnswer = std::move(step); }
    void queueInput(const QString &text) { m_inputs.enqueue(text); }
    // The answer of the next save dialog; without one it is cancelled.
    void queueSaveFile(const QString &file) { m_saveFiles.enqueue(file); }
    // The answer of the next open dialog; without one it is cancelled.
    void queueOpenFile(const QString &file) { m_openFiles.enqueue(file); }
    const QList<QUrl> &opened() const { return m_opened; }
    // Whether the desktop finds a program for what is opened (no browser: false).
    void setOpeningWorks(bool works) { m_openingWorks = works; }

    const QList<Messages::Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    void clear() { m_shown.clear(); }

    void show(const Messages::Shown &message) override;
    bool ask(const Messages::Shown &question) override;
    std::optional<QString> input(const QString &title, const QString &prompt, const QString &initial) override;
    std::optional<QString> saveFileName(const QString &title, const QString &filter) override;
    std::optional<QString> openFileName(const QString &title, const QString &filter) override;
    bool openExternally(const QUrl &url) override;

private:
    QList<Messages::Shown> m_shown;
    QQueue<bool> m_answers;
    std::function<void()> m_beforeAnswer;
    QQueue<QString> m_inputs;
    QQueue<QString> m_saveFiles;
    QQueue<QString> m_openFiles;
    QList<QUrl> m_opened;
    bool m_openingWorks = true;
};
