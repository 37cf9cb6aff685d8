#pragma once

// Writes the default skin into a directory: the 19 INI files from the reading tables and the
// rectangle table, every image they name, and the style sheet.

#include <QString>
#include <QStringList>

class SkinWriter
{
public:
    // Returns false and fills errors when the rectangle table misses a key of a reading table, names
    // a key that no table reads, or a file cannot be written.
    static bool WriteSkin(const QString& skinDir, QStringList& errors);
    static QString StyleSheet();
};
