// Feeds arbitrary device messages to the alarm state update. The first byte picks the command,
// the next two the device's channel and input counts; the rest is the body, applied twice.

#include "QDevAlarmState.h"
#include "QDevInfo.h"

#include <cstdint>
#include <cstdlib>

namespace {

const quint32 kCommands[] = {0x1100, 0x1101, 0x1102, 0x1103, 0x1104, 0x2101, 0x2102, 0x2103,
                             0x2104, 0x2105, 0x2106, 0x2107, 0x2108, 0x2109, 0x210A, 0x210F};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static QDevInfo dev;
    const quint32 command = kCommands[data[0] % (sizeof kCommands / sizeof kCommands[0])];
    const int channels = int(data[1]) * 2 - 100; // -100 .. 410: below zero and past the table
    const int inputs = int(data[2]) - 60;        // -60 .. 195
    const unsigned char* body = data + 3;
    const quint32 length = quint32(size - 3);

    for (int round = 0; round < 2; ++round) {
        QVector<QAlarmInfo> alarms;
        dev.alarmState.UpdateDeviceAlarmInfo(QStringLiteral("Fuzz"), 1001, channels, dev.channelInfo, inputs,
                                             dev.alarmInInfo, command, body, length, alarms);
        for (const QAlarmInfo& a : alarms) {
            if (a.nChannelNo < 0 || a.nChannelNo >= 256 || a.nAlarmState != 1 || a.strAlarmText.isEmpty())
                std::abort();
        }
        if (round == 1 && !alarms.isEmpty())
            std::abort(); // the same message twice never begins an alarm again
    }
    return 0;
}
