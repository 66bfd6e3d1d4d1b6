#pragma once

// Registers the windows of the staff area with the window registry, so that
// the main window and the login can open them by class name.
void registerStaff();
