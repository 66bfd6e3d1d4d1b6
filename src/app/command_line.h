#pragma once

#include <optional>

// "--help", "--version" and "--data-dir DIR", read before the application
// object that needs a screen: the first two work on a machine without one.
// Returns the exit code when the program ends here.
std::optional<int> handleCommandLine(int argc, char *argv[]);
