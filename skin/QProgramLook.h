#pragma once

#include <QString>

// The look every window shares: one named font at one size and the skin's style sheet.
class QProgramLook
{
public:
    // Liberation Sans (Debian's fonts-liberation2), metric-compatible with the font the forms'
    // fixed geometry was drawn for; named so that fontconfig's fallback never decides the widths.
    static QString FontFamily() { return QStringLiteral("Liberation Sans"); }
    static constexpr int FontPixels = 13;

    // The application font: FontFamily at FontPixels.
    static void UseProgramFont();
    // Applies the style sheet file to the application, its pictures named relative to its folder.
    // Returns false, changing nothing, when the file cannot be read.
    static bool UseStyleSheet(const QString& path);
};
