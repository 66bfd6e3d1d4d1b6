#pragma once

// Registers the partner windows with the window registry, so that the main
// window and the stock windows open them by class name.
void registerPartners();
