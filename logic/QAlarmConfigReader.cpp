/*
 * Answers the alarm handling's questions from the parsed alarm documents and keeps no state of its
 * own. ArmableAlarm first turns a command code into the type code and source kind that the other
 * lookups expect. ArmValue then decides whether the source is armed, and AppendLinks flattens the
 * linkage policies of that source into entries to show. GlobalInfo and HasLinkPriority read the
 * options that apply to a type as a whole, whatever its source.
 */
#include "QAlarmConfigReader.h"

#include "XMLAlarmDevice.h"
#include "XMLAlarmEnable.h"
#include "XMLAlarmGlobal.h"
#include "XMLAlarmLink.h"
#include "XMLAlarmOption.h"
#include "XMLAlarmPolicy.h"
#include "XMLAlarmSource.h"
#include "XMLAlarmType.h"

#include <QByteArray>

#include <cstring>

namespace {

// Alarm type codes of the documents.
enum AlarmType { TypeVideoLost = 1, TypeExternalAlarm = 2, TypeMotionDetect = 3, TypeVideoShelter = 4 };
constexpr int FirstOptionType = 1;
constexpr int LastOptionType = 7;
constexpr int CameraIdBase = 10000;

// The decimal camera id of a policy; false for an empty, non-numeric or too large text.
bool CameraIdOf(const XMLAlarmPolicy& policy, quint32& id)
{
    // The length is bounded by the field size, since the text may fill the field without a
    // terminator.
    const QByteArray text(policy.cameraId, int(strnlen(policy.cameraId, sizeof policy.cameraId)));
    // toUInt alone would also accept a sign or leading blanks, as in "+5".
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    bool ok = false;
    // An empty text passes the loop and is refused here, as is a number above 4294967295.
    id = text.toUInt(&ok, 10);
    return ok;
}

} // namespace

// When the result is false, type and kind are left untouched, so they must not be used.
bool QAlarmConfigReader::ArmableAlarm(quint32 command, int& type, int& kind)
{
    switch (command) {
    case 0x2101: type = TypeExternalAlarm; kind = SourceAlarmInput; return true;
    case 0x2102: type = TypeMotionDetect; kind = SourceChannel; return true;
    case 0x2103: type = TypeVideoLost; kind = SourceChannel; return true;
    case 0x2104: type = TypeVideoShelter; kind = SourceChannel; return true;
    default: return false;
    }
}

int QAlarmConfigReader::ArmValue(const XMLAlarmEnable& enable, quint32 devId, int channel, int type)
{
    const int value = enable.getTypeEnable(static_cast<unsigned char>(type));
    // Any value but 1 is final and returned as it is, including 0; the device's record is then not
    // looked at.
    if (value != 1)
        return value;
    // Devices are looked up by their id as decimal text. A device without a record counts as not
    // armed.
    const XMLAlarmDevice* device = enable.getDevice(QByteArray::number(devId).constData());
    if (!device)
        return 0;
    // Only the low 8 bits select the entry: channel 257 reads entry 1.
    const int index = channel & 0xFF;
    switch (type) {
    case TypeExternalAlarm: return device->outside[index];
    case TypeMotionDetect: return device->channels[index].motion;
    case TypeVideoLost: return device->channels[index].lost;
    case TypeVideoShelter: return device->channels[index].cover;
    default: return 0;
    }
}

void QAlarmConfigReader::AppendLinks(const XMLAlarmLink& link, quint32 devId, int channel, int kind, int type,
                                     QVector<AlarmLinkInfo>& links)
{
    // The source id includes the kind, so channel 3 and alarm input 3 of one device are separate
    // sources. A missing source or type record leaves links as it was.
    const XMLAlarmSource* source = link.getSource(XMLAlarmSource::makeId(devId, kind, channel).c_str());
    if (!source)
        return;
    const XMLAlarmType* record = source->getAlarmType(static_cast<unsigned char>(type));
    if (!record)
        return;
    for (int i = 0; i < record->policyCount(); ++i) {
        const XMLAlarmPolicy* policy = record->policyAt(i);
        quint32 cameraId = 0;
        // A policy that cannot be used is skipped and the later ones still count, so there may be
        // fewer entries than policies.
        if (!policy || !CameraIdOf(*policy, cameraId))
            continue;
        AlarmLinkInfo entry;
        // The camera id packs device and channel: 120003 is device 12, channel 3.
        entry.nCameraDevId = qint32(cameraId / CameraIdBase);
        entry.nCameraChannel = qint32(cameraId % CameraIdBase);
        entry.nPrePoint = policy->prePoint;
        entry.nStay = policy->stay;
        entry.nWindow = policy->window;
        // These three flags come from the type record, so they are equal in all entries of one
        // call; camera, preset, stay, window and action come from each policy.
        entry.nResumeTask = record->resumeTask;
        entry.nNotice = record->notice;
        entry.nView = record->view;
        entry.nAction = qint32(policy->action);
        entry.nAlarmDevId = qint32(devId);
        entry.nAlarmChannel = channel;
        entry.nAlarmType = type;
        links.append(entry);
    }
}

int QAlarmConfigReader::GlobalInfo(const XMLAlarmGlobal& global, int type, QString& file)
{
    file.clear();
    // Checked before the narrowing cast, which would otherwise turn 257 into type 1. QAlarm passes
    // 0 for a code without a type, and the 1 returned here means it is viewed.
    if (type < FirstOptionType || type > LastOptionType)
        return 1;
    const XMLAlarmOption* option = global.getNotice()->getAlarmOption(static_cast<unsigned char>(type));
    if (!option)
        return 1;
    // The sound switch affects only the file; the view flag is returned either way.
    if (option->sound != 0)
        file = QString::fromUtf8(option->file, int(strnlen(option->file, sizeof option->file)));
    return option->view;
}

bool QAlarmConfigReader::HasLinkPriority(const XMLAlarmGlobal& global, int type)
{
    // No range check here: 0x102 is read as type 2, and a type without an option has no priority.
    const XMLAlarmOption* option = global.getNotice()->getAlarmOption(static_cast<unsigned char>(type & 0xFF));
    return option && option->linkPriority != 0;
}
