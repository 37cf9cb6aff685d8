#pragma once

#include <cstdint>

// The arming value of one alarm type: 0 not armed, 1 armed where a device record says so.
class XMLAlarmTypeEnable
{
public:
    XMLAlarmTypeEnable() = default;
    explicit XMLAlarmTypeEnable(uint8_t v) : value(v) {}

    uint8_t value = 0;
};
