#pragma once

#include <cstdint>

// The options of one alarm type in AlarmGlobal.xml.
class XMLAlarmOption
{
public:
    explicit XMLAlarmOption(unsigned char type);
    ~XMLAlarmOption() = default;

    // Copies sound, view, file and link priority; the type code stays. -1 for a null source.
    int copy(const XMLAlarmOption* source);
    void setFile(const char* path); // cut to 255 bytes at a UTF-8 character boundary

    uint8_t linkPriority; // attribute "linkPriorty"; non-zero: this type's linked video may take over a pane
    uint8_t type;         // the alarm type code; never written or copied
    uint8_t sound;        // non-zero: alarms of this type play the wave file
    uint8_t view;         // non-zero: alarms of this type are also listed under their type
    char file[256];       // the wave file
};
