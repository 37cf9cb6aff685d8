/*
 * Builds one map of icons on first use and hands out the same pointer until unInstance() deletes
 * it. An atomic read serves callers without a lock once the map exists; the mutex keeps two
 * threads from building or deleting it together. Pointers taken from instance() must not be used
 * after unInstance().
 */
#include "QIconManager.h"

#include <QMutexLocker>

std::atomic<QMap<QString, QIcon>*> QIconManager::s_instance{nullptr};
QMutex QIconManager::_mutex;

QStringList QIconManager::IconNames()
{
    return {QStringLiteral("DVR"),
            QStringLiteral("IPC"),
            QStringLiteral("IPSD"),
            QStringLiteral("NVR"),
            QStringLiteral("NVS"),
            QStringLiteral("SVR"),
            QStringLiteral("SVR_BS"),
            QStringLiteral("DevLogoff"),
            QStringLiteral("DevLogin"),
            QStringLiteral("CameraOpened"),
            QStringLiteral("CameraClosed"),
            QStringLiteral("AlarmOutputOpened"),
            QStringLiteral("AlarmOutputClosed"),
            QStringLiteral("Alarm"),
            QStringLiteral("AlarmCfg"),
            QStringLiteral("CameraCfgDisable"),
            QStringLiteral("CameraCfgEnable"),
            QStringLiteral("DVRConnected")};
}

QMap<QString, QIcon>* QIconManager::instance()
{
    QMap<QString, QIcon>* icons = s_instance.load(std::memory_order_acquire);
    if (icons)
        return icons;
    QMutexLocker lock(&_mutex);
    // Read again under the lock, since another thread may have built the map while this one
    // waited.
    icons = s_instance.load(std::memory_order_relaxed);
    if (!icons) {
        icons = new QMap<QString, QIcon>;
        for (const QString& name : IconNames())
            icons->insert(name, QIcon(QStringLiteral(":/device/") + name + QStringLiteral(".ico")));
        // Stored after the filling loop, so a thread on the unlocked path finds a complete map.
        s_instance.store(icons, std::memory_order_release);
    }
    return icons;
}

void QIconManager::unInstance()
{
    if (!s_instance.load(std::memory_order_acquire))
        return;
    QMutexLocker lock(&_mutex);
    delete s_instance.exchange(nullptr, std::memory_order_acq_rel);
}
