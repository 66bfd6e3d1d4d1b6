#pragma once

// Registers the windows of the members area with the window registry, so that
// the main window and other areas can open them by class name.
void registerMembers();
