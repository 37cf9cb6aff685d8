#pragma once

#include <QByteArray>

// How many heaps (glibc's arenas) the program's threads share.
//
// Every live pane has two threads that last as long as its stream: the SDK's reader and the player's
// decoder. A reconnect replaces both, and by default glibc gives a new thread an arena of its own, up to
// eight per core. Freed memory goes back to the arena it came from, and the next streams' threads mostly
// take other arenas, so each arena in turn keeps a stream's worth of freed decoder frames and receive
// buffers that none of its later threads asks for again: the resident size grows with the reconnects
// until every arena holds that much. With one heap for all threads, the next streams reuse what the last
// ones freed. The threads allocate little per picture (the decoder pools its frames, small blocks come
// from each thread's own cache), so they hardly ever wait for each other in the allocator.
class QAllocatorArenas
{
public:
    static constexpr int ProgramLimit = 1;

    // Whether the program sets its limit: not when the environment already chooses one.
    static bool ProgramChooses(const QByteArray& arenaMaxVariable, const QByteArray& tunablesVariable);
    // Sets ProgramLimit unless the environment chooses; call before the first thread is started, as the
    // allocator fixes its limit when a thread first needs an arena.
    static void Limit();
};
