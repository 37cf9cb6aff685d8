#include "QReceiverRegistry.h"

#include "QPostedEventHandOver.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QSet>

namespace {

struct Registry
{
    QMutex mutex;
    QSet<const QObject*> receivers;
};

Registry& registry()
{
    static Registry r;
    return r;
}

} // namespace

void QReceiverRegistry::Add(QObject* receiver)
{
    if (!receiver)
        return;
    QPostedEventHandOver::InstallOnApplication();
    Registry& r = registry();
    {
        QMutexLocker lock(&r.mutex);
        if (r.receivers.contains(receiver))
            return;
        r.receivers.insert(receiver);
    }
    // Runs in the destroying thread, before the object's posted events are discarded, and waits for
    // a post in progress; after it returns nothing more is posted to the object.
    QObject::connect(receiver, &QObject::destroyed, [receiver] { Remove(receiver); });
}

void QReceiverRegistry::Remove(const QObject* receiver)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.receivers.remove(receiver);
}

bool QReceiverRegistry::Contains(const QObject* receiver)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.receivers.contains(receiver);
}

bool QReceiverRegistry::Post(QObject* receiver, QEvent* event)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    if (!receiver || !r.receivers.contains(receiver)) {
        delete event;
        return false;
    }
    QPostedEventHandOver::Release(event);
    QCoreApplication::postEvent(receiver, event);
    return true;
}
