/*
 * Keeps one vector of state bytes per alarm kind and packs them into device messages. The
 * constructor sizes the vectors through clear(), set() changes one byte, and message() reports the
 * states as they stand, not just the last change.
 */
#include "AlarmBoard.h"

#include "kelmnetsdk.h"

#include <QMap>

#include <algorithm>
#include <cstring>

using namespace kelmwire;

bool AlarmBoard::kindFromName(const QString& name, Kind* kind)
{
    static const QMap<QString, Kind> names = {
        {QStringLiteral("input"), Input},   {QStringLiteral("motion"), Motion},
        {QStringLiteral("loss"), Loss},     {QStringLiteral("mask"), Mask},
        {QStringLiteral("sound"), Sound},   {QStringLiteral("diskfull"), DiskFull},
        {QStringLiteral("diskerror"), DiskError}, {QStringLiteral("encoder"), Encoder}};
    if (!names.contains(name))
        return false;
    *kind = names.value(name);
    return true;
}

AlarmBoard::AlarmBoard(int channels, int inputs, int disks) : m_channels(channels), m_inputs(inputs), m_disks(disks)
{
    clear();
}

void AlarmBoard::clear()
{
    // Relies on Input being the first and Encoder the last enumerator. With 4 channels, 2 inputs
    // and 3 disks, Input gets 2 bytes, DiskFull 1, DiskError 3 and the other kinds 4 each. The
    // counts must not be negative, as the cast to size_t would make them huge.
    for (int k = Input; k <= Encoder; ++k) {
        const Kind kind = static_cast<Kind>(k);
        const int n = kind == Input ? m_inputs : kind == DiskFull ? 1 : kind == DiskError ? m_disks : m_channels;
        m_states[k].assign(static_cast<size_t>(n), 0);
    }
}

std::vector<uint8_t>& AlarmBoard::states(Kind kind)
{
    return m_states[kind];
}

const std::vector<uint8_t>& AlarmBoard::states(Kind kind) const
{
    return m_states[kind];
}

bool AlarmBoard::set(Kind kind, int index, uint8_t state)
{
    std::vector<uint8_t>& s = states(kind);
    // Disk full is one state for the whole device, so the index given is ignored.
    if (kind == DiskFull)
        index = 0;
    if (index < 0 || static_cast<size_t>(index) >= s.size())
        return false;
    s[static_cast<size_t>(index)] = state;
    return true;
}

DeviceMessageMsg AlarmBoard::message(Kind kind, ListenForm form) const
{
    DeviceMessageMsg m;
    const std::vector<uint8_t>& s = states(kind);
    if (form == ListenCombined) {
        switch (kind) {
        case Input:
        case Motion:
        case Loss: {
            NET_COMBINED_ALARM_STATE body;
            std::memset(&body, 0, sizeof body);
            // At most 16 entries of each are reported: a board with 64 channels sends its first
            // 16. Entries not filled stay zero from the memset.
            body.channelCount = std::min(m_channels, 16);
            body.alarmInCount = std::min(m_inputs, 16);
            std::copy_n(states(Input).begin(), body.alarmInCount, body.alarmIn);
            std::copy_n(states(Motion).begin(), body.channelCount, body.motion);
            std::copy_n(states(Loss).begin(), body.channelCount, body.videoLoss);
            m.command = KELM_MSG_COMBINED_STATE;
            m.body.assign(reinterpret_cast<const uint8_t*>(&body), reinterpret_cast<const uint8_t*>(&body) + sizeof body);
            return m;
        }
        case Mask: m.command = KELM_MSG_OLD_CAMERA_MASK; m.body = s; return m;
        case Sound: m.command = KELM_MSG_OLD_SOUND; m.body = s; return m;
        case DiskFull:
        case DiskError: {
            // Disk errors take one bit each, disk 0 lowest: states 1, 0, 1 give word 5. Disk full
            // puts its state byte into the word unchanged.
            uint32_t word = 0;
            if (kind == DiskFull)
                word = s[0];
            else
                for (size_t i = 0; i < s.size() && i < 32; ++i)
                    word |= (s[i] ? 1u : 0u) << i;
            m.command = kind == DiskFull ? KELM_MSG_OLD_DISK_FULL : KELM_MSG_OLD_DISK_ERROR;
            // Lowest byte first whatever the host's byte order, so word 5 becomes 05 00 00 00.
            for (int shift = 0; shift < 32; shift += 8)
                m.body.push_back(static_cast<uint8_t>(word >> shift));
            return m;
        }
        case Encoder: break; // no combined form
        }
    }
    // Indexed by Kind, so the entries must keep the order of the enum. Encoder also ends up here
    // when the combined form is asked for.
    static const uint32_t perKind[] = {KELM_MSG_ALARM_INPUT, KELM_MSG_MOTION,    KELM_MSG_VIDEO_LOSS,
                                       KELM_MSG_CAMERA_MASK, KELM_MSG_SOUND,     KELM_MSG_DISK_FULL,
                                       KELM_MSG_DISK_ERROR,  KELM_MSG_ENCODER};
    m.command = perKind[kind];
    m.body = s;
    return m;
}
