/*
 * Puts the message service's presenter onto Qt dialogs: each message, question, text input and
 * file choice opens a modal Qt box parented to the active window, and installMessageBoxes
 * registers one static instance as the default presenter.
 */
#include "message_boxes.h"

#include "messages.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

// Icon::None, and any value not listed, fall through to NoIcon.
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
        // defaultNo makes No the default button, so Enter declines the question.
        box.setDefaultButton(question.defaultNo ? QMessageBox::No : QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    }

    std::optional<QString> input(const QString &title, const QString &prompt,
                                 const QString &initial) override
    {
        bool ok = false;
        const QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                                                   QLineEdit::Normal, initial, &ok);
        // A cancelled input box gives nothing rather than an empty text, so the caller can tell
        // cancelling from an empty entry.
        if (!ok)
            return std::nullopt;
        return text;
    }

    std::optional<QString> saveFileName(const QString &title, const QString &filter) override
    {
        const QString file = QFileDialog::getSaveFileName(QApplication::activeWindow(), title, QString(), filter);
        // A cancelled file dialog returns an empty name, reported as nothing.
        if (file.isEmpty())
            return std::nullopt;
        return file;
    }

    std::optional<QString> openFileName(const QString &title, const QString &filter) override
    {
        const QString file = QFileDialog::getOpenFileName(QApplication::activeWindow(), title, QString(), filter);
        if (file.isEmpty())
            return std::nullopt;
        return file;
    }
};

} // namespace

void installMessageBoxes()
{
    // Static, so the pointer handed to the service stays valid for the whole run; repeated calls
    // register the same object.
    static BoxPresenter boxes;
    Messages::setDefaultPresenter(&boxes);
}
