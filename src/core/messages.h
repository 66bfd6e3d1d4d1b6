#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Every message box, Yes/No question and input box of the program goes through
// here, so that tests can answer them and read what was shown.
namespace Messages {

enum class Icon { None, Information, Warning, Critical, Question };

struct Shown
{
    QString title;
    QString text;
    Icon icon = Icon::None;
    // A question whose Yes cannot be undone starts on No.
    bool defaultNo = false;
};

// What actually puts a message in front of the user.
class Presenter
{
public:
    virtual ~Presenter() = default;
    virtual void show(const Shown &message) = 0;
    // true for Yes.
    virtual bool ask(const Shown &question) = 0;
    // The typed text, or nothing when the box was cancelled.
    virtual std::optional<QString> input(const QString &title, const QString &prompt,
                                         const QString &initial) = 0;
    // The file name chosen in a save dialog, or nothing when cancelled (or no dialog can be shown).
    virtual std::optional<QString> saveFileName(const QString &title, const QString &filter);
    // The existing file chosen in an open dialog, or nothing when cancelled (or no dialog can be shown).
    virtual std::optional<QString> openFileName(const QString &title, const QString &filter);
    // Hands a file or link to the desktop (spreadsheet program, browser, mail).
    virtual bool openExternally(const QUrl &url);
};

inline const QString DefaultTitle = QStringLiteral("您好");

void show(const QString &title, const QString &text, Icon icon);
void warning(const QString &text, const QString &title = DefaultTitle);
void information(const QString &text, const QString &title = DefaultTitle);
bool ask(const QString &text, const QString &title = DefaultTitle, Icon icon = Icon::Question);
// A question whose Yes cannot be undone (an upgrade, a restore): No is the default button.
bool askDefaultNo(const QString &text);
std::optional<QString> input(const QString &title, const QString &prompt,
                             const QString &initial = {});

std::optional<QString> saveFileName(const QString &title, const QString &filter);
std::optional<QString> openFileName(const QString &title, const QString &filter);
// Opens an address or a file with the desktop's program for it; when nothing
// opens it, says so with the address or path so the user can open it by hand.
bool openExternally(const QUrl &url);

// Replaces the message boxes (tests); nullptr restores them. Not owned.
void setPresenter(Presenter *presenter);
// What shows messages when nothing replaced it: the message boxes of the
// windowed program (installMessageBoxes), else the log. Not owned.
void setDefaultPresenter(Presenter *presenter);

} // namespace Messages
