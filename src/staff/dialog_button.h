#pragma once

class QPushButton;
class QString;

// A push button of the staff dialogs: named, and never pressed by Enter in
// another control (Enter belongs to the edits there).
QPushButton *dialogButton(const QString &text, const QString &objectName);
