/*
 * Caps glibc's arenas through mallopt unless either environment variable already does.
 */
#include "QAllocatorArenas.h"

#include <QtGlobal>

#include <malloc.h>

bool QAllocatorArenas::ProgramChooses(const QByteArray& arenaMaxVariable, const QByteArray& tunablesVariable)
{
    // Other tunables in the list still leave the choice to the program.
    return arenaMaxVariable.isEmpty() && !tunablesVariable.contains("glibc.malloc.arena_max=");
}

void QAllocatorArenas::Limit()
{
    if (ProgramChooses(qgetenv("MALLOC_ARENA_MAX"), qgetenv("GLIBC_TUNABLES")))
        mallopt(M_ARENA_MAX, ProgramLimit);
}
