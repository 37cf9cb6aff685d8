/*
 * Decides, without touching a widget, which entries of the alarm pages are acceptable and what is
 * stored for them. Numbers typed as text pass through ToInt; the callers then get a value, a check
 * result or a message to show. CheckPolicy writes into the caller's policy as it goes, so a policy
 * is complete only after PolicyOk.
 */
#include "QAlarmConfigRules.h"

#include "XMLAlarmPolicy.h"
#include "XMLAlarmTypeNames.h"

#include <QObject>

int QAlarmConfigRules::SoundDurationToSave(const QString& text, bool* replaced)
{
    int seconds = 0;
    // Blank, non-numeric or overflowing text counts as 0 and so falls back like a number out of
    // range: "31" gives 5, not 30.
    if (!ToInt(text, &seconds))
        seconds = 0;
    const bool outside = seconds < SoundDurationMin || seconds > SoundDurationMax;
    if (replaced)
        *replaced = outside;
    return outside ? SoundDurationMin : seconds;
}

QVector<int> QAlarmConfigRules::AlarmTypesOf(int nodeKind)
{
    switch (nodeKind) {
    case ChannelNode:
        return {XMLAlarmTypeNames::MotionDetect, XMLAlarmTypeNames::VideoLost, XMLAlarmTypeNames::VideoShelter};
    case InputNode:
        return {XMLAlarmTypeNames::ExternalAlarm};
    default:
        return {};
    }
}

int QAlarmConfigRules::AlarmTypeAt(int nodeKind, int index)
{
    const QVector<int> types = AlarmTypesOf(nodeKind);
    // For a ChannelNode, index 1 gives VideoLost (1) and index 3 gives -1.
    return index >= 0 && index < types.size() ? types[index] : -1;
}

bool QAlarmConfigRules::IsExcludedDeviceType(const char* deviceType, const QVector<QString>& excluded)
{
    return excluded.contains(QString::fromUtf8(deviceType));
}

bool QAlarmConfigRules::ToInt(const QString& text, int* value)
{
    bool ok = false;
    // toInt also fails on overflow; value then stays as the caller set it.
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok && value)
        *value = v;
    return ok;
}

QAlarmConfigRules::PolicyCheck QAlarmConfigRules::CheckPolicy(const PolicyInput& input,
                                                              const QVector<PolicyRow>& rows, int exceptRow,
                                                              int presetMin, int presetMax,
                                                              XMLAlarmPolicy& policy)
{
    policy.action = 0;
    policy.window = 255;
    if (!input.cameraChosen)
        return NoCamera;

    int preset = 0;
    if (ToInt(input.preset, &preset)) {
        // With a configured maximum of 300 the limit is 254, so 255 is refused and cannot be
        // mistaken for PresetNone.
        if (preset < presetMin || preset > EffectivePresetMax(presetMax))
            return PresetOutOfRange;
        policy.prePoint = static_cast<uint8_t>(preset);
    } else {
        policy.prePoint = PresetNone;
    }

    int stay = 0;
    if (!ToInt(input.stay, &stay))
        stay = 0;
    if (stay < StayMin || stay > StayMax)
        return StayOutOfRange;
    // StayMax, 43200, fits in 16 bits, so the cast loses nothing.
    policy.stay = static_cast<uint16_t>(stay);

    for (int row = 0; row < rows.size(); ++row) {
        // Skipping exceptRow lets a row keep its own camera when it is modified.
        if (row != exceptRow && !rows[row].record && rows[row].cameraId == input.cameraId)
            return CameraAlreadyMonitored;
    }
    policy.setCameraId(QByteArray::number(input.cameraId).constData());
    return PolicyOk;
}

QString QAlarmConfigRules::PolicyCheckMessage(PolicyCheck check, int presetMin, int presetMax)
{
    switch (check) {
    case PolicyOk:
        return QString();
    case NoCamera:
        return QObject::tr("Please select a camera!");
    case PresetOutOfRange:
        return QObject::tr("The presetpoint should be between %1 and %2!")
            .arg(presetMin)
            .arg(EffectivePresetMax(presetMax));
    case StayOutOfRange:
        return QObject::tr("The stay time should be between %1 seconds and %2 seconds(%3 hours)")
            .arg(StayMin)
            .arg(StayMax)
            .arg(StayMax / 3600);
    case CameraAlreadyMonitored:
        return QObject::tr("Current channel has been selected!");
    }
    return QString();
}

QString QAlarmConfigRules::TooManyCamerasMessage()
{
    return QObject::tr("Add channel failed: too many channels!");
}
