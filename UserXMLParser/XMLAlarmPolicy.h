#pragma once

#include <cstdint>

// One linkage policy: a camera whose live video an alarm opens.
class XMLAlarmPolicy
{
public:
    XMLAlarmPolicy() = default;
    ~XMLAlarmPolicy() = default;

    void setCameraId(const char* text); // cut to 31 bytes at a UTF-8 character boundary

    char cameraId[32] = {}; // decimal channel id of the camera
    uint8_t prePoint = 255; // preset called once the video is open; 255 none
    uint8_t window = 0;     // passed on with the linkage entry
    uint16_t stay = 10;     // seconds the linked video stays
    uint32_t action = 0;    // 0 monitor (the video is opened), 1 record
};
