// Login, logoff and login error texts of the device registry.

#include "QDeviceManager.h"

#include "QLogicClock.h"

#include "QHostReachability.h"
#include "QLoginCancel.h"
#include "QLogicReceivers.h"
#include "QSdkLoginAnswer.h"

#include <kelmnetsdk.h>

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// These maxima cap the counts a device reports, which bounds the loops over the channel and alarm
// arrays: 200 reported alarm inputs are stored as 128.
constexpr int kMaxChannels = 256;
constexpr int kMaxAlarmInputs = 128;
constexpr int kMaxAlarmOutputs = 64;
constexpr int kChannelNameBytes = 32;
constexpr int kChannelNameBufferBytes = kMaxChannels * kChannelNameBytes;
constexpr uint8_t kTypeCodeNvd = 26;

const char* DeviceTypeText(uint8_t typeCode)
{
    switch (typeCode) {
    case 3: case 21: case 22: case 23: case 24: return "NVS";
    case 19: return "IPSD";
    case 20: return "IPC";
    case 26: return "NVD";
    case 29: return "SVR";
    case 30: return "SVR_BS";
    case 31: return "NVR";
    default: return "DVR";
    }
}

// The words are only marked for translation here. NumberedName looks them up when a name is made,
// and its "QObject" context must match this one.
const char* const kChannelWord = QT_TRANSLATE_NOOP("QObject", "Channel");
const char* const kAlarmInputWord = QT_TRANSLATE_NOOP("QObject", "AlarmChannel");
const char* const kAlarmOutputWord = QT_TRANSLATE_NOOP("QObject", "AlarmOutputChannel");

// The translated word followed by the 1-based number: channel 0 is "Channel1".
QString NumberedName(const char* word, int index)
{
    return QStringLiteral("%1%2").arg(QCoreApplication::translate("QObject", word)).arg(index + 1);
}

// Copies a NUL-terminated text into a zeroed buffer of size bytes, keeping the terminator.
template <size_t N>
void CopyBounded(char (&out)[N], const char* text, size_t size)
{
    // The zero fill supplies the terminator, since at most N - 1 bytes are copied. strnlen stops
    // at the same limit, so an unterminated source is not read past it.
    std::memset(out, 0, N);
    const size_t length = strnlen(text, std::min(size, N - 1));
    std::memcpy(out, text, length);
}

// A record logged in under a different handle belongs to another login, which work for this one
// must leave alone.
bool OwnsLogin(const QDevInfo& dev, int32_t handle)
{
    return dev.nLoginState == 1 && dev.lLoginHandle == handle;
}

// Fills the record from a fresh login reply: type, state, counts, ids and default names.
void ApplyLoginReply(QDevInfo& dev, const NET_LOGIN_REPLY& reply, int32_t handle, bool emptyNvd)
{
    const char* typeText = DeviceTypeText(reply.deviceTypeCode);
    CopyBounded(dev.szDevType, typeText, sizeof dev.szDevType);
    dev.nLoginState = 1;
    dev.nLoginTime = QLogicClock::Now();
    dev.lLoginHandle = handle;

    if (emptyNvd && reply.deviceTypeCode == kTypeCodeNvd) {
        dev.nChannelNum = 0;
        dev.nAlarmInNum = 0;
        dev.nAlarmOutNum = 0;
    } else {
        dev.nChannelNum = std::min<int>(reply.channelCount, kMaxChannels);
        dev.nAlarmInNum = std::min<int>(reply.alarmInCount, kMaxAlarmInputs);
        dev.nAlarmOutNum = std::min<int>(reply.alarmOutCount, kMaxAlarmOutputs);
    }

    for (int k = 0; k < dev.nChannelNum; ++k) {
        QDevChannelInfo& channel = dev.channelInfo[k];
        channel.nChannelId = QDevInfo::ChannelId(dev.nDevId, k);
        // A name already in the record is kept; ApplyChannelNames may still replace it later.
        if (channel.strName.isEmpty())
            channel.strName = NumberedName(kChannelWord, k);
    }
    for (int k = 0; k < dev.nAlarmInNum; ++k) {
        QDevAlarmChannelInfo& input = dev.alarmInInfo[k];
        input.nAlarmChnId = QDevInfo::AlarmInId(dev.nDevId, k);
        if (input.strName.isEmpty())
            input.strName = NumberedName(kAlarmInputWord, k);
    }
    for (int k = 0; k < dev.nAlarmOutNum; ++k) {
        QDevAlarmChannelInfo& output = dev.alarmOutInfo[k];
        output.nAlarmChnId = QDevInfo::AlarmOutId(dev.nDevId, k);
        output.byState = 0;
        if (output.strName.isEmpty())
            output.strName = NumberedName(kAlarmOutputWord, k);
    }
}

// Takes the names a device reported; an empty entry gives the channel its default name.
void ApplyChannelNames(QDevInfo& dev, const char* buffer, int reportedCount)
{
    // Only a positive count below the record's own narrows the loop: with 16 channels and 4
    // reported names, channels 0 to 3 are renamed and the rest keep theirs. A count of 0 or less
    // covers all 16.
    int count = dev.nChannelNum;
    if (reportedCount > 0 && reportedCount < count)
        count = reportedCount;
    count = std::clamp(count, 0, kMaxChannels);

    for (int k = 0; k < count; ++k) {
        // Entry k starts at byte k * 32, so channel 2 reads bytes 64 to 95. A name may fill all 32
        // bytes without a terminator, hence the bounded length.
        const char* entry = buffer + k * kChannelNameBytes;
        const size_t length = strnlen(entry, kChannelNameBytes);
        QDevChannelInfo& channel = dev.channelInfo[k];
        channel.strName = length ? QString::fromLocal8Bit(entry, qsizetype(length))
                                 : NumberedName(kChannelWord, k);
        channel.nChannelId = QDevInfo::ChannelId(dev.nDevId, k);
    }
}

} // namespace

bool QDeviceManager::IsConnectedToServer(char* host, int port, char* addressText)
{
    return QHostReachability().Test(host, port, addressText);
}

// Runs accept and change under one exclusive lock, so the record cannot alter between the check
// and the write. Neither may call anything that takes m_rwLock, which is not recursive. A null
// accept takes any existing record.
QDeviceManager::UpdateResult QDeviceManager::UpdateDeviceIf(
    uint32_t deviceId, const std::function<bool(const QDevInfo&)>& accept,
    const std::function<void(QDevInfo&)>& change)
{
    std::unique_lock<std::shared_mutex> locker(m_rwLock);
    auto found = m_devInfoMap.find(deviceId);
    if (found == m_devInfoMap.end())
        return UpdateResult::Missing;
    if (accept && !accept(found->second))
        return UpdateResult::Rejected;
    // change may replace or clear the handle, so the old value is read first. Moving the index
    // under the same lock keeps it in step with the record.
    const qint32 handleBefore = found->second.lLoginHandle;
    change(found->second);
    m_handleIndex.Move(deviceId, handleBefore, found->second.lLoginHandle);
    return UpdateResult::Applied;
}

// True means the record no longer holds this login and the caller can simply return: either the
// handle was logged out here, or the record still exists and whoever reset it, as EndLogin does,
// logs it out.
bool QDeviceManager::LoginLost(uint32_t deviceId, int32_t handle)
{
    QDevInfo dev;
    GetDevice(deviceId, dev);
    if (dev.nDevId == 0) {
        // Deleted without a logoff: nobody else will end this login.
        CLIENT_Logout(handle);
        return true;
    }
    return !OwnsLogin(dev, handle);
}

// An SDK login about to be made: where and as whom.
struct QDeviceManager::LoginTarget
{
    char address[16] = {};
    int port = 0;
    char user[9] = {};
    char password[9] = {};
    int32_t mode = 0;

    ~LoginTarget() { std::memset(password, 0, sizeof password); }
};

int QDeviceManager::Login(uint32_t deviceId, bool full)
{
    QDevInfo dev;
    GetDevice(deviceId, dev);
    char address[16] = {};
    // The test is skipped for a missing record, an existing login and login type 2, which goes to
    // 127.0.0.1. PrepareLogin reads the record again and turns the first two into -1 and 0.
    const bool tested = dev.nDevId != 0 && dev.nLoginState != 1 && dev.nLoginType != 2;
    const bool answered = tested && IsConnectedToServer(dev.szIp, dev.nPort, address);
    LoginTarget target;
    const int prepared = PrepareLogin(deviceId, answered ? address : nullptr, target);
    if (prepared != kLoginStarted)
        return prepared;
    QSdkLoginAnswer answer;
    answer.handle = CLIENT_LoginEx(target.address, target.port, target.user, target.password, target.mode, nullptr,
                                   &answer.reply, &answer.error);
    return LoginAnswered(deviceId, full, answer, nullptr);
}

// Starts a login without waiting for its answer. The caller has tested the host and passes the
// address that answered, or null. After kLoginStarted the answer belongs in CompleteLoginTested;
// any other result means that no login was started.
int QDeviceManager::BeginLoginTested(quint32 deviceId, const char* answered, fLoginResultCallBack onResult,
                                     uintptr_t user, qint32& request)
{
    LoginTarget target;
    const int prepared = PrepareLogin(deviceId, answered, target);
    if (prepared != kLoginStarted)
        return prepared;
    request = CLIENT_StartLoginEx(target.address, target.port, target.user, target.password, target.mode, nullptr,
                                  onResult, user);
    if (request != 0)
        return kLoginStarted;
    UpdateDeviceIf(deviceId, nullptr, [](QDevInfo& rec) { rec.nLastError = KELM_LOGIN_ERROR_OTHER; });
    return -1;
}

// This is a full login that can be cancelled; the blocking Login passes no cancel object.
int QDeviceManager::CompleteLoginTested(quint32 deviceId, const QSdkLoginAnswer& answer, const QLoginCancel& cancel)
{
    return LoginAnswered(deviceId, true, answer, &cancel);
}

// Gives -1 for a missing record, 0 when it is already logged in and -2 when no address answered.
// The target is filled only when the result is kLoginStarted.
int QDeviceManager::PrepareLogin(uint32_t deviceId, const char* answered, LoginTarget& target)
{
    QDevInfo dev;
    GetDevice(deviceId, dev);
    if (dev.nDevId == 0)
        return -1;
    if (dev.nLoginState == 1)
        return 0;
    const bool local = dev.nLoginType == 2;
    if (!local && !answered) {
        UpdateDeviceIf(deviceId, nullptr, [](QDevInfo& rec) { rec.nLastError = 9; });
        return -2;
    }
    CopyBounded(target.address, local ? "127.0.0.1" : answered, sizeof target.address - 1);
    target.port = dev.nPort;
    CopyBounded(target.user, dev.szUser, 8);
    CopyBounded(target.password, dev.szPassword, 8);
    // Type 2 only selects the local address and reaches the SDK as mode 0; other types are passed
    // on as the mode.
    target.mode = local ? 0 : dev.nLoginType;
    return kLoginStarted;
}

// Records the login, then queries the device step by step. The registry lock is not held across
// these SDK calls, so a logoff or deletion can come in between, and later writes require that the
// record still holds this handle. Until the record takes the handle, each exit logs it out
// directly; afterwards that falls to EndLogin or LoginLost.
int QDeviceManager::LoginAnswered(uint32_t deviceId, bool full, const QSdkLoginAnswer& answer,
                                  const QLoginCancel* cancel)
{
    const auto cancelled = [cancel] { return cancel && cancel->IsCancelled(); };
    const int32_t handle = answer.handle;
    const NET_LOGIN_REPLY& reply = answer.reply;
    // A cancelled attempt returns before an error is stored, so the record's last error stays as
    // it was.
    if (handle == 0 && cancelled())
        return -3;
    if (handle == 0) {
        const int32_t error = answer.error;
        UpdateDeviceIf(deviceId, nullptr,
                       [error](QDevInfo& rec) { rec.nLastError = uint32_t(error); });
        return -1;
    }
    if (!full && reply.deviceTypeCode == kTypeCodeNvd) {
        CLIENT_Logout(handle);
        return -9;
    }

    if (cancelled()) {
        CLIENT_Logout(handle);
        return -3;
    }
    // A cancel seen once the record holds this login ends it again, so that no login is left half made.
    bool announced = false; // the 107 of this login was posted
    const auto abandon = [&] {
        // EndLogin fails when the record was already reset or deleted; LoginLost then logs the
        // handle out if the record is gone. announced is read at call time, so the 0 is posted
        // only after a 1.
        if (!EndLogin(deviceId, handle, announced))
            LoginLost(deviceId, handle);
        return -3;
    };

    // The record takes this login only while no other login or deletion came in between.
    const UpdateResult taken = UpdateDeviceIf(
        deviceId,
        [](const QDevInfo& rec) { return rec.nLoginState != 1 && rec.lLoginHandle == 0; },
        [&](QDevInfo& rec) { ApplyLoginReply(rec, reply, handle, full); });
    // No record holds the handle, so it is logged out here. A deleted record gives -1; one that is
    // logged in or already has a handle gives -4.
    if (taken != UpdateResult::Applied) {
        CLIENT_Logout(handle);
        return taken == UpdateResult::Missing ? -1 : -4;
    }
    if (LoginLost(deviceId, handle))
        return -4;

    const auto ours = [handle](const QDevInfo& rec) { return OwnsLogin(rec, handle); };
    if (cancelled())
        return abandon();

    std::vector<char> names(kChannelNameBufferBytes, 0);
    int nameCount = 0;
    // The names are optional: on a result other than 1 those set by ApplyLoginReply stay.
    if (CLIENT_QueryChannelName(handle, names.data(), kChannelNameBufferBytes, &nameCount, 1000) == 1) {
        UpdateDeviceIf(deviceId, ours, [&](QDevInfo& rec) {
            ApplyChannelNames(rec, names.data(), nameCount);
        });
    }

    if (cancelled())
        return abandon();
    if (full) {
        // Posted under the registry lock, so it cannot overtake the 0 of a logoff racing it.
        UpdateDeviceIf(deviceId, ours, [deviceId, &announced](QDevInfo&) {
            QLogicReceivers::PostToMainWindow(MsgDevConnectInfoChange, deviceId, 1);
            announced = true;
        });
    }

    if (cancelled())
        return abandon();
    QDevInfo dev;
    GetDevice(deviceId, dev);
    if (dev.nDevId == deviceId && OwnsLogin(dev, handle) && dev.nCapsQueried == 0) {
        NET_STREAM_CAPS caps;
        std::memset(&caps, 0, sizeof caps);
        int length = 0;
        const int queried = CLIENT_QueryDevState(handle, 17, reinterpret_cast<char*>(&caps),
                                                 int(sizeof caps), &length, 3000);
        // A failed query returns -5 without ending the login, so a record that still owns it stays
        // logged in.
        if (queried != 1 || LoginLost(deviceId, handle))
            return -5;
        // An answer of another length is ignored and the login goes on, with nCapsQueried left at
        // 0.
        if (length == int(sizeof caps)) {
            // Keeps bits 1 and 2: a streamMask of 7 gives 6, and 5 gives 4. Every entry of
            // channelInfo gets the mask, including those beyond nChannelNum.
            const uint32_t mask = caps.streamMask & 6u;
            const UpdateResult stored = UpdateDeviceIf(deviceId, ours, [mask](QDevInfo& rec) {
                for (QDevChannelInfo& channel : rec.channelInfo)
                    channel.nStreamCaps = mask;
                rec.nCapsQueried = 1;
            });
            if (stored != UpdateResult::Applied)
                return -5;
        }
    } else if (LoginLost(deviceId, handle)) {
        return -5;
    }

    if (cancelled())
        return abandon();
    if (!full)
        return 0;

    int32_t listenVersion = 0;
    int length = 0;
    const int queried = CLIENT_QueryDevState(handle, 8, reinterpret_cast<char*>(&listenVersion),
                                             int(sizeof listenVersion), &length, 1000);
    // Only 0 counts as failure here, while the capability query requires 1. A login still owned
    // stays in place after -8 too.
    if (queried == 0 || LoginLost(deviceId, handle))
        return -8;
    if (cancelled())
        return abandon();
    // A listenVersion of 4 starts the plain listen and 5 the extended one.
    if (listenVersion <= 4)
        CLIENT_StartListen(handle);
    else
        CLIENT_StartListenEx(handle);
    return cancelled() ? abandon() : 0;
}

int QDeviceManager::DeviceLogin(quint32 deviceId)
{
    return Login(deviceId, true);
}

// Besides posting nothing, this refuses type code 26 with -9 and does not start listening.
int QDeviceManager::DeviceLoginNoMsg(quint32 deviceId)
{
    return Login(deviceId, false);
}

int QDeviceManager::Logoff(uint32_t deviceId, bool withMessage)
{
    QDevInfo dev;
    GetDevice(deviceId, dev);
    if (dev.nDevId == 0 || dev.nLoginState != 1)
        return -1;
    // Reset only the login that was read above, so that two logoffs never end it twice.
    return EndLogin(deviceId, dev.lLoginHandle, withMessage) ? 0 : -1;
}

// Check and reset are one update, so a caller whose handle the record no longer holds gets false
// and logs nothing out. The 0 is posted under the lock, in order with the 1 of a login; the SDK
// logout follows once the lock is released.
bool QDeviceManager::EndLogin(uint32_t deviceId, int32_t handle, bool withMessage)
{
    const UpdateResult reset = UpdateDeviceIf(
        deviceId, [handle](const QDevInfo& rec) { return OwnsLogin(rec, handle); },
        [&](QDevInfo& rec) {
            rec.SetDefaultState();
            rec.alarmState.ZeroState();
            if (withMessage)
                QLogicReceivers::PostToMainWindow(MsgDevConnectInfoChange, deviceId, 0);
        });
    if (reset != UpdateResult::Applied)
        return false;
    if (handle != 0)
        CLIENT_Logout(handle);
    return true;
}

int QDeviceManager::DeviceLogoff(quint32 deviceId)
{
    return Logoff(deviceId, true);
}

int QDeviceManager::DeviceLogoffNoMsg(quint32 deviceId)
{
    return Logoff(deviceId, false);
}

QString QDeviceManager::GetDevLastErrorInfo(quint32 deviceId)
{
    if (deviceId == 0xFFFFFFFFu)
        return QString();
    QDevInfo dev;
    GetDevice(deviceId, dev);
    if (dev.nDevId == 0)
        return QString();
    // Codes without a text, such as 8, give an empty string, as does an unknown device.
    switch (dev.nLastError) {
    case 0: return QObject::tr("Other network error!");
    case 1: return QObject::tr("Password is wrong!");
    case 2: return QObject::tr("UserID is wrong!");
    case 3: return QObject::tr("Time out!");
    case 4: return QObject::tr("UserID has login!");
    case 5: return QObject::tr("UserID has been locked!");
    case 6: return QObject::tr("UserID is in black list!");
    case 7: return QObject::tr("System busy!");
    case 9: return QObject::tr("Host is not find!");
    case 10: return QObject::tr("Exceed the maximum number of allowed connections!");
    case 16: return QObject::tr("Query DDNS faild!");
    default: return QString();
    }
}
