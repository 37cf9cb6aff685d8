/*
 * Sends camera commands and works out how to end one that is still running. A table lists the
 * commands with a special way to stop; StopRunningCommand ends others by repeating them with the
 * stop flag set. The caller keeps the running command, using RememberedAfter to update it.
 */
#include "QPTZ.h"

#include <kelmnetsdk.h>

#include <QThread>

namespace {

// How a command that keeps running on the camera is ended.
struct RunningCommandStop
{
    int running;
    int stopCommand;
    int param3;
    int pauseWhenPaneChanges; // pause after the stop sent by StopRunningCommand
};

// A tour is ended by the tour command itself with a special third parameter, the others by a
// separate stop command.
const RunningCommandStop kToggleStops[] = {
    {KELM_PTZ_TOUR, KELM_PTZ_TOUR, QPTZ::TourStopParam, 0},
    {KELM_PTZ_PAN_START, KELM_PTZ_PAN_STOP, 0, QPTZ::CommandPauseMs},
    {KELM_PTZ_SCAN_START, KELM_PTZ_SCAN_STOP, 0, QPTZ::CommandPauseMs},
    {KELM_PTZ_PATTERN_START, KELM_PTZ_PATTERN_STOP, 0, 0},
};

const RunningCommandStop* ToggleStopOf(int running)
{
    for (const RunningCommandStop& stop : kToggleStops) {
        if (stop.running == running)
            return &stop;
    }
    return nullptr;
}

} // namespace

QPTZ::QPTZ()
    : m_pause([](int milliseconds) { QThread::msleep(unsigned(milliseconds)); })
{
}

int QPTZ::RunPTZCommand(int32_t loginHandle, int channel, uint32_t command, int32_t param1, int32_t param2,
                        int32_t param3, int stop)
{
    return CLIENT_KELMPTZControlEx(loginHandle, channel, command, param1, param2, param3, stop);
}

void QPTZ::StopBeforeNewCommand(int32_t loginHandle, int channel, int running)
{
    const RunningCommandStop* toggle = ToggleStopOf(running);
    // A continuous movement is not in the table, so nothing is sent or paused for it here.
    if (!toggle)
        return;
    RunPTZCommand(loginHandle, channel, uint32_t(toggle->stopCommand), 0, 0, toggle->param3, 0);
    Pause(CommandPauseMs);
}

void QPTZ::StopRunningCommand(int32_t loginHandle, int channel, int running)
{
    // A preset call is treated like no command: nothing is sent to end it.
    if (running == NoCommand || running == KELM_PTZ_GOTO_PRESET)
        return;
    if (const RunningCommandStop* toggle = ToggleStopOf(running)) {
        RunPTZCommand(loginHandle, channel, uint32_t(toggle->stopCommand), 0, 0, toggle->param3, 0);
        // After a pan or scan this waits 100 ms; after a tour or pattern it does not wait.
        if (toggle->pauseWhenPaneChanges > 0)
            Pause(toggle->pauseWhenPaneChanges);
        return;
    }
    RunPTZCommand(loginHandle, channel, uint32_t(running), 0, 0, 0, 1);
    Pause(ContinuousStopPauseMs);
}

int QPTZ::RememberedAfter(int command, int param3, int stop)
{
    // A tour is stopped with the stop flag still 0, so its third parameter has to be checked too;
    // otherwise the ended tour would be remembered as running.
    if (stop != 0 || (command == KELM_PTZ_TOUR && param3 == TourStopParam))
        return NoCommand;
    return command;
}

void QPTZ::Pause(int milliseconds)
{
    // An empty function turns the pauses off.
    if (m_pause)
        m_pause(milliseconds);
}

void QPTZ::SetPauseFunction(PauseFunction pause)
{
    m_pause = std::move(pause);
}
