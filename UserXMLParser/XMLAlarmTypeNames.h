#pragma once

// The alarm type codes and their element names, the same in the three alarm files.
class XMLAlarmTypeNames
{
public:
    enum Code : unsigned char {
        VideoLost = 1,
        ExternalAlarm = 2,
        MotionDetect = 3,
        VideoShelter = 4,
        HardDisk = 5,
        Fiber = 6,
        Ivs = 7,
    };

    // The files list the types in this order: MotionDetect, VideoLost, HardDisk, ExternalAlarm,
    // VideoShelter, Fiber, Ivs.
    static constexpr int Count = 7;
    static unsigned char codeAt(int fileIndex);
    static const char* nameAt(int fileIndex);
    // The element name of a code, or null for a code outside 1..7.
    static const char* nameOf(unsigned char code);
};
