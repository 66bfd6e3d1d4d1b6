#pragma once

// Registers the till's windows with the window registry.
void registerSales();
