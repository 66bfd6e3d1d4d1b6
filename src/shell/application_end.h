#pragma once

#include <functional>

// Ending the program from a window (login refusals, the exit window). Tests
// install a handler of their own, since a real exit would end every later
// event loop of the test process.
namespace ApplicationEnd {

void request();
void setHandler(std::function<void()> handler);

// Ends the program and starts it again (after a restore, whose data every
// window must read anew).
void requestRestart();
bool restartRequested();
void setRestartHandler(std::function<void()> handler);

} // namespace ApplicationEnd
