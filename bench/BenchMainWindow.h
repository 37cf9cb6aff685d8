#pragma once

// Deletes theApp's main window, then the logic and the settings: the real main window taken down in a
// bench.
void CloseMainWindow();
