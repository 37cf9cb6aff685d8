/*
 * Pairs a release on the event's address in the posting thread with an acquire on the same address
 * in the application's thread; builds without the thread sanitizer get empty functions.
 */
#include "QPostedEventHandOver.h"

#if defined(__SANITIZE_THREAD__)
#define ZORV_THREAD_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZORV_THREAD_CHECKER 1
#endif
#endif

#ifdef ZORV_THREAD_CHECKER

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QThread>

extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);

namespace {

class AcquireFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        __tsan_acquire(event);
        // False lets the event travel on to its receiver.
        return false;
    }
};

} // namespace

void QPostedEventHandOver::InstallOnApplication()
{
    // Turns null when the application deletes the filter, its child, so a later application object
    // gets a new one.
    static QPointer<QObject> installed;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || installed || QThread::currentThread() != app->thread())
        return;
    installed = new AcquireFilter(app);
    app->installEventFilter(installed);
}

void QPostedEventHandOver::Release(QEvent* event)
{
    __tsan_release(event);
}

#else

void QPostedEventHandOver::InstallOnApplication() {}

void QPostedEventHandOver::Release(QEvent*) {}

#endif
