#pragma once

#include <QString>

// The simulator's log: one line per event on stderr, or in the file given with --log.
namespace DevsimLog {
bool openFile(const QString& path);
// Logs one line; control characters (and backslashes) of text are escaped, so no text read from a
// client can break or forge a line.
void line(const QString& text);
QString escaped(const QString& text);
} // namespace DevsimLog
