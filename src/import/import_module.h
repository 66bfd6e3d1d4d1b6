#pragma once

// Registers the four import windows with the window registry.
void registerImport();
