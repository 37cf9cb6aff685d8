/*
 * Fills the fixed-size camera id field through the shared Utf8Field helper.
 */
#include "CXMLAlarmAction.h"

#include "Utf8Field.h"

void CXMLAlarmAction::setCameraId(const char* text)
{
    Utf8Field::copy(cameraId, text);
}
