#pragma once

#include <kelmnetsdk.h>

#include <QString>

// The texts of a device time: month, day, hour, minute and second always two digits.
class QRecordTimeText
{
public:
    QRecordTimeText() = delete;

    // "2012-03-05 08:00:00", the year as it stands (result rows).
    static QString Row(const NET_TIME& time);
    // The same with the year in four digits (play-list entries).
    static QString PaddedYear(const NET_TIME& time);
};
