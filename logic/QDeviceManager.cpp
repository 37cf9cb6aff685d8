/*
 * Keeps the device records in a map ordered by id, next to an index from login handle to device id
 * and a pool of free ids. The record getters copy out under the shared lock; adding, changing and
 * deleting records take the lock exclusively. Whatever replaces or removes a record moves its
 * handle in the index first, so that a device message, which carries only the handle, still finds
 * its record. The pool functions take no lock and rely on their caller.
 */
#include "QDeviceManager.h"

#include "QSystemInfo.h"

#include <map>
#include <mutex>

QDeviceManager::QDeviceManager() = default;
QDeviceManager::~QDeviceManager() = default;

// Capped at the settings' limit, so that a wrapped negative count cannot make Clear fill
// billions of ids.
int QDeviceManager::SetDeviceMaxCount(unsigned int count)
{
    // The pool is not rebuilt here: the new limit reaches it when Clear runs or when it is next
    // found empty.
    m_nMaxCount = qMin(count, unsigned(QSystemInfo::DevMaxCountLimit));
    return 0;
}

void QDeviceManager::SetOEMType(SPECIAL_OEM type)
{
    m_nOemType = type;
}

bool QDeviceManager::IsMaxCount() const
{
    return m_devInfoMap.size() >= m_nMaxCount;
}

// Fills the pool with every id of the range that no record holds.
void QDeviceManager::FillFreeIdPool()
{
    // With the default limit of 50 the range is 1001 to 1050.
    for (quint32 i = 0; i < m_nMaxCount; ++i) {
        const quint32 id = FirstDeviceId + i;
        if (m_devInfoMap.find(id) == m_devInfoMap.end())
            m_freeIdMap.emplace(id, id);
    }
}

quint32 QDeviceManager::GetaFreeDeviceID()
{
    // A new registry starts with an empty pool, so the first request fills it. If it is still
    // empty after that, records hold the whole range and the result is 0.
    if (m_freeIdMap.empty())
        FillFreeIdPool();
    while (!m_freeIdMap.empty()) {
        const quint32 id = m_freeIdMap.begin()->first;
        m_freeIdMap.erase(m_freeIdMap.begin());
        if (m_devInfoMap.find(id) == m_devInfoMap.end())
            return id;
    }
    return 0;
}

void QDeviceManager::TakeBackFreeDevId(const quint32& id)
{
    m_freeIdMap.emplace(id, id);
}

void QDeviceManager::RemoveSpicialDevId(quint32 id)
{
    m_freeIdMap.erase(id);
}

int QDeviceManager::AddDevice(QDevInfo& dev)
{
    std::unique_lock lock(m_rwLock);
    if (m_devInfoMap.size() >= m_nMaxCount)
        return -1;
    // Id 0 asks for a free id, which is written into dev so that the caller learns it. An id given
    // by the caller leaves the pool instead, or it could be handed out a second time.
    if (dev.nDevId == 0) {
        const quint32 id = GetaFreeDeviceID();
        if (id == 0)
            return -1;
        dev.nDevId = id;
    } else {
        RemoveSpicialDevId(dev.nDevId);
    }
    StoreRecord(dev);
    ++m_nDevCount;
    return 0;
}

void QDeviceManager::StoreRecord(const QDevInfo& dev)
{
    // A new id gets a default record with handle 0 here. The index must be moved before the
    // assignment, which overwrites the old handle it needs.
    QDevInfo& stored = m_devInfoMap[dev.nDevId];
    m_handleIndex.Move(dev.nDevId, stored.lLoginHandle, dev.lLoginHandle);
    stored = dev;
}

int QDeviceManager::DelDevice(quint32 id)
{
    std::unique_lock lock(m_rwLock);
    const auto it = m_devInfoMap.find(id);
    if (it == m_devInfoMap.end())
        return -1;
    TakeBackFreeDevId(id);
    m_handleIndex.Move(id, it->second.lLoginHandle, 0);
    m_devInfoMap.erase(it);
    // Otherwise a later device given the same id would have this device's sealed password written
    // to the file as its own.
    m_sealedPasswords.erase(id);
    --m_nDevCount;
    return 0;
}

void QDeviceManager::GetDevice(quint32 id, QDevInfo& out) const
{
    std::shared_lock lock(m_rwLock);
    const auto it = m_devInfoMap.find(id);
    // An unknown id leaves out as it was, so a caller that passes a fresh QDevInfo can test nDevId
    // for 0.
    if (it != m_devInfoMap.end())
        out = it->second;
}

void QDeviceManager::UpdateDevice(quint32 id, const QDevInfo& dev)
{
    std::unique_lock lock(m_rwLock);
    const auto it = m_devInfoMap.find(id);
    if (it == m_devInfoMap.end())
        return;
    m_handleIndex.Move(id, it->second.lLoginHandle, dev.lLoginHandle);
    it->second = dev;
}

int QDeviceManager::UpdateEditedFields(quint32 id, const QDevInfo& dev, QDevInfo* merged)
{
    std::unique_lock lock(m_rwLock);
    const auto it = m_devInfoMap.find(id);
    if (it == m_devInfoMap.end())
        return -1;
    // The handle index needs no change, because CopyEditedFields leaves the login handle alone.
    it->second.CopyEditedFields(dev);
    if (merged)
        *merged = it->second;
    return 0;
}

// Handle 0 means "not logged in"; it never names a device.
void QDeviceManager::GetDevByHandle(qint32 loginHandle, QDevInfo& out) const
{
    std::shared_lock lock(m_rwLock);
    const quint32 id = m_handleIndex.Find(loginHandle);
    // Relies on the index naming only ids that have a record; at() throws otherwise.
    if (id != 0)
        out = m_devInfoMap.at(id);
}

int QDeviceManager::Clear()
{
    std::unique_lock lock(m_rwLock);
    // The records must go before the pool is filled, since FillFreeIdPool skips ids that a record
    // holds.
    m_devInfoMap.clear();
    m_handleIndex.Clear();
    m_sealedPasswords.clear();
    m_freeIdMap.clear();
    FillFreeIdPool();
    m_nDevCount = 0;
    return 0;
}

int QDeviceManager::GetAllDevice(QVector<QDevInfo>& devs) const
{
    devs.clear();
    // The map sorts by title while the lock is held; copying into devs needs no lock. Devices
    // without a title do not appear.
    std::map<QString, QDevInfo> byTitle;
    {
        std::shared_lock lock(m_rwLock);
        devs.reserve(qMax(m_nDevCount, 0));
        for (const auto& entry : m_devInfoMap) {
            if (!entry.second.strTitle.isEmpty())
                byTitle[entry.second.strTitle] = entry.second;
        }
    }
    for (const auto& entry : byTitle)
        devs.append(entry.second);
    return 0;
}

int QDeviceManager::GetAllDeviceWithoutSort(QVector<QDevInfo>& devs) const
{
    devs.clear();
    std::shared_lock lock(m_rwLock);
    devs.reserve(int(m_devInfoMap.size()));
    for (const auto& entry : m_devInfoMap)
        devs.append(entry.second);
    return 0;
}

void QDeviceManager::GetAllLoginedDevice(QVector<QDevInfo>& devs) const
{
    // Unlike the other list getters, this one appends to devs without clearing it.
    std::shared_lock lock(m_rwLock);
    for (const auto& entry : m_devInfoMap) {
        if (entry.second.nLoginState == 1)
            devs.append(entry.second);
    }
}

void QDeviceManager::GetDeviceTypes(std::set<QString>& types) const
{
    types.clear();
    std::shared_lock lock(m_rwLock);
    for (const auto& entry : m_devInfoMap)
        types.insert(QString::fromUtf8(entry.second.szDevType));
}

int QDeviceManager::GetChannelInfo(quint32 id, QString& devName, QString& chnName) const
{
    QDevInfo dev;
    GetDevice(QDevInfo::DevIdOf(id), dev);
    devName = dev.strTitle;
    chnName.clear();
    const quint32 number = QDevInfo::NumberOf(id);
    // For example, id 10011003 is device 1001 with in-device part 1003, so alarm input 3; id
    // 10010003 is its channel 3.
    const bool alarmInput = QDevInfo::InDevicePartOf(id) / 1000u == 1;
    if (alarmInput) {
        if (number < quint32(QDevInfo::MaxAlarmInputs))
            chnName = dev.alarmInInfo[number].strName;
    } else if (number < quint32(QDevInfo::MaxChannels)) {
        chnName = dev.channelInfo[number].strName;
    }
    return 0;
}

int QDeviceManager::GetChannelInfo(quint32 id, QDevChannelInfo& chn) const
{
    const quint32 number = QDevInfo::NumberOf(id);
    if (number >= quint32(QDevInfo::MaxChannels))
        return -1;
    std::shared_lock lock(m_rwLock);
    const auto it = m_devInfoMap.find(QDevInfo::DevIdOf(id));
    if (it == m_devInfoMap.end())
        return -1;
    chn = it->second.channelInfo[number];
    return 0;
}

qint64 QDeviceManager::UpdateDeviceAlarmInfo(qint32 loginHandle, quint32 command, const char* body,
                                             quint32 length, QVector<QAlarmInfo>& alarms)
{
    std::unique_lock lock(m_rwLock);
    const quint32 id = m_handleIndex.Find(loginHandle);
    if (id == 0)
        return -1;
    // The old alarm state is compared and replaced in place, so the lock must be exclusive: two
    // messages handled at once could both see 0 and report the same alarm twice.
    QDevInfo& dev = m_devInfoMap.at(id);
    dev.alarmState.UpdateDeviceAlarmInfo(dev.strTitle, dev.nDevId, dev.nChannelNum, dev.channelInfo,
                                         dev.nAlarmInNum, dev.alarmInInfo, command,
                                         reinterpret_cast<const unsigned char*>(body), length, alarms);
    return dev.nDevId;
}
