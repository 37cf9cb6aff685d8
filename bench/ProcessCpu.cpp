/*
 * Reads CPU time and resident memory from text files under /proc, opened anew on each call, so
 * nothing is kept between calls.
 */
#include "ProcessCpu.h"

#include <QDir>
#include <QFile>

#include <fstream>

#include <unistd.h>

std::optional<double> processCpuSeconds(pid_t pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList tids = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (tids.isEmpty())
        return std::nullopt;
    double seconds = 0;
    for (const QString& tid : tids) {
        // A thread that ended after the listing has no readable file and adds nothing.
        std::ifstream stat((tasks + '/' + tid + QStringLiteral("/schedstat")).toStdString());
        unsigned long long runNs = 0;
        if (stat >> runNs)
            seconds += double(runNs) / 1e9;
    }
    return seconds;
}

qint64 residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field counts pages: 2500 pages of 4096 bytes give 10000 KiB.
    return fields.size() > 1 ? fields[1].toLongLong() * (::sysconf(_SC_PAGESIZE) / 1024) : -1;
}
