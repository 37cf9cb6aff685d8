/*
 * Stores each incoming alarm at the front of the all-alarm list and, when its type is to be
 * viewed, also at the front of one type list. The two copies are tied together by their sequence
 * number: a record that overflows its type list is taken out of the all-alarm list too, but one
 * that overflows the all-alarm list stays in its type list. Counts of new records, kept per query
 * type, tell GetAlarmInfo how far from the front to read.
 */
#include "QAlarm.h"

#include "QAlarmInterface.h"

#include <QMutexLocker>

namespace {

// The four codes are consecutive, which lets TypeListIndex turn a code into an index by
// subtraction.
constexpr int FirstArmableCode = 0x2101; // external alarm
constexpr int LastArmableCode = 0x2104;  // camera masking
constexpr int OtherListIndex = 4;

bool IsArmableCode(int code)
{
    return code >= FirstArmableCode && code <= LastArmableCode;
}

// Cuts list to max records, putting the ones taken off (oldest first taken) into removed.
void TrimList(QList<QAlarmInfo>& list, int max, QList<QAlarmInfo>* removed)
{
    // The newest record is in front, so cutting at the end drops the oldest ones.
    while (list.size() > max) {
        if (removed)
            removed->append(list.constLast());
        list.removeLast();
    }
}

} // namespace

QAlarm::QAlarm() = default;

QAlarm::~QAlarm() = default;

void QAlarm::SetAlarmInterface(QAlarmInterface* alarmInterface)
{
    m_pAlarmInterface = alarmInterface;
}

void QAlarm::SetMaxAlarmNum(int count)
{
    QMutexLocker lock(&m_mutex);
    if (count > MaxAlarmNumLimit)
        count = MaxAlarmNumLimit;
    else if (count < 1)
        count = DefaultMaxAlarmNum;
    m_nMaxAlarmNum = count;

    QList<QAlarmInfo> removed;
    for (QList<QAlarmInfo>& list : m_typeLists)
        TrimList(list, m_nMaxAlarmNum, &removed);
    // Records cut from a type list leave the all-alarm list as well; one that is no longer there
    // is simply not found.
    DeleteFromAllAlarmList(removed);
    TrimList(m_allAlarms, m_nMaxAlarmNum, nullptr);
}

int QAlarm::MaxAlarmNum() const
{
    QMutexLocker lock(&m_mutex);
    return m_nMaxAlarmNum;
}

int QAlarm::TypeListIndex(int code)
{
    // 0x2103 gives index 2, while 0x2105 is outside the range and gives 4.
    return IsArmableCode(code) ? code - FirstArmableCode : OtherListIndex;
}

int QAlarm::AlarmTypeOf(int code)
{
    switch (code) {
    case 0x2101: return 2; // external alarm
    case 0x2102: return 3; // motion detection
    case 0x2103: return 1; // video loss
    case 0x2104: return 4; // camera masking
    default: return 0;
    }
}

QList<QAlarmInfo>* QAlarm::ListOfQueryType(int type)
{
    if (type == AllAlarms)
        return &m_allAlarms;
    if (type == OtherAlarms)
        return &m_typeLists[OtherListIndex];
    if (IsArmableCode(type))
        return &m_typeLists[TypeListIndex(type)];
    return nullptr;
}

void QAlarm::CountNew(int key)
{
    // The first use of a key creates its count as 0. It stops at the maximum because no list keeps
    // more records than that.
    qint32& count = m_newCounts[key];
    if (count < m_nMaxAlarmNum)
        ++count;
}

QString QAlarm::DealAlarmInfo(int code, QAlarmInfo& info)
{
    QMutexLocker lock(&m_mutex);
    CountNew(AllAlarms);

    // The number must be set before the record is copied into the lists, since later removal finds
    // the copies by it.
    info.nSeqNo = ++m_nSequence;
    // Restarting here keeps the next increment from overflowing; the record after 2147483647 gets
    // 1.
    if (m_nSequence == LastSequenceNumber)
        m_nSequence = 0;

    m_allAlarms.prepend(info);
    TrimList(m_allAlarms, m_nMaxAlarmNum, nullptr);

    const bool armable = IsArmableCode(code);
    bool enters = true;
    QString file;
    // A view flag other than 1 keeps the record out of its type list, though it stays in the
    // all-alarm list and its wave file can still be returned. The mutex held here is not
    // recursive, so the interface must not call back into this object.
    if (armable && m_pAlarmInterface)
        enters = m_pAlarmInterface->GetGlobalInfo(AlarmTypeOf(code), file) == 1;

    if (enters) {
        CountNew(armable ? code : OtherAlarms);
        QList<QAlarmInfo>& list = m_typeLists[TypeListIndex(code)];
        list.prepend(info);
        QList<QAlarmInfo> removed;
        TrimList(list, m_nMaxAlarmNum, &removed);
        // With a maximum of 200, the 201st record of a type pushes that type's oldest one out of
        // both lists.
        DeleteFromAllAlarmList(removed);
    }

    return info.nAlarmState == 1 ? file : QString();
}

void QAlarm::GetAlarmInfo(int type, quint32 deviceId, QVector<QAlarmInfo>& alarms, bool onlyNew)
{
    QMutexLocker lock(&m_mutex);
    alarms.clear();

    qint32 newCount = 0;
    auto count = m_newCounts.find(type);
    if (count != m_newCounts.end()) {
        newCount = count.value();
        // Reset even when all records are asked for, so a full query also marks them as seen.
        count.value() = 0;
    }

    const QList<QAlarmInfo>* list = ListOfQueryType(type);
    if (!list)
        return;

    // The list can be shorter than the count, for instance after the maximum was lowered. The
    // count covers every device, so new records that the device filter skips below will not be new
    // in the next call either.
    const int end = onlyNew ? qMin(int(newCount), int(list->size())) : int(list->size());
    for (int i = 0; i < end; ++i) {
        const QAlarmInfo& record = list->at(i);
        if (deviceId == 0 || record.nDevId == deviceId)
            alarms.append(record);
    }
}

void QAlarm::DeleteFromAllAlarmList(const QList<QAlarmInfo>& removed)
{
    for (const QAlarmInfo& gone : removed) {
        for (auto it = m_allAlarms.begin(); it != m_allAlarms.end(); ++it) {
            if (it->nSeqNo == gone.nSeqNo) {
                m_allAlarms.erase(it);
                // Erasing invalidates the iterator, so the search must end here.
                break;
            }
        }
    }
}
