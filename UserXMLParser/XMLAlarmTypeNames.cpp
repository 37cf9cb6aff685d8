/*
 * Maps alarm type codes to element names and back through one table, whose row order is the order
 * of the files and not the numeric order of the codes.
 */
#include "XMLAlarmTypeNames.h"

namespace {

struct TypeName
{
    unsigned char code;
    const char* name;
};

constexpr TypeName fileOrder[XMLAlarmTypeNames::Count] = {
    {XMLAlarmTypeNames::MotionDetect, "MotionDetect"},
    {XMLAlarmTypeNames::VideoLost, "VideoLost"},
    {XMLAlarmTypeNames::HardDisk, "HardDisk"},
    {XMLAlarmTypeNames::ExternalAlarm, "ExternalAlarm"},
    {XMLAlarmTypeNames::VideoShelter, "VideoShelter"},
    {XMLAlarmTypeNames::Fiber, "Fiber"},
    {XMLAlarmTypeNames::Ivs, "Ivs"},
};

} // namespace

// An index outside 0 to 6 gives 0, which is no Code value; index 0 gives 3, MotionDetect.
unsigned char XMLAlarmTypeNames::codeAt(int fileIndex)
{
    return (fileIndex >= 0 && fileIndex < Count) ? fileOrder[fileIndex].code : 0;
}

const char* XMLAlarmTypeNames::nameAt(int fileIndex)
{
    return (fileIndex >= 0 && fileIndex < Count) ? fileOrder[fileIndex].name : nullptr;
}

const char* XMLAlarmTypeNames::nameOf(unsigned char code)
{
    for (const TypeName& type : fileOrder) {
        if (type.code == code)
            return type.name;
    }
    return nullptr;
}
