#pragma once

#include "HeldLockChecker.h"
#include "QMainWindowServices.h"

#include <QList>
#include <QMutex>
#include <QString>

// Stands in for the main window: records the notices and pane titles the logic hands it.
class RecordingMainWindow final : public QMainWindowServices
{
public:
    struct Notice
    {
        QString title;
        QString text;
        int type;
        uint32_t rise;
        uint32_t stay;
        uint32_t hide;
    };

    RecordingMainWindow() { Install(this); }
    ~RecordingMainWindow() { Install(nullptr); }

    void ShowNotice(const QString& title, const QString& text, int type, uint32_t rise, uint32_t stay,
                    uint32_t hide) override
    {
        HeldLockChecker::Check("ShowNotice");
        QMutexLocker locker(&m_mutex);
        m_notices.append(Notice{title, text, type, rise, stay, hide});
    }

    void SetAlarmLinkVideoWndTitle(int pane, const QString& title) override
    {
        HeldLockChecker::Check("SetAlarmLinkVideoWndTitle");
        QMutexLocker locker(&m_mutex);
        m_titles.append(qMakePair(pane, title));
    }

    QList<Notice> notices()
    {
        QMutexLocker locker(&m_mutex);
        // A deep copy: a shared one would let the next append, on another thread, race with its release.
        return QList<Notice>(m_notices.cbegin(), m_notices.cend());
    }

private:
    QMutex m_mutex;
    QList<Notice> m_notices;
    QList<QPair<int, QString>> m_titles;
};
