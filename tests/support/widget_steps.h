#pragma once

// Steps of the window tests, as a user takes them. Header only: the tests
// that use it link the widgets already.

#include "session.h"
#include "window_registry.h"

#include <QDialog>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>

// Clicks the window's push button of that object name with the mouse.
inline void click(const QWidget &window, const char *name)
{
    QPushButton *button = window.findChild<QPushButton *>(name);
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// A picker under that class name that chooses as a user would: once shown it
// leaves the id and name where pickers leave them (ShuJuID, LinShi) and closes with OK.
inline void registerChoosingPicker(const QString &className, const QString &id, const QString &name)
{
    WindowRegistry::add(className, [id, name](QWidget *parent) -> QWidget * {
        auto *picker = new QDialog(parent);
        QTimer::singleShot(0, picker, [picker, id, name] {
            session().ShuJuID = id;
            session().LinShi = name;
            picker->accept();
        });
        return picker;
    });
}
