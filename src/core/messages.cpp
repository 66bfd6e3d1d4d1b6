#include "messages.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QMessageBox::Icon boxIcon(Messages::Icon icon)
{
    switch (icon) {
    case Messages::Icon::Information: return QMessageBox::Information;
    case Messages::Icon::Warning: return QMessageBox::Warning;
    case Messages::Icon::Critical: return QMessageBox::Critical;
    case Messages::Icon::Question: return QMessageBox::Question;
    case Messages::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

class BoxPresenter final : public Messages::Presenter
{
public:
    void show(const Messages::Shown &message) override
    {
        QMessageBox box(boxIcon(message.icon), message.title, message.text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    }

    bool ask(const Messages::Shown &question) override
    {
        QMessageBox box(boxIcon(question.icon), question.title, question.text,
                        QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    }

    std::optional<QString> input(const QString &title, const QString &prompt,
                                 const QString &initial) override
    {
        bool ok = false;
        const QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                                                   QLineEdit::Normal, initial, &ok);
        if (!ok)
            return std::nullopt;
        return text;
    }
};

Messages::Presenter *&installed()
{
    static Messages::Presenter *presenter = nullptr;
    return presenter;
}

Messages::Presenter &presenter()
{
    static BoxPresenter boxes;
    return installed() ? *installed() : boxes;
}

} // namespace

namespace Messages {

std::optional<QString> Presenter::saveFileName(const QString &title, const QString &filter)
{
    const QString file = QFileDialog::getSaveFileName(QApplication::activeWindow(), title, QString(), filter);
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

bool Presenter::openExternally(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

std::optional<QString> saveFileName(const QString &title, const QString &filter)
{
    return presenter().saveFileName(title, filter);
}

bool openExternally(const QUrl &url)
{
    return presenter().openExternally(url);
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

std::optional<QString> input(const QString &title, const QString &prompt, const QString &initial)
{
    return presenter().input(title, prompt, initial);
}

void setPresenter(Presenter *replacement)
{
    installed() = replacement;
}

} // namespace Messages
