#pragma once

#include "XMLAlarmChannel.h"

#include <cstdint>

// The arming of one device in AlarmEnable.xml: its alarm inputs and its video channels.
class XMLAlarmDevice
{
public:
    static constexpr int MaxInputs = 256;
    static constexpr int MaxChannels = 256;

    explicit XMLAlarmDevice(const char* id);
    ~XMLAlarmDevice() = default;

    int copy(const XMLAlarmDevice* source); // -1 for a null source
    XMLAlarmDevice* clone() const;

    char id[32];                          // the device id as decimal text, at most 31 characters
    uint8_t harddisk;                     // only stored
    uint8_t outside[MaxInputs];           // non-zero: alarm input k is armed for external alarms
    XMLAlarmChannel channels[MaxChannels]; // channel k (from 0)
};
