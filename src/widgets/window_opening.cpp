/*
 * Creates a registered window by class name, writes the opener's properties, edit texts and
 * caption into it before it is shown, and runs it modally until it has closed.
 */
#include "window_opening.h"

#include "shared_routines.h"
#include "window_registry.h"

#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

namespace WindowOpening {

QWidget *create(const QString &className, const WindowFields &fields, QWidget *parent)
{
    QWidget *window = WindowRegistry::create(className, parent);
    if (!window) {
        TGGShiWu::SW_TiShi(QStringLiteral("#010"));
        return nullptr;
    }
    // setProperty writes a declared Q_PROPERTY, or else adds a dynamic property of that name.
    for (auto it = fields.properties.constBegin(); it != fields.properties.constEnd(); ++it)
        window->setProperty(it.key().toUtf8().constData(), it.value());
    for (auto it = fields.edits.constBegin(); it != fields.edits.constEnd(); ++it) {
        // Looked up among all descendants by object name, line edit first; a name matching neither
        // is skipped.
        if (auto *edit = window->findChild<QLineEdit *>(it.key()))
            edit->setText(it.value());
        else if (auto *memo = window->findChild<QPlainTextEdit *>(it.key()))
            memo->setPlainText(it.value());
    }
    if (!fields.caption.isEmpty())
        window->setWindowTitle(fields.caption);
    return window;
}

bool showModal(const QString &className, const WindowFields &fields, QWidget *parent)
{
    QWidget *window = create(className, fields, parent);
    if (!window)
        return false;
    showModal(window);
    return true;
}

void showModal(QWidget *window)
{
    // The window may already be deleted when the modal run ends (a plain widget deletes itself on
    // close), so the guard then holds null and the delete does nothing.
    QPointer<QWidget> guard(window);
    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        dialog->exec();
    } else {
        // A plain widget: modal until it is closed.
        window->setWindowFlag(Qt::Window);
        window->setWindowModality(Qt::ApplicationModal);
        window->setAttribute(Qt::WA_DeleteOnClose);
        QEventLoop loop;
        QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
        window->show();
        loop.exec();
    }
    delete guard.data();
}

} // namespace WindowOpening
