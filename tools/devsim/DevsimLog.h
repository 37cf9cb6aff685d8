#pragma once

#include <QString>

// The simulator's log: one line per event on stderr, or in the file given with --log.
namespace DevsimLog {
bool openFile(const QString& path);
void line(const QString& text);
} // namespace DevsimLog
