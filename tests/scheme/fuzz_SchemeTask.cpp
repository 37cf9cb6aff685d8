// Reads any bytes as SchemeTask.xml through the scheme store, as the program loads it, and saves
// what was read. A file the store wrote itself must read back whole, and the same again. Each input
// writes files in a folder under TMPDIR: fuzz with TMPDIR on a memory file system (/dev/shm).
#include "QSchemeTask.h"
#include "XmlAtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

namespace {

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// A folder of its own for the file and the copies kept aside, emptied after each input.
const QTemporaryDir& scratch()
{
    static const QTemporaryDir folder = [] {
        qInstallMessageHandler(dropMessages);
        XmlAtomicFile::SetDamageNotice([](const QString&, const QString&) {});
        return QTemporaryDir();
    }();
    return folder;
}

void empty(const QString& path)
{
    QDir folder(path);
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        folder.remove(name);
}

bool sameStores(QSchemeTask& a, QSchemeTask& b)
{
    QVector<QTaskInfo> tasksA, tasksB;
    QVector<QProjectInfo> projectsA, projectsB;
    a.GetAllTasksInfo(tasksA);
    b.GetAllTasksInfo(tasksB);
    a.GetAllProjectsInfo(projectsA);
    b.GetAllProjectsInfo(projectsB);
    return tasksA == tasksB && projectsA == projectsB;
}

// Reads the file the store has just written, which must load whole.
void readOwnFile(QSchemeTask& store, const QString& path)
{
    store.ReadSchemeTaskInfo(path);
    if (XmlAtomicFile::isKeptDamaged(QFile::encodeName(path).constData()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QTemporaryDir& folder = scratch();
    if (!folder.isValid())
        std::abort();
    const QString path = folder.filePath(QStringLiteral("SchemeTask.xml"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    QSchemeTask loaded;
    loaded.ReadSchemeTaskInfo(path);
    QVector<QTaskInfo> tasks;
    loaded.GetAllTasksInfo(tasks);
    for (const QTaskInfo& task : std::as_const(tasks)) {
        QTaskInfo byId;
        if (loaded.GetATaskInfo(task.id, byId) != 0)
            std::abort();
    }
    loaded.GetNewTaskId();

    // A damaged file of which no scheme was read stays as it is.
    if (loaded.WriteSchemeTaskInfo() == 0 && !XmlAtomicFile::isKeptDamaged(QFile::encodeName(path).constData())) {
        QSchemeTask first;
        readOwnFile(first, path);
        if (first.WriteSchemeTaskInfo() != 0)
            std::abort();
        QSchemeTask second;
        readOwnFile(second, path);
        if (!sameStores(first, second))
            std::abort();
    }
    empty(folder.path());
    return 0;
}
