// Channel and alarm-output renames and the card-device state query of the device registry.

#include "QDeviceManager.h"

#include "QCommon.h"

#include <kelmnetsdk.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kChannelNameBytes = 32;
constexpr int kMinChannelNameEntries = 16;
constexpr int kAtmStateWaitMs = 1000;
constexpr int kAtmListEntries = 1024;
constexpr int kAtmTextBytes = 64;

// Entry of the SDK's name table: the name's UTF-8 form cut to whole characters within 32 bytes,
// without a terminating zero when it fills the entry.
void FillNameEntry(char* entry, const QString& name)
{
    const QByteArray bytes = QCommon::GetValidByteLenString(name, kChannelNameBytes).toUtf8();
    // The caller's table is zeroed, so a shorter name is followed by zeros.
    std::memcpy(entry, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), kChannelNameBytes)));
}

void AppendTexts(const char (*texts)[kAtmTextBytes], int32_t count, QVector<QString>& out)
{
    // The count comes from the device's answer and is held to the list: 5000 reads 1024 entries,
    // -1 reads none. A text that fills its 64 bytes has no terminating zero, hence strnlen.
    const int n = std::clamp<int32_t>(count, 0, kAtmListEntries);
    for (int k = 0; k < n; ++k)
        out.append(QString::fromLocal8Bit(texts[k], qsizetype(strnlen(texts[k], kAtmTextBytes))));
}

} // namespace

int QDeviceManager::UpdateDevChnlNa(quint32 deviceId, int channel, const QString& name)
{
    QDevInfo dev;
    GetDevice(deviceId, dev);
    int result = -1;
    if (dev.nDevId != 0 && dev.lLoginHandle != 0) {
        if (channel < 0 || channel >= dev.nChannelNum)
            return -2;
        const int channels = std::min(dev.nChannelNum, QDevInfo::MaxChannels);
        // The SDK takes the names as one table, so the unchanged names go along with the new one.
        // It has at least 16 entries: 4 channels give 16 x 32 = 512 bytes, 20 channels give 640.
        std::vector<char> table(size_t(std::max(channels, kMinChannelNameEntries) * kChannelNameBytes), 0);
        for (int k = 0; k < channels; ++k)
            FillNameEntry(table.data() + k * kChannelNameBytes, k == channel ? name : dev.channelInfo[k].strName);

        // A result other than 0 means the device took the names. The call works on a copied
        // record, so this function holds no registry lock while the device answers.
        if (CLIENT_SetupChannelName(dev.lLoginHandle, table.data(), int32_t(table.size())) != 0) {
            // Only the name is changed in the stored record; writing dev back whole could undo a
            // login or logoff that ran during the call. If the device was deleted meanwhile, the
            // result is -1.
            const UpdateResult renamed = UpdateDeviceIf(deviceId, nullptr, [&](QDevInfo& rec) {
                rec.channelInfo[channel].strName = name;
            });
            result = renamed == UpdateResult::Applied ? 0 : -1;
        }
    }
    WriteDeviceInfoToXML(QString());
    return result;
}

int QDeviceManager::UpdateDevAlarmOutputChnlNa(quint32 deviceId, int output, const QString& name)
{
    QDevInfo dev;
    GetDevice(deviceId, dev);
    if (output < 0 || dev.nDevId == 0 || output >= std::min(dev.nAlarmOutNum, QDevInfo::MaxAlarmOutputs))
        return -1;
    // The checks above used a copy, so the record may be gone by now; the update then reports it
    // and no file is written.
    const UpdateResult renamed = UpdateDeviceIf(deviceId, nullptr, [&](QDevInfo& rec) {
        rec.alarmOutInfo[output].strName = name;
    });
    if (renamed != UpdateResult::Applied)
        return -1;
    WriteDeviceInfoToXML(QString());
    return 0;
}

int QDeviceManager::GetATMDevState(quint32 deviceId, QVector<QString>& tradeTypes,
                                   QVector<QString>& abnormalTypes)
{
    QDevInfo dev;
    GetDevice(deviceId, dev);
    if (dev.nDevId == 0 || dev.nLoginState == 0)
        return -1;

    // Kept off the stack: two lists of up to 1024 texts of 64 bytes come to 128 KiB.
    auto reply = std::make_unique<NET_ATM_TYPES>();
    std::memset(reply.get(), 0, sizeof *reply);
    int32_t returned = 0;
    const int32_t answered = CLIENT_QueryDevState(dev.lLoginHandle, KELM_DEVSTATE_ATM_TYPES,
                                                  reinterpret_cast<char*>(reply.get()), int32_t(sizeof *reply),
                                                  &returned, kAtmStateWaitMs);
    // Checked before anything is appended, so that a failed or short answer leaves both vectors as
    // they were.
    if (answered != 1 || returned != int32_t(sizeof *reply))
        return -1;
    AppendTexts(reply->tradeTypes, reply->tradeTypeCount, tradeTypes);
    AppendTexts(reply->abnormalTypes, reply->abnormalCount, abnormalTypes);
    return 0;
}

int QDeviceManager::SetAlarmOutputState(quint32 deviceId, int output, quint8 state)
{
    // The bound is the size of the table, not the device's own count of outputs.
    if (output < 0 || output >= QDevInfo::MaxAlarmOutputs)
        return -1;
    const UpdateResult stored = UpdateDeviceIf(deviceId, nullptr, [&](QDevInfo& rec) {
        rec.alarmOutInfo[output].byState = state;
    });
    return stored == UpdateResult::Applied ? 0 : -1;
}
