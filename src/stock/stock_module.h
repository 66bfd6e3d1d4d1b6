#pragma once

// Registers the windows of the stock area (products and their pictures) with
// the window registry, so that the main window and other areas open them by class name.
void registerStock();
