#pragma once

// Registers the windows of the messaging area with the window registry, so that
// the main window and the lists can open them by class name.
void registerMessaging();
