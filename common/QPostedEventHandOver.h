#pragma once

class QEvent;

// Makes the hand-over of a posted event visible to the thread checker. Qt's event queue hands an
// event from the posting thread to the receiving one under a lock inside Qt that the checker
// cannot see, so it would report the receiver's first look at the event against the poster's
// construction of it. Release() marks the event before it is posted; an application-wide event
// filter acquires each event before anything on the application's thread reads it. Without the
// thread checker both are empty.
class QPostedEventHandOver
{
public:
    QPostedEventHandOver() = delete;

    // Installs the filter once; only from the application's thread (elsewhere it does nothing).
    static void InstallOnApplication();
    static void Release(QEvent* event);
};
