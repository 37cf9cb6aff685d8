#pragma once

// Writes the embedded pictures: the pane buttons (12 x 12 BMP) and the device icons (ICO).

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class IconFileWriter
{
public:
    static bool WritePaneButtons(const QString& dir, QStringList& errors);
    static bool WriteDeviceIcons(const QString& dir, QStringList& errors);
    // An ICO file holding the given ARGB images (32 bits per pixel with an AND mask).
    static QByteArray IcoData(const QList<QImage>& images);
};
