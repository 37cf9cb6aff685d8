/*
 * Runs the shared alarm round trip on the fuzzer's bytes with XMLAlarmEnable.
 */
#include "XMLAlarmEnable.h"

#include "AlarmFuzzRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return alarmFuzzRoundTrip<XMLAlarmEnable>(data, size);
}
