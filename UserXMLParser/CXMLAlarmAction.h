#pragma once

#include <cstdint>

// One link action of AlarmLink.xml; only stored.
class CXMLAlarmAction
{
public:
    CXMLAlarmAction() = default;
    ~CXMLAlarmAction() = default;

    void setCameraId(const char* text); // cut to 31 bytes at a UTF-8 character boundary

    char cameraId[32] = {};
    uint8_t action = 0;
    uint8_t autoFlag = 0; // attribute "auto"
    uint16_t stay = 10;
};
