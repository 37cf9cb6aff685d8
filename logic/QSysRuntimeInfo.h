#pragma once

#include <QString>

#include <cstdint>

// The run state of the monitoring schemes, read and written by the scheme windows.
struct QSysRuntimeInfo
{
    enum RunState : int32_t { Stopped = 1, Paused = 2, Running = 3 };

    int32_t nRunState = Stopped;
    QString strTaskName;    // the running task
    QString strProjectName; // the running project
};
