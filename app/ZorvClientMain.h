#pragma once

// The program from start to end: Qt set up, translations, style sheet, the single-instance guard,
// the main window and the event loop, then the shutdown. Returns 0 in every case.
int ZorvClientMain(int argc, char** argv);
