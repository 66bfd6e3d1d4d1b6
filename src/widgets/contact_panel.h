#pragma once

class QWidget;
struct VendorContact;

// The vendor's telephone numbers, website, e-mail and chat as clickable
// lines; shown by the exit window and the about window.
QWidget *createContactPanel(const VendorContact &vendor, QWidget *parent = nullptr);
