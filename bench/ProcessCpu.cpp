#include "ProcessCpu.h"

#include <QDir>

#include <fstream>

std::optional<double> processCpuSeconds(pid_t pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList tids = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (tids.isEmpty())
        return std::nullopt;
    double seconds = 0;
    for (const QString& tid : tids) {
        std::ifstream stat((tasks + '/' + tid + QStringLiteral("/schedstat")).toStdString());
        unsigned long long runNs = 0;
        if (stat >> runNs)
            seconds += double(runNs) / 1e9;
    }
    return seconds;
}
