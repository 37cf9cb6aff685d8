/*
 * Finds a thread by scanning this process's /proc task folder and keeps only its id; name and CPU
 * time are read afresh on each call.
 */
#include "NamedThread.h"

#include <QDir>

#include <unistd.h>

#include <fstream>
#include <string>

std::optional<NamedThread> NamedThread::find(const QString& name, int waitMs)
{
    for (int waited = 0;; waited += 10) {
        for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (NamedThread(tid).name() == name)
                return NamedThread(tid);
        // Checked after the scan, so a waitMs of 0 still scans once; 1000 allows 101 scans, not
        // counting their own time.
        if (waited >= waitMs)
            return std::nullopt;
        usleep(10000);
    }
}

QString NamedThread::name() const
{
    std::ifstream comm(("/proc/self/task/" + m_tid + "/comm").toStdString());
    std::string c;
    std::getline(comm, c);
    return QString::fromStdString(c);
}

std::optional<double> NamedThread::cpuSeconds() const
{
    std::ifstream stat(("/proc/self/task/" + m_tid + "/schedstat").toStdString());
    unsigned long long runNs = 0;
    if (!(stat >> runNs))
        return std::nullopt;
    return double(runNs) / 1e9;
}
