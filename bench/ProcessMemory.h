#pragma once

#include <QtGlobal>

// This process's memory and resources at one moment: the kernel's view (resident set, threads, open
// files) beside the allocator's (bytes the program holds, bytes the heaps keep free, number of heaps),
// so that growth can be told apart as live data or memory the allocator keeps.
struct ProcessMemory
{
    qint64 residentKiB = -1;
    qint64 anonymousKiB = -1; // of the resident set: private memory (heaps, stacks)
    qint64 fileKiB = -1;      // mapped files (the program and its libraries)
    qint64 sharedKiB = -1;    // shared memory (pictures shared with the X server)
    int threads = -1;
    int fds = -1;
    qint64 heapInUseKiB = -1;  // allocated and not freed, the large mapped blocks included
    qint64 heapFreeKiB = -1;   // freed but kept inside the heaps
    int arenas = -1;           // the allocator's heaps: one main, others made for threads

    static ProcessMemory sample();
};
