#pragma once

#include "QAlarmInfo.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QVector>
#include <QtGlobal>

class QAlarmInterface;

// The in-memory alarm history: every kept alarm record, newest first, in the all-alarm list and,
// by its alarm command code, in one of five lists (external alarm, motion detection, video loss,
// camera masking, other alarms), each bounded by the maximum; plus a count of new records per
// list for the history window. Records are numbered 1 .. 2147483647, then from 1 again.
// DealAlarmInfo runs on an SDK thread, GetAlarmInfo on the GUI thread; the store mutex serialises
// them. The interface is called with the store mutex held.
class QAlarm
{
public:
    static constexpr int DefaultMaxAlarmNum = 200;
    static constexpr int MaxAlarmNumLimit = 1000;
    // Query types besides the four armable command codes.
    static constexpr int AllAlarms = -1;
    static constexpr int OtherAlarms = 0;

    QAlarm();
    ~QAlarm();
    QAlarm(const QAlarm&) = delete;
    QAlarm& operator=(const QAlarm&) = delete;

    // Set once before alarms arrive; not owned.
    void SetAlarmInterface(QAlarmInterface* alarmInterface);
    // Above 1000 gives 1000, below 1 gives 200; every list is trimmed to its newest records.
    void SetMaxAlarmNum(int count);
    int MaxAlarmNum() const;

    // Stores one record (code: its alarm command code), writes its sequence number into info and
    // returns the wave file to sound: empty unless the alarm begins and its type has one.
    QString DealAlarmInfo(int code, QAlarmInfo& info);
    // Replaces alarms by copies from one list, newest first: type -1 all alarms, 0 other alarms,
    // 0x2101 to 0x2104 that code's list, anything else nothing. deviceId 0 takes every device.
    // onlyNew stops after the records that arrived since the last call for the same type; every
    // call resets that type's new count.
    void GetAlarmInfo(int type, quint32 deviceId, QVector<QAlarmInfo>& alarms, bool onlyNew);

private:
    friend class tst_QAlarm;

    static constexpr int TypeListCount = 5;
    static constexpr qint32 LastSequenceNumber = 2147483647;

    // The per-type list of a command code and the type code to ask the interface (0: none).
    static int TypeListIndex(int code);
    static int AlarmTypeOf(int code);
    QList<QAlarmInfo>* ListOfQueryType(int type);
    void CountNew(int key);
    // Under the store mutex: removes from the all-alarm list the first record with the sequence
    // number of each removed record.
    void DeleteFromAllAlarmList(const QList<QAlarmInfo>& removed);

    mutable QMutex m_mutex; // the alarm-store mutex
    int m_nMaxAlarmNum = DefaultMaxAlarmNum;
    qint32 m_nSequence = 0;
    QMap<qint32, qint32> m_newCounts;
    QList<QAlarmInfo> m_typeLists[TypeListCount];
    QList<QAlarmInfo> m_allAlarms;
    QAlarmInterface* m_pAlarmInterface = nullptr;
};
