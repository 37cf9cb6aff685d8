#pragma once

#include <QString>

// The title the pane-title timer writes into a streaming live pane once a second.
class QPaneTitleText
{
public:
    QPaneTitleText() = delete;

    // flux: bytes per second of the pane's stream; frameRate below 0 when unknown; decodeType 1
    // shows "H", anything else "S".
    static QString Format(const QString& deviceName, int flux, int frameRate, int decodeType);
};
