#include "ProcessMemory.h"

#include "ProcessCpu.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

#include <malloc.h>

namespace {

// A number of /proc/self/status ("Threads:", or a size in kB as "RssAnon:"); -1 when not there.
qint64 statusField(const QByteArray& status, const QByteArray& name)
{
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

int openFileCount()
{
    // Less the one the listing itself holds open.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size()) - 1;
}

// malloc_info lists one <heap> element per arena.
int arenaCount()
{
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    if (!out)
        return -1;
    const bool written = malloc_info(0, out) == 0;
    std::fclose(out);
    const int count = written ? int(QByteArray(text, qsizetype(size)).count("<heap nr=")) : -1;
    std::free(text);
    return count;
}

} // namespace

ProcessMemory ProcessMemory::sample()
{
    ProcessMemory m;
    m.residentKiB = ::residentKiB();
    QFile statusFile(QStringLiteral("/proc/self/status"));
    const QByteArray status = statusFile.open(QIODevice::ReadOnly) ? statusFile.readAll() : QByteArray();
    m.anonymousKiB = statusField(status, "RssAnon:");
    m.fileKiB = statusField(status, "RssFile:");
    m.sharedKiB = statusField(status, "RssShmem:");
    m.threads = int(statusField(status, "Threads:"));
    m.fds = openFileCount();
    const struct mallinfo2 info = mallinfo2(); // summed over every arena
    m.heapInUseKiB = qint64((info.uordblks + info.hblkhd) / 1024);
    m.heapFreeKiB = qint64(info.fordblks / 1024);
    m.arenas = arenaCount();
    return m;
}
