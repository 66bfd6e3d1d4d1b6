/*
 * Builds a dialog with two buttons side by side: the first quits the whole application, the second
 * only closes the dialog as rejected.
 */
#include "exit_window.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>

THTuiChu::THTuiChu(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("THTuiChu"));
    setWindowTitle(QStringLiteral("退出"));
    auto *quit = new QPushButton(QStringLiteral("退出系统"));
    quit->setObjectName(QStringLiteral("IGuanBi"));
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("IFangQi"));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(quit);
    layout->addWidget(cancel);
    // Connected to the application rather than to the dialog, so this button asks the program to
    // quit instead of setting a dialog result.
    connect(quit, &QPushButton::clicked, qApp, &QCoreApplication::quit);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}
