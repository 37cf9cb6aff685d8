#pragma once

class QWidget;

// Runs the event loop until the window is exposed on screen, at most timeoutMs; whether it was.
bool WaitExposed(QWidget* window, int timeoutMs);
