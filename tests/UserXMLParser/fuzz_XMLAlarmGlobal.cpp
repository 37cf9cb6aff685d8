/*
 * Runs the shared alarm round trip on the fuzzer's bytes with XMLAlarmGlobal.
 */
#include "XMLAlarmGlobal.h"

#include "AlarmFuzzRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return alarmFuzzRoundTrip<XMLAlarmGlobal>(data, size);
}
