#pragma once

// Puts the message service's boxes, questions, input boxes and save dialogs on
// screen. The windowed program installs them once at start-up.
void installMessageBoxes();
