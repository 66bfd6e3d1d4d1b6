/*
 * Routes every message, question, input box and file dialog to one Presenter. The installed one is
 * used when set; otherwise a fallback is used, which starts as a log-only presenter and can be
 * swapped for the windowed message boxes. The free functions only build a Shown and forward it to
 * whichever presenter is current, so callers never know which one answered.
 */
#include "messages.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>

namespace {

// Without a window system (tools, engine tests) nothing can be asked: messages
// go to the log and every question is answered No.
class LogPresenter final : public Messages::Presenter
{
public:
    void show(const Messages::Shown &message) override
    {
        qWarning().noquote() << message.title << message.text;
    }

    bool ask(const Messages::Shown &question) override
    {
        qWarning().noquote() << question.title << question.text << "(answered No)";
        // Answering No means code that asks before acting does not act when no window can ask.
        return false;
    }

    std::optional<QString> input(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
};

// Returned by reference so setPresenter can overwrite the stored pointer; nullptr means nothing is
// installed.
Messages::Presenter *&installed()
{
    static Messages::Presenter *presenter = nullptr;
    return presenter;
}

Messages::Presenter *&fallback()
{
    static LogPresenter log;
    static Messages::Presenter *presenter = &log;
    return presenter;
}

Messages::Presenter &presenter()
{
    // A non-null installed presenter always wins; clearing it falls back to the default without
    // losing it.
    return installed() ? *installed() : *fallback();
}

} // namespace

namespace Messages {

// The base versions answer as if cancelled because no dialog exists; a presenter that can show
// dialogs overrides them.
std::optional<QString> Presenter::saveFileName(const QString &, const QString &)
{
    return std::nullopt;
}

std::optional<QString> Presenter::openFileName(const QString &, const QString &)
{
    return std::nullopt;
}

bool Presenter::openExternally(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

std::optional<QString> saveFileName(const QString &title, const QString &filter)
{
    return presenter().saveFileName(title, filter);
}

std::optional<QString> openFileName(const QString &title, const QString &filter)
{
    return presenter().openFileName(title, filter);
}

bool openExternally(const QUrl &url)
{
    // The user is warned only when the presenter fails, with the native file path or the address
    // so it can be opened by hand.
    if (presenter().openExternally(url))
        return true;
    if (url.isLocalFile())
        warning(QStringLiteral("无法打开文件：") + QDir::toNativeSeparators(url.toLocalFile()));
    else
        warning(QStringLiteral("无法打开网页，请在浏览器中访问：") + url.toString());
    return false;
}

void show(const QString &title, const QString &text, Icon icon)
{
    presenter().show({title, text, icon});
}

void warning(const QString &text, const QString &title)
{
    show(title, text, Icon::Warning);
}

void information(const QString &text, const QString &title)
{
    show(title, text, Icon::Information);
}

bool ask(const QString &text, const QString &title, Icon icon)
{
    return presenter().ask({title, text, icon});
}

bool askDefaultNo(const QString &text)
{
    // Sets defaultNo so the presenter starts on No; the title is always DefaultTitle.
    return presenter().ask({DefaultTitle, text, Icon::Question, true});
}

std::optional<QString> input(const QString &title, const QString &prompt, const QString &initial)
{
    return presenter().input(title, prompt, initial);
}

void setPresenter(Presenter *replacement)
{
    installed() = replacement;
}

void setDefaultPresenter(Presenter *presenter)
{
    fallback() = presenter;
}

} // namespace Messages
