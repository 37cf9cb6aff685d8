/*
 * Copies a channel's fields by plain assignment, skipping a self-copy.
 */
#include "XMLAlarmChannel.h"

int XMLAlarmChannel::copy(const XMLAlarmChannel* source)
{
    if (!source)
        return -1;
    if (source != this)
        *this = *source;
    return 0;
}
