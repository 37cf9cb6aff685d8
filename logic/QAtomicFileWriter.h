#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file as a whole or not at all: the data go to a temporary file beside it, which is
// renamed over the old file only once everything is written.
class QAtomicFileWriter
{
public:
    enum Result {
        Ok = 0,
        CannotOpen = -1,   // the temporary file cannot be created (folder missing or read-only)
        CannotWrite = -2,  // writing failed (disk full, size limit)
        CannotCommit = -3, // the rename over the old file failed
    };

    static int Write(const QString& path, const QByteArray& data);

    // Moves the file at path aside to path + suffix, replacing an earlier one there.
    // Returns Ok, or CannotCommit when it stays where it is.
    static int KeepAside(const QString& path, const QString& suffix);
};
