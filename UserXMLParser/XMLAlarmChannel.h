#pragma once

#include <cstdint>

// The arming of one video channel of a device in AlarmEnable.xml.
class XMLAlarmChannel
{
public:
    XMLAlarmChannel() = default;
    ~XMLAlarmChannel() = default;

    int copy(const XMLAlarmChannel* source); // -1 for a null source

    uint8_t index = 0;  // the channel's number from 0; the file's num is index + 1
    uint8_t motion = 0; // motion detection armed
    uint8_t lost = 0;   // video loss armed
    uint8_t cover = 0;  // camera masking armed
    uint8_t ivs = 0;    // only stored
};
