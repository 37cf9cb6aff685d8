/*
 * Holds the scheme tasks and projects in two name-keyed maps and converts them to and from an XML
 * document. Reading replaces both maps with what the file yields; writing loads the file again,
 * swaps its tasks and projects for those in the maps and saves it. Most edits change memory only
 * and need a separate write, while AddToTask and DelDevTaskInfo write by themselves. Because the
 * mutex is not recursive, a method that calls another locking method has to release it first,
 * which is why several bodies lock inside an inner block.
 */
#include "QSchemeTask.h"

#include "XmlAtomicFile.h"

#include "XMLChannel.h"
#include "XMLItemTask.h"
#include "XMLMonitorScheme.h"
#include "XMLProject.h"
#include "XMLTask.h"
#include "XMLWindow.h"

#include "XmlNumber.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// A camera id text of the file: device id, a 0 and the channel in three digits, which for
// channels below 1000 is the decimal channel id (device id * 10000 + channel).
QByteArray cameraIdText(const QTaskChannelInfo& camera)
{
    // Device 12, channel 5 gives 12, 0 and 005, that is 120005 = 12 * 10000 + 5. The longest
    // possible text, with a 32-bit id and channel, still fits the 32 bytes.
    char text[32];
    std::snprintf(text, sizeof text, "%lu%d%03d", static_cast<unsigned long>(camera.deviceId), 0, camera.channel);
    return QByteArray(text);
}

// False for an id text whose number does not fit 32 bits.
bool splitCameraId(const char* text, QTaskChannelInfo& camera)
{
    quint32 id = 0;
    if (!XmlNumber::readInRange(text, id))
        return false;
    if (id <= 100000) {
        camera.deviceId = id;
        camera.channel = 0;
    } else {
        // 120005 gives device 12 and channel 5; the modulo of 1000 drops the 0 that cameraIdText
        // puts between the two.
        camera.deviceId = id / 10000;
        camera.channel = static_cast<qint32>(id % 1000);
    }
    return true;
}

// A camera whose id does not fit is left out and whole becomes false.
QTaskInfo taskFromDocument(const XMLTask& task, bool& whole)
{
    QTaskInfo info;
    info.name = QString::fromUtf8(task.name());
    info.id = static_cast<qint32>(task.id());
    info.windowCount = task.windowCount();
    for (int index = 0; index < task.windowCount(); ++index) {
        const XMLWindow* window = task.getWindow(index);
        if (!window)
            continue;
        // The operator creates the window's entry, so a window without cameras is held with an
        // empty list. Cameras keep their file order, which is their position in the window.
        QVector<QTaskChannelInfo>& cameras = info.channels[index];
        for (int c = 0; c < window->channelCount(); ++c) {
            const XMLChannel* channel = window->channelAt(c);
            QTaskChannelInfo camera;
            if (!splitCameraId(channel->id, camera)) {
                // The flag is only ever lowered here, so the caller has to set it to true before
                // the call.
                whole = false;
                continue;
            }
            camera.stream = channel->subStream;
            camera.stay = channel->timeSpan;
            camera.preset = channel->presetPos;
            cameras.append(camera);
        }
    }
    return info;
}

// False for a mode that does not fit the store's 16 bits.
bool projectFromDocument(const XMLProject& project, QProjectInfo& info)
{
    // Checked before info is touched, so a refused project leaves it unchanged.
    if (project.mode() < 0 || project.mode() > std::numeric_limits<quint16>::max())
        return false;
    info.name = QString::fromUtf8(project.name());
    info.mode = static_cast<quint16>(project.mode());
    for (int i = 0; i < project.itemCount(); ++i) {
        const XMLItemTask* item = project.itemAt(i);
        QProjectItem step;
        step.taskId = item->id;
        step.beginTime = item->beginTime;
        step.runMinutes = item->runtime;
        // The order of the items is kept because a tour steps through them by index.
        info.items.append(step);
    }
    return true;
}

// Writes windows 0 to windowCount - 1 only. Cameras held under a higher index stay in memory but
// do not reach the file.
void addTaskToDocument(XMLMonitorScheme& document, const QTaskInfo& info)
{
    XMLTask* task = document.addTask(info.name.toUtf8().constData(), info.windowCount);
    task->setId(static_cast<quint32>(info.id));
    task->createWindows(info.windowCount);
    for (int index = 0; index < info.windowCount; ++index) {
        XMLWindow* window = task->getWindow(index);
        const auto cameras = info.channels.constFind(index);
        if (!window || cameras == info.channels.constEnd())
            continue;
        for (const QTaskChannelInfo& camera : *cameras)
            window->addChannel(cameraIdText(camera).constData(), camera.stream, camera.stay,
                               static_cast<unsigned int>(camera.preset));
    }
}

// Items go out in list order, so a tour read back runs in the same sequence.
void addProjectToDocument(XMLMonitorScheme& document, const QProjectInfo& info)
{
    XMLProject* project = document.addProject(info.name.toUtf8().constData());
    project->setMode(info.mode);
    for (const QProjectItem& step : info.items)
        project->addTaskItem(step.taskId, step.beginTime, 0, step.runMinutes);
}

// The wall layout a task grows to when a camera goes into window index.
qint32 windowCountFor(int window, qint32 current)
{
    // There is no 1 here because window 0 has returned before the search. Window 9 in a task of 4
    // needs 10 panes and so gets 13.
    static const qint32 layouts[] = {4, 6, 7, 8, 9, 13, 16};
    if (window == 0 || window + 1 <= current)
        return current;
    for (qint32 layout : layouts) {
        if (layout >= window + 1)
            return layout;
    }
    return current;
}

} // namespace

QSchemeTask::QSchemeTask() = default;

QSchemeTask::~QSchemeTask() = default;

// The path is remembered even when the read yields nothing, so a later write without a path goes
// to this file. The inner block frees the mutex before the XML read takes it again.
int QSchemeTask::ReadSchemeTaskInfo(QString path)
{
    {
        QMutexLocker locker(&m_mutex);
        m_filePath = path;
    }
    return ReadSchemeTaskInfoFromXML(path);
}

int QSchemeTask::ReadSchemeTaskInfo()
{
    return ReadSchemeTaskInfo(FilePath());
}

QString QSchemeTask::FilePath() const
{
    QMutexLocker locker(&m_mutex);
    return m_filePath;
}

// Leaves the remembered path alone. The mutex is held from the clearing to the last insert, so
// other threads do not see a half-filled store.
int QSchemeTask::ReadSchemeTaskInfoFromXML(QString path)
{
    QMutexLocker locker(&m_mutex);
    m_tasks.clear();
    m_projects.clear();

    XMLMonitorScheme document;
    const QByteArray file = path.toUtf8();
    // A faulty entry of the file is left out alone, as is a second task or project of a name; either
    // way the file is kept aside before it is written again.
    const int loaded = document.loadFile(file.constData());
    // Neither 0 nor -102 counts as a partial read by itself. Whatever the result, the tasks and
    // projects the document does hold are taken over below.
    bool inPart = loaded != 0 && loaded != -102;
    for (int i = 0; i < document.taskCount(); ++i) {
        bool whole = true;
        QTaskInfo info = taskFromDocument(*document.taskAt(i), whole);
        // Tested before the insert because QMap::insert would replace the first task of that name
        // with the later one.
        const bool repeated = m_tasks.contains(info.name);
        inPart = inPart || !whole || repeated;
        if (!repeated)
            m_tasks.insert(info.name, info);
    }
    for (int i = 0; i < document.projectCount(); ++i) {
        QProjectInfo info;
        // The name is filled in by projectFromDocument, so the test for a repeated name has to
        // come second.
        if (!projectFromDocument(*document.projectAt(i), info) || m_projects.contains(info.name)) {
            inPart = true;
            continue;
        }
        m_projects.insert(info.name, info);
    }
    if (inPart) {
        qWarning("Schemes %s were read only in part", file.constData());
        XmlAtomicFile::keepDamaged(file.constData());
    }
    return 0;
}

// Does not change the remembered path. The mutex is held until the file is saved, so the file
// shows one consistent state of both maps.
int QSchemeTask::WriteSchemeTaskInfo(QString const& path)
{
    QMutexLocker locker(&m_mutex);
    const QByteArray file = path.toUtf8();
    // Without this, a store left empty by a damaged file would be written over that file. Skipping
    // the write counts as success; once a task or project exists, the file is written again.
    if (m_tasks.isEmpty() && m_projects.isEmpty() && XmlAtomicFile::isKeptDamaged(file.constData())) {
        qWarning("Schemes %s are damaged and no scheme is known: the file stays as it is", file.constData());
        return 0;
    }
    XMLMonitorScheme document;
    document.loadFile(file.constData()); // only its on-screen text block is kept
    // Clearing has to follow the load, or the file's old tasks and projects would be saved next to
    // the stored ones.
    document.clearTasks();
    document.clearProjects();
    for (const QTaskInfo& info : std::as_const(m_tasks))
        addTaskToDocument(document, info);
    for (const QProjectInfo& info : std::as_const(m_projects))
        addProjectToDocument(document, info);
    return document.saveFile(file.constData()) == 0 ? 0 : -102;
}

int QSchemeTask::WriteSchemeTaskInfo()
{
    return WriteSchemeTaskInfo(FilePath());
}

// Gaps are not reused: ids 1, 2 and 7 give 8. An id equal to the largest int is passed over, since
// adding one to it would overflow.
int QSchemeTask::GetNewTaskId()
{
    QMutexLocker locker(&m_mutex);
    int next = 1;
    for (const QTaskInfo& info : std::as_const(m_tasks)) {
        if (info.id >= next && info.id < std::numeric_limits<int>::max())
            next = info.id + 1;
    }
    return next;
}

// Replaces a task already stored under name, so a caller that must not overwrite asks
// TaskIsExisted first, as the task editor does.
int QSchemeTask::AddTask(QString const& name, QTaskInfo& info)
{
    info.id = GetNewTaskId();
    return UpdateTaskInfo(name, info);
}

// The map key is name, but the file is written with info.name and read back under that. The two
// have to be equal, or the task returns under another key after a reload.
int QSchemeTask::UpdateTaskInfo(QString const& name, QTaskInfo& info)
{
    QMutexLocker locker(&m_mutex);
    m_tasks.insert(name, info);
    return 0;
}

int QSchemeTask::GetATaskInfo(int id, QTaskInfo& out)
{
    QMutexLocker locker(&m_mutex);
    for (const QTaskInfo& info : std::as_const(m_tasks)) {
        if (info.id == id) {
            out = info;
            return 0;
        }
    }
    return -1;
}

// An empty name is refused before the lookup, so a task stored without a name cannot be fetched
// this way.
int QSchemeTask::GetATaskInfo(QString const& name, QTaskInfo& out)
{
    QMutexLocker locker(&m_mutex);
    if (name.isEmpty())
        return -1;
    const auto it = m_tasks.constFind(name);
    if (it == m_tasks.constEnd())
        return -1;
    out = *it;
    return 0;
}

bool QSchemeTask::TaskIsExisted(QString const& name)
{
    QMutexLocker locker(&m_mutex);
    return !name.isEmpty() && m_tasks.contains(name);
}

int QSchemeTask::GetAllTasksInfo(QVector<QTaskInfo>& out)
{
    QMutexLocker locker(&m_mutex);
    out.clear();
    for (const QTaskInfo& info : std::as_const(m_tasks))
        out.append(info);
    return 0;
}

int QSchemeTask::DelTaskInfo(QString const& name)
{
    QMutexLocker locker(&m_mutex);
    const auto it = m_tasks.find(name);
    if (it == m_tasks.end())
        return -1;
    // Copied first because erasing invalidates the iterator.
    const quint32 id = static_cast<quint32>(it->id);
    m_tasks.erase(it);
    // GetNewTaskId can hand out a deleted id again: with 7 removed and 6 now the largest, the next
    // task gets 7. Items left behind would then run that new task.
    for (QProjectInfo& project : m_projects) {
        project.items.erase(std::remove_if(project.items.begin(), project.items.end(),
                                           [id](const QProjectItem& item) { return item.taskId == id; }),
                            project.items.end());
    }
    return 0;
}

// Windows that lose their cameras stay, and so does the window count. The file is written even if
// nothing matched, and if that fails the cameras are still gone from memory.
int QSchemeTask::DelDevTaskInfo(unsigned long deviceId)
{
    {
        QMutexLocker locker(&m_mutex);
        for (QTaskInfo& task : m_tasks) {
            for (QVector<QTaskChannelInfo>& cameras : task.channels) {
                cameras.erase(std::remove_if(cameras.begin(), cameras.end(),
                                             [deviceId](const QTaskChannelInfo& camera) {
                                                 return camera.deviceId == deviceId;
                                             }),
                              cameras.end());
            }
        }
    }
    return WriteSchemeTaskInfo();
}

int QSchemeTask::AddToTask(QString const& name, int window, QTaskChannelInfo& camera)
{
    {
        QMutexLocker locker(&m_mutex);
        const auto it = m_tasks.find(name);
        if (it == m_tasks.end() || window < 0 || window >= MaxTaskWindows)
            return -1;
        QTaskInfo& task = *it;
        for (auto cameras = task.channels.cbegin(); cameras != task.channels.cend(); ++cameras) {
            // Cameras beyond the window count are neither shown nor written, so they do not block
            // adding the same camera again.
            if (cameras.key() < 0 || cameras.key() >= task.windowCount)
                continue;
            for (const QTaskChannelInfo& held : *cameras) {
                if (held.deviceId == camera.deviceId && held.channel == camera.channel)
                    return -2;
            }
        }
        // Reached only after the checks have passed, so a refused camera leaves the task
        // unchanged. A failed write, however, returns -102 with the camera already in memory.
        task.windowCount = windowCountFor(window, task.windowCount);
        task.channels[window].append(camera);
    }
    return WriteSchemeTaskInfo();
}

int QSchemeTask::AddProject(QString const& name, QProjectInfo& info)
{
    return UpdateProject(name, info);
}

// As with tasks, name has to equal info.name, and an existing project of that name is replaced.
// AddProject does exactly the same.
int QSchemeTask::UpdateProject(QString const& name, QProjectInfo& info)
{
    QMutexLocker locker(&m_mutex);
    m_projects.insert(name, info);
    return 0;
}

int QSchemeTask::GetAProjectInfo(QString const& name, QProjectInfo& out)
{
    QMutexLocker locker(&m_mutex);
    if (name.isEmpty())
        return -1;
    const auto it = m_projects.constFind(name);
    if (it == m_projects.constEnd())
        return -1;
    out = *it;
    return 0;
}

bool QSchemeTask::ProjectIsExisted(QString const& name)
{
    QMutexLocker locker(&m_mutex);
    return !name.isEmpty() && m_projects.contains(name);
}

int QSchemeTask::GetAllProjectsInfo(QVector<QProjectInfo>& out)
{
    QMutexLocker locker(&m_mutex);
    out.clear();
    for (const QProjectInfo& info : std::as_const(m_projects))
        out.append(info);
    return 0;
}

// Removes the project from memory only; the tasks it ran are kept.
int QSchemeTask::DelProject(QString const& name)
{
    QMutexLocker locker(&m_mutex);
    return m_projects.remove(name) > 0 ? 0 : -1;
}
