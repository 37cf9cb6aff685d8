#pragma once

#include <cstdint>
#include <functional>

// Sends pan-tilt-zoom commands to a device's camera and knows how to end the commands that keep
// running on the camera (a continuous movement, a tour, an automatic pan, a scan, a pattern).
// Keeps no camera state: the caller remembers the running command (NoCommand when none).
class QPTZ
{
public:
    static constexpr int NoCommand = 128;
    // Tour command with this third parameter stops a running tour.
    static constexpr int TourStopParam = 96;
    static constexpr int CommandPauseMs = 100;        // after every command sent
    static constexpr int ContinuousStopPauseMs = 300; // after stopping a continuous movement

    using PauseFunction = std::function<void(int milliseconds)>;

    QPTZ();

    // CLIENT_KELMPTZControlEx with the same seven values; its result.
    int RunPTZCommand(int32_t loginHandle, int channel, uint32_t command, int32_t param1, int32_t param2,
                      int32_t param3, int stop);

    // Before a new command: ends a running tour, pan, scan or pattern, and pauses.
    void StopBeforeNewCommand(int32_t loginHandle, int channel, int running);
    // When the pane changes: ends whatever command may still run, with its pause.
    void StopRunningCommand(int32_t loginHandle, int channel, int running);
    // The command to remember once command has been sent with this third parameter and stop flag.
    static int RememberedAfter(int command, int param3, int stop);

    // Pauses between commands; the default sleeps. Tests replace it.
    void Pause(int milliseconds);
    void SetPauseFunction(PauseFunction pause);

private:
    PauseFunction m_pause;
};
