#pragma once

// Registers the windows of the analysis area with the window registry, so
// that the main window can open them by class name.
void registerAnalysis();
