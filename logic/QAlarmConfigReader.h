#pragma once

#include "AlarmLinkInfo.h"

#include <QString>
#include <QVector>
#include <QtGlobal>

class XMLAlarmEnable;
class XMLAlarmGlobal;
class XMLAlarmLink;

// What the alarm handling reads from the three alarm documents. The caller holds the
// alarm-configuration lock for reading. The documents are only read: the policies are walked by
// index, so readers never disturb one another.
class QAlarmConfigReader
{
public:
    QAlarmConfigReader() = delete;

    // Alarm sources: a video channel or an alarm input.
    enum SourceKind { SourceChannel = 0, SourceAlarmInput = 1 };

    // For an armable alarm command code (0x2101 to 0x2104): its alarm type code in the documents
    // and its source kind; false for any other code.
    static bool ArmableAlarm(quint32 command, int& type, int& kind);

    // The arm value of an alarm of that type on the device's channel or alarm input: 0 not armed.
    // A type value other than 1 arms the type everywhere; 1 defers to the device's record.
    static int ArmValue(const XMLAlarmEnable& enable, quint32 devId, int channel, int type);

    // Appends one entry per linkage policy of the source's type, in order. A policy whose camera
    // id is not a decimal number gives none.
    static void AppendLinks(const XMLAlarmLink& link, quint32 devId, int channel, int kind, int type,
                            QVector<AlarmLinkInfo>& links);

    // The view flag of the alarm type (1 for a type outside 1 to 7), with its wave file in file
    // when its sound is on, else an empty file.
    static int GlobalInfo(const XMLAlarmGlobal& global, int type, QString& file);

    // Whether the type's (low 8 bits) linked video may take over a pane.
    static bool HasLinkPriority(const XMLAlarmGlobal& global, int type);
};
