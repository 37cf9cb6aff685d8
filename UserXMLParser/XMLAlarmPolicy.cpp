/*
 * Stores a camera id in the policy's fixed-size field.
 */
#include "XMLAlarmPolicy.h"

#include "Utf8Field.h"

void XMLAlarmPolicy::setCameraId(const char* text)
{
    Utf8Field::copy(cameraId, text);
}
