#pragma once

#include <sys/types.h>

#include <QtGlobal>

#include <optional>

// CPU time of a whole process (every thread, user and system), from the scheduler's statistics in
// nanoseconds; none once the process has gone.
std::optional<double> processCpuSeconds(pid_t pid);
// This process's resident set size in KiB; -1 when it cannot be read.
qint64 residentKiB();
