/*
 * Builds and duplicates a device record whose arrays are held by value, so assignment copies
 * everything.
 */
#include "XMLAlarmDevice.h"

#include "Utf8Field.h"

XMLAlarmDevice::XMLAlarmDevice(const char* deviceId)
    : id{}
    , harddisk(0)
    , outside{}
{
    Utf8Field::copy(id, deviceId);
    // The last index, 255, still fits uint8_t.
    for (int k = 0; k < MaxChannels; ++k)
        channels[k].index = static_cast<uint8_t>(k);
}

int XMLAlarmDevice::copy(const XMLAlarmDevice* source)
{
    if (!source)
        return -1;
    if (source != this)
        *this = *source;
    return 0;
}

XMLAlarmDevice* XMLAlarmDevice::clone() const
{
    return new XMLAlarmDevice(*this);
}
