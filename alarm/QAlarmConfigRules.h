#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

class XMLAlarmPolicy;

// The decisions of the alarm configuration pages, over plain values: the sound duration, the
// node keys of the linkage tree, the alarm types per node kind and the checks of a linkage policy.
class QAlarmConfigRules
{
public:
    QAlarmConfigRules() = delete;

    // The alarm-sound duration saved for the text of its field: the number when it lies within
    // 5 to 30 seconds, else 5 (replaced then tells that the field must show "5").
    static constexpr int SoundDurationMin = 5;
    static constexpr int SoundDurationMax = 30;
    static int SoundDurationToSave(const QString& text, bool* replaced);

    // Tree node keys: bits 28 to 31 the kind, bits 0 to 27 the low bits of the channel or input id.
    enum NodeKind { ChannelNode = 0, InputNode = 1 };
    static quint32 NodeKey(NodeKind kind, quint32 id) { return (quint32(kind) << 28) | (id & 0x0FFFFFFFu); }
    static int NodeKindOf(quint32 key) { return int(key >> 28); }
    static quint32 SourceIdOf(quint32 key) { return key & 0x0FFFFFFFu; }

    // The alarm type codes a node kind offers, in the order of the type list.
    static QVector<int> AlarmTypesOf(int nodeKind);
    // The type code of entry index of the type list for a node kind; -1 when there is none.
    static int AlarmTypeAt(int nodeKind, int index);

    // Presets are stored in one byte where 255 means none: the usable maximum is at most 254.
    static constexpr int PresetNone = 255;
    static int EffectivePresetMax(int configuredMax) { return qMin(configuredMax, PresetNone - 1); }

    static constexpr int StayMin = 5;
    static constexpr int StayMax = 43200;

    // One row of the action table as the duplicate check sees it.
    struct PolicyRow
    {
        bool record = false; // a Record policy (never compared)
        quint32 cameraId = 0;
    };
    // What the operator entered for a policy.
    struct PolicyInput
    {
        bool cameraChosen = false;
        quint32 cameraId = 0;
        QString preset;
        QString stay;
    };
    enum PolicyCheck { PolicyOk, NoCamera, PresetOutOfRange, StayOutOfRange, CameraAlreadyMonitored };

    // Checks the input in the order the operator is told about it and fills the policy (Monitor,
    // window 255); a preset field without a number stores no preset. exceptRow is the row being
    // modified, -1 when adding.
    static PolicyCheck CheckPolicy(const PolicyInput& input, const QVector<PolicyRow>& rows, int exceptRow,
                                   int presetMin, int presetMax, XMLAlarmPolicy& policy);
    static QString PolicyCheckMessage(PolicyCheck check, int presetMin, int presetMax);
    static QString TooManyCamerasMessage();
    // Whether the alarm configuration leaves out devices of that type text (exact, case-sensitive match
    // with one of the excluded types).
    static bool IsExcludedDeviceType(const char* deviceType, const QVector<QString>& excluded);
    // Whether a text is a decimal integer, and its value.
    static bool ToInt(const QString& text, int* value);
};
