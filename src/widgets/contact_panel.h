#pragma once

class QWidget;
struct VendorContact;

// The vendor's name, telephone numbers, website, e-mail and chat as
// clickable lines, those configured only; shown by the exit window and the
// about window when the vendor is reachable.
QWidget *createContactPanel(const VendorContact &vendor, QWidget *parent = nullptr);
