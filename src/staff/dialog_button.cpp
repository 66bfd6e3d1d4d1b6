/*
 * Creates a push button with the given object name and auto-default turned off, so it only acts
 * when clicked.
 */
#include "dialog_button.h"

#include <QPushButton>

QPushButton *dialogButton(const QString &text, const QString &objectName)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    return button;
}
