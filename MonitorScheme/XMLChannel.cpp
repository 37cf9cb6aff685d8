/*
 * Sets up a channel in its unset state (-1 for presetPos and no), copies it whole, and sends every
 * text through Utf8Field::copy to fit its fixed array.
 */
#include "XMLChannel.h"

#include "Utf8Field.h"

XMLChannel::XMLChannel()
    : id{}
    , subStream(0)
    , timeSpan(0)
    , presetPos(-1)
    , deviceId{}
    , no(-1)
    , devType(0)
    , text{}
{
}

XMLChannel* XMLChannel::clone() const
{
    return new XMLChannel(*this);
}

void XMLChannel::setId(const char* value)
{
    Utf8Field::copy(id, value);
}

void XMLChannel::setDeviceId(const char* value)
{
    Utf8Field::copy(deviceId, value);
}

void XMLChannel::setText(const char* value)
{
    Utf8Field::copy(text, value);
}
