#pragma once

#include "wire/WireMessages.h"

#include <QString>

#include <cstdint>
#include <vector>

// The alarm states of a simulated device, and the device messages that report them.
class AlarmBoard
{
public:
    enum Kind { Input, Motion, Loss, Mask, Sound, DiskFull, DiskError, Encoder };

    static bool kindFromName(const QString& name, Kind* kind);

    AlarmBoard(int channels, int inputs, int disks);
    // False for an index the device does not have.
    bool set(Kind kind, int index, uint8_t state);
    void clear();
    // The message that carries the whole state of the kind, in the combined or the per-kind form.
    kelmwire::DeviceMessageMsg message(Kind kind, kelmwire::ListenForm form) const;

private:
    std::vector<uint8_t>& states(Kind kind);
    const std::vector<uint8_t>& states(Kind kind) const;

    int m_channels;
    int m_inputs;
    int m_disks;
    std::vector<uint8_t> m_states[Encoder + 1];
};
