/*
 * Turns a device's alarm messages into stored states and alarm records. UpdateDeviceAlarmInfo
 * picks the state array and byte layout by command; a MessageParser made for that one message
 * checks reads against the body's length, stores each state and appends a record when a state
 * steps from 0 to 1. The states outlive the call, so a lasting alarm reported again and again
 * gives one record until it clears. No lock is taken here, so calls on one object must not
 * overlap.
 */
#include "QDevAlarmState.h"

#include "QDevAlarmChannelInfo.h"
#include "QDevInfo.h"
#include "QDevChannelInfo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

// Decides which id, name and text a record gets. DiskFull concerns the device as a whole and shows
// no number, while Disk is numbered.
enum class Source { Channel, AlarmInput, DiskFull, Disk };

// The record code can differ from the command that brought the state: a combined message yields
// records with the motion or video loss code.
struct AlarmKind
{
    quint32 recordCode;
    Source source;
    const char* name; // translated in context QObject
};

const AlarmKind kExternalAlarm = {QDevAlarmState::CmdExternalAlarm, Source::AlarmInput,
                                  QT_TRANSLATE_NOOP("QObject", "External Alarm")};
const AlarmKind kMotionDetect = {QDevAlarmState::CmdMotionDetect, Source::Channel,
                                 QT_TRANSLATE_NOOP("QObject", "Motion Detect")};
const AlarmKind kVideoLoss = {QDevAlarmState::CmdVideoLoss, Source::Channel,
                              QT_TRANSLATE_NOOP("QObject", "Video Loss")};
const AlarmKind kCameraMask = {QDevAlarmState::CmdCameraMask, Source::Channel,
                               QT_TRANSLATE_NOOP("QObject", "Camera Mask")};
const AlarmKind kSoundDetect = {QDevAlarmState::CmdSoundDetect, Source::Channel,
                                QT_TRANSLATE_NOOP("QObject", "Sound Detect")};
const AlarmKind kDiskFull = {QDevAlarmState::CmdDiskFull, Source::DiskFull,
                             QT_TRANSLATE_NOOP("QObject", "Disk Full")};
const AlarmKind kDiskError = {QDevAlarmState::CmdDiskError, Source::Disk,
                              QT_TRANSLATE_NOOP("QObject", "Disk Error")};
const AlarmKind kEncoderAlarm = {QDevAlarmState::CmdEncoderAlarm, Source::Channel,
                                 QT_TRANSLATE_NOOP("QObject", "Encoder Alarm")};

QString translated(const char* text)
{
    // QT_TRANSLATE_NOOP only marks the names for translation, so the lookup happens here, in the
    // language in use when the record is made.
    return QCoreApplication::translate("QObject", text);
}

qint32 readInt32(const unsigned char* at)
{
    // Assembled from bytes, so the address need not be aligned and the host's byte order does not
    // matter.
    return qFromLittleEndian<qint32>(at);
}

// One message being applied to one device's state block.
class MessageParser
{
public:
    // The counts are clamped because they bound the loops over the state arrays, and a null body
    // gets length 0 so that no byte of it is read. The title and the record list are held by
    // reference, so the parser must not outlive the call. Records of one message share one time.
    MessageParser(const QString& title, quint32 devId, int channelCount, const QDevChannelInfo* channels,
                  int alarmInCount, const QDevAlarmChannelInfo* alarmInputs, const unsigned char* body,
                  quint32 length, QVector<QAlarmInfo>& alarms)
        : m_title(title)
        , m_devId(devId)
        , m_channelCount(std::clamp(channelCount, 0, QDevAlarmState::MaxChannels))
        , m_channels(channels)
        , m_alarmInCount(std::clamp(alarmInCount, 0, QDevAlarmState::MaxAlarmInputs))
        , m_alarmInputs(alarmInputs)
        , m_body(body)
        , m_length(body ? length : 0)
        , m_time(static_cast<quint32>(QDateTime::currentSecsSinceEpoch()))
        , m_alarms(alarms)
    {
    }

    int channelCount() const { return m_channelCount; }
    int alarmInCount() const { return m_alarmInCount; }
    bool has(quint32 bytes) const { return m_length >= bytes; }
    const unsigned char* body() const { return m_body; }

    // One state byte per source, from offset 0, for sources below limit.
    void perByte(qint32* states, int limit, const AlarmKind& kind)
    {
        // Reading byte k takes k + 1 bytes. With 16 channels and a body of 10 bytes, states 0 to 9
        // are updated and 10 to 15 keep their old values.
        for (int k = 0; k < limit && has(quint32(k) + 1); ++k)
            apply(states[k], m_body[k], k, kind);
    }

    // Stores the new state; a step from 0 to exactly 1 yields a record.
    void apply(qint32& entry, qint32 state, int index, const AlarmKind& kind)
    {
        // Starting from 0, the states 1, 1, 0, 1 give two records. A step from 0 to 2 gives none,
        // and neither does 2 to 1 after it, since the old state is then no longer 0.
        const qint32 old = entry;
        entry = state;
        if (old != 0 || state != 1)
            return;
        QAlarmInfo info;
        info.nDevId = m_devId;
        // For a disk error this is the index of the disk, not of a channel.
        info.nChannelNo = kind.source == Source::DiskFull ? 0 : index;
        info.nAlarmCmd = kind.recordCode;
        info.nAlarmState = 1;
        info.nSourceId = sourceId(index, kind.source);
        info.nAlarmTime = m_time;
        info.strAlarmText = text(index, kind);
        m_alarms.append(info);
    }

private:
    quint32 sourceId(int index, Source source) const
    {
        switch (source) {
        case Source::Channel:
            return QDevInfo::ChannelId(m_devId, index);
        case Source::AlarmInput:
            return QDevInfo::AlarmInId(m_devId, index);
        case Source::DiskFull:
        case Source::Disk:
            break;
        }
        // Disks have no ids of their own here, so their records are filed under the device's first
        // channel.
        return QDevInfo::ChannelId(m_devId, 0);
    }

    QString sourceName(int index, Source source) const
    {
        // Only channel and alarm input kinds come here from text(); a disk index could lie beyond
        // the channel array. The arrays carry no length, so the caller must pass at least as many
        // entries as the counts it gives.
        const bool input = source == Source::AlarmInput;
        QString name;
        if (input && m_alarmInputs)
            name = m_alarmInputs[index].strName;
        else if (!input && m_channels)
            name = m_channels[index].strName;
        if (!name.isEmpty())
            return name;
        // An unnamed source is shown by its number counted from 1: index 0 becomes Channel1 when
        // untranslated.
        const QString word = input ? QCoreApplication::translate("QObject", "AlarmChannel")
                                   : QCoreApplication::translate("QObject", "Channel");
        return QStringLiteral("%1%2").arg(word, QString::number(index + 1));
    }

    QString text(int index, const AlarmKind& kind) const
    {
        const QString kindName = translated(kind.name);
        switch (kind.source) {
        case Source::DiskFull:
            return QStringLiteral("[%1]:%2").arg(m_title, kindName);
        case Source::Disk:
            // For a device titled Gate, disk index 2 reads [Gate][Disk:3] Disk Error when
            // untranslated.
            return QStringLiteral("[%1][%2:%3] %4")
                .arg(m_title, QCoreApplication::translate("QObject", "Disk"), QString::number(index + 1), kindName);
        case Source::Channel:
        case Source::AlarmInput:
            break;
        }
        return QStringLiteral("[%1][%2] %3").arg(m_title, sourceName(index, kind.source), kindName);
    }

    const QString& m_title;
    quint32 m_devId;
    int m_channelCount;
    const QDevChannelInfo* m_channels;
    int m_alarmInCount;
    const QDevAlarmChannelInfo* m_alarmInputs;
    const unsigned char* m_body;
    quint32 m_length;
    quint32 m_time;
    QVector<QAlarmInfo>& m_alarms;
};

} // namespace

QDevAlarmState::QDevAlarmState()
{
    ZeroState();
}

void QDevAlarmState::ZeroState()
{
    // Valid only while the class has plain data members: a QString, a container or a virtual
    // function would be overwritten with zeros.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

void QDevAlarmState::UpdateDeviceAlarmInfo(const QString& devTitle, quint32 devId, int channelCount,
                                           const QDevChannelInfo* channels, int alarmInCount,
                                           const QDevAlarmChannelInfo* alarmInputs, quint32 command,
                                           const unsigned char* body, quint32 length,
                                           QVector<QAlarmInfo>& alarms)
{
    MessageParser p(devTitle, devId, channelCount, channels, alarmInCount, alarmInputs, body, length, alarms);
    const int chn = p.channelCount();
    const int inputs = p.alarmInCount();

    switch (command) {
    case CmdCombinedState: {
        if (!p.has(CombinedHeaderSize))
            return;
        const int reportedChannels = std::max(readInt32(p.body()), 0);
        const int reportedInputs = std::max(readInt32(p.body() + 4), 0);
        // The smallest count wins: a device that reports 16 inputs where 4 are known changes at
        // most the first 4 states. A negative reported count has become 0 above and changes none.
        const int inputLimit = std::min({inputs, reportedInputs, int(CombinedEntries)});
        for (int k = 0; k < inputLimit && p.has(CombinedInputOffset + k + 1); ++k)
            p.apply(nAlarmInState[k], p.body()[CombinedInputOffset + k], k, kExternalAlarm);
        const int channelLimit = std::min({chn, reportedChannels, int(CombinedEntries)});
        for (int k = 0; k < channelLimit; ++k) {
            // Motion and video loss lie in separate blocks, so each is checked by itself; a
            // shortened body may hold one and not the other.
            if (p.has(CombinedMotionOffset + k + 1))
                p.apply(nMotionState[k], p.body()[CombinedMotionOffset + k], k, kMotionDetect);
            if (p.has(CombinedVideoLossOffset + k + 1))
                p.apply(nVideoLostState[k], p.body()[CombinedVideoLossOffset + k], k, kVideoLoss);
        }
        return;
    }
    case CmdDiskFullWord:
        // The whole word is stored, so a value other than 1 changes the state without giving a
        // record.
        if (p.has(4))
            p.apply(nDiskFullState[0], qint32(qFromLittleEndian<quint32>(p.body())), 0, kDiskFull);
        return;
    case CmdDiskErrorMask:
        if (p.has(4)) {
            const quint32 mask = qFromLittleEndian<quint32>(p.body());
            // Every disk is applied, also those with a clear bit, which sets them back to 0 so
            // that a later error is recorded again. A mask of 5 marks disks 0 and 2. MaxDisks must
            // stay within 32, as a wider shift of this word is undefined.
            for (int i = 0; i < MaxDisks; ++i)
                p.apply(nDiskErrState[i], (mask >> i) & 1u, i, kDiskError);
        }
        return;
    case CmdDiskFull:
        if (p.has(1))
            p.apply(nDiskFullState[0], p.body()[0], 0, kDiskFull);
        return;
    // Both commands feed the same array, so an alarm reported through one and then the other gives
    // a single record.
    case CmdCameraMaskState:
    case CmdCameraMask:
        p.perByte(nCameraMaskState, chn, kCameraMask);
        return;
    case CmdSoundState:
    case CmdSoundDetect:
        p.perByte(nSoundState, chn, kSoundDetect);
        return;
    case CmdExternalAlarm:
        p.perByte(nAlarmInState, inputs, kExternalAlarm);
        return;
    case CmdMotionDetect:
        p.perByte(nMotionState, chn, kMotionDetect);
        return;
    case CmdVideoLoss:
        p.perByte(nVideoLostState, chn, kVideoLoss);
        return;
    case CmdDiskError:
        // The caller passes no number of disks, so the body's length decides how many are updated,
        // up to MaxDisks.
        p.perByte(nDiskErrState, MaxDisks, kDiskError);
        return;
    case CmdEncoderAlarm:
        p.perByte(nEncoderState, chn, kEncoderAlarm);
        return;
    default:
        return;
    }
}
