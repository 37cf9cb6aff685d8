#pragma once

#include "QProjectInfo.h"
#include "QTaskInfo.h"

#include <QMap>
#include <QMutex>
#include <QString>
#include <QVector>

// The store of all scheme tasks and projects, keyed by name (QString order), kept in
// SchemeTask.xml. One store lives in the logic; the scheme dialogs edit it in place.
//
// Every operation takes the store's (non-recursive) mutex while it touches the maps; no lock is
// held between two calls. Results: 0 success, -1 no such entry (out-parameters are then left as
// they were), -2 a camera already in the task, -102 the file could not be written (the old file
// then stays as it was).
class QSchemeTask
{
public:
    // Windows a task can hold: the most panes the live wall shows.
    static constexpr int MaxTaskWindows = 16;

    QSchemeTask();
    ~QSchemeTask();
    QSchemeTask(const QSchemeTask&) = delete;
    QSchemeTask& operator=(const QSchemeTask&) = delete;

    // Remembers path as the store's file, then reads it. A missing or broken file leaves the store
    // empty or holding what was read before the fault; always 0.
    int ReadSchemeTaskInfo(QString path);
    // Reads the remembered file again, dropping every change since it was last read or written.
    int ReadSchemeTaskInfo();
    int ReadSchemeTaskInfoFromXML(QString path);
    // Writes every task and project; a file's on-screen text block is carried over.
    int WriteSchemeTaskInfo(QString const& path);
    int WriteSchemeTaskInfo();
    QString FilePath() const;

    // The largest task id plus one, at least 1.
    int GetNewTaskId();
    // Gives info the next task id (the caller sees it), then stores it under name.
    int AddTask(QString const& name, QTaskInfo& info);
    int UpdateTaskInfo(QString const& name, QTaskInfo& info);
    // The first task in name order with that id.
    int GetATaskInfo(int id, QTaskInfo& out);
    int GetATaskInfo(QString const& name, QTaskInfo& out);
    bool TaskIsExisted(QString const& name);
    int GetAllTasksInfo(QVector<QTaskInfo>& out);
    // Removes the task and every project item that runs it; does not write the file.
    int DelTaskInfo(QString const& name);
    // Removes every camera of the device from every task, then writes the file.
    int DelDevTaskInfo(unsigned long deviceId);
    // Adds a camera to a window (0..15) of a task, raising the window count to the next wall
    // layout that holds it, and writes the file. -1: no such task or a window outside 0..15;
    // -2: the task already shows that device channel.
    int AddToTask(QString const& name, int window, QTaskChannelInfo& camera);

    int AddProject(QString const& name, QProjectInfo& info);
    int UpdateProject(QString const& name, QProjectInfo& info);
    int GetAProjectInfo(QString const& name, QProjectInfo& out);
    bool ProjectIsExisted(QString const& name);
    int GetAllProjectsInfo(QVector<QProjectInfo>& out);
    int DelProject(QString const& name);

private:
    QMap<QString, QTaskInfo> m_tasks;
    QMap<QString, QProjectInfo> m_projects;
    mutable QMutex m_mutex;
    QString m_filePath;
};
