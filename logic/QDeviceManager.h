#pragma once

#include "QAlarmInfo.h"
#include "QDevInfo.h"
#include "QLoginHandleIndex.h"

#include <kelmnetsdk.h>

#include <QString>
#include <QVector>
#include <QtGlobal>

#include <functional>
#include <map>
#include <set>
#include <shared_mutex>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}

// OEM variants of the login; the program uses none.
enum SPECIAL_OEM : qint32 { SPECIAL_OEM_NONE = 0 };

class QLoginCancel;
struct QSdkLoginAnswer;

// The device registry: one record per device keyed by device id, the pool of free ids, the path
// of Device.xml and the registry lock. Every operation hands out copies; a caller changes a
// record by copying it out, changing the copy and writing it back whole.
class QDeviceManager
{
public:
    static constexpr quint32 FirstDeviceId = 1001;
    static constexpr int DefaultMaxCount = 50;

    // Results of WriteDeviceInfoToXML.
    enum WriteResult {
        WriteOk = 0,
        WriteFailed = -1,     // the file could not be written; the old one is unchanged
        WriteNoPath = -2,
        WriteNoKey = -3,      // passwords cannot be protected; nothing written
    };

    QDeviceManager();
    ~QDeviceManager();
    QDeviceManager(const QDeviceManager&) = delete;
    QDeviceManager& operator=(const QDeviceManager&) = delete;

    int SetDeviceMaxCount(unsigned int count);
    void SetOEMType(SPECIAL_OEM type);
    bool IsMaxCount() const;

    // Free-id pool; no lock of its own (see AddDevice, DelDevice).
    quint32 GetaFreeDeviceID(); // 0 when no id is free
    void TakeBackFreeDevId(const quint32& id);
    void RemoveSpicialDevId(quint32 id);

    int AddDevice(QDevInfo& dev);
    int DelDevice(quint32 id);
    void GetDevice(quint32 id, QDevInfo& out) const;
    void UpdateDevice(quint32 id, const QDevInfo& dev);
    // Copies the edited fields of dev into the stored record in place (QDevInfo::CopyEditedFields),
    // so that a login or logoff running meanwhile keeps its state and handle; merged (if given)
    // receives the result. 0, or -1 when no record has that id.
    int UpdateEditedFields(quint32 id, const QDevInfo& dev, QDevInfo* merged = nullptr);
    void GetDevByHandle(qint32 loginHandle, QDevInfo& out) const;
    int Clear();

    int GetAllDevice(QVector<QDevInfo>& devs) const;
    int GetAllDeviceWithoutSort(QVector<QDevInfo>& devs) const;
    void GetAllLoginedDevice(QVector<QDevInfo>& devs) const;
    void GetDeviceTypes(std::set<QString>& types) const;

    // Names of the device and of the channel or alarm input that id names; "" when unknown.
    int GetChannelInfo(quint32 id, QString& devName, QString& chnName) const;
    int GetChannelInfo(quint32 id, QDevChannelInfo& chn) const;

    // Device.xml.
    int ReadDeviceInfo(const QString& path);
    int LoadDeviceInfoFromXML(const QString& path);
    // The loader's work on the file's text (also used by tests).
    int LoadDeviceInfoFromText(const QByteArray& text);
    // The device's alarm outputs: 0, 1 when some were left out, -1 for a count outside 0 to 64.
    int ReadDevAlarmOutputChnlInfo(const tinyxml2::XMLElement* device, QDevInfo& dev);
    int WriteDeviceInfoToXML(const QString& path);

    // Parses one device message into the alarm state of the device logged in with loginHandle;
    // returns its id, or -1 when no device has that handle.
    qint64 UpdateDeviceAlarmInfo(qint32 loginHandle, quint32 command, const char* body, quint32 length,
                                 QVector<QAlarmInfo>& alarms);

    // Login and logoff through the network SDK (QDeviceManagerLogin.cpp).
    // A plain TCP test that host answers on port; writes the dotted address that answered.
    bool IsConnectedToServer(char* host, int port, char* addressText);
    int DeviceLogin(quint32 deviceId);
    // DeviceLogin in two halves, with the reachability test made by the caller: answered is the dotted
    // address that answered (not used for login type 2), or null when none did.
    // BeginLoginTested starts the SDK login without waiting for it: kLoginStarted with request set, the
    // SDK's answer going to onResult (with user) on the SDK's login thread. Any other result ends the
    // login at once: -1 no such device or the SDK could not begin, 0 logged in already, -2 no address
    // answered (last error 9).
    int BeginLoginTested(quint32 deviceId, const char* answered, fLoginResultCallBack onResult, uintptr_t user,
                         qint32& request);
    // The rest of that login once the SDK answered: DeviceLogin's result. It waits for the device's
    // queries. Once cancel is raised it ends at once with -3 and stores nothing; a login it opened is
    // logged out again.
    int CompleteLoginTested(quint32 deviceId, const QSdkLoginAnswer& answer, const QLoginCancel& cancel);
    // The device manager's test login: no message, no alarm subscription, refuses an NVD.
    int DeviceLoginNoMsg(quint32 deviceId);
    int DeviceLogoff(quint32 deviceId);
    int DeviceLogoffNoMsg(quint32 deviceId);
    // The text of the device's last login error; "" for an unknown device or code.
    QString GetDevLastErrorInfo(quint32 deviceId);

    // Channels and alarm outputs of a device (QDeviceManagerChannels.cpp).
    // Renames a video channel on the logged-in device and in the record, then writes the device
    // list: 0 renamed; -1 not logged in or refused by the device (the file is still written);
    // -2 no such channel (nothing written). The device gets at most 32 bytes of UTF-8, cut at a
    // character boundary; the record keeps the whole name.
    int UpdateDevChnlNa(quint32 deviceId, int channel, const QString& name);
    // Renames an alarm output in the record only and writes the device list: 0, or -1 for an
    // unknown device or output (nothing written).
    int UpdateDevAlarmOutputChnlNa(quint32 deviceId, int output, const QString& name);
    // Appends the transaction types and abnormal conditions a logged-in card device reports:
    // 0, or -1 when the device is not logged in or its answer fails or has the wrong size (the
    // vectors are then unchanged).
    int GetATMDevState(quint32 deviceId, QVector<QString>& tradeTypes, QVector<QString>& abnormalTypes);
    // Sets the stored state of an alarm output (1 on, 0 off) in place, so that a login running
    // meanwhile keeps its changes: 0, or -1 for an unknown device or an output outside 0 to 63.
    int SetAlarmOutputState(quint32 deviceId, int output, quint8 state);

private:
    enum class UpdateResult { Applied, Missing, Rejected };
    bool HoldsNoDevice() const;
    // Changes the record in place under the registry lock when accept (if given) takes it.
    UpdateResult UpdateDeviceIf(quint32 deviceId, const std::function<bool(const QDevInfo&)>& accept,
                                const std::function<void(QDevInfo&)>& change);
    // True when the record no longer shows this login: logged off meanwhile, or deleted, in which
    // case the login is ended here.
    bool LoginLost(quint32 deviceId, qint32 handle);
    struct LoginTarget;
    int Login(quint32 deviceId, bool full);
    // Reads what the SDK login is made with: kLoginStarted, or the login's result when none is to be made.
    int PrepareLogin(quint32 deviceId, const char* answered, LoginTarget& target);
    // The steps after the SDK login (cancel may be null).
    int LoginAnswered(quint32 deviceId, bool full, const QSdkLoginAnswer& answer, const QLoginCancel* cancel);
    int Logoff(quint32 deviceId, bool withMessage);
    // Resets the record while it shows this login, then logs the SDK login out: false when it did not.
    bool EndLogin(quint32 deviceId, qint32 handle, bool withMessage);

    void FillFreeIdPool();
    // Stores dev under its id, replacing a record of that id; with the registry lock held.
    void StoreRecord(const QDevInfo& dev);
    class PasswordKey;
    // False when the element is refused (a number outside its field's range, a count beyond its
    // maximum); inPart is set when anything of it was left out.
    bool ReadDeviceElement(const tinyxml2::XMLElement* device, QDevInfo& dev, PasswordKey& key, bool& inPart);
    int BuildDocument(tinyxml2::XMLDocument& doc);

    std::map<quint32, QDevInfo> m_devInfoMap;
    // The records' login handles; kept by every writer of a record, under the registry lock.
    QLoginHandleIndex m_handleIndex;
    qint32 m_nDevCount = 0;
    QString m_strFilePath;
    // The registry lock. A standard read-write lock, so that thread checkers see it.
    mutable std::shared_mutex m_rwLock;
    quint32 m_nMaxCount = DefaultMaxCount;
    std::map<quint32, quint32> m_freeIdMap;
    SPECIAL_OEM m_nOemType = SPECIAL_OEM_NONE;
    // Sealed passwords of the file that do not open with the current key, by device id: written back
    // as they were read, so that the key file restored opens them again. Under the registry lock.
    std::map<quint32, QByteArray> m_sealedPasswords;
    // The last load left out or changed something of the file.
    bool m_bReadInPart = false;
};
