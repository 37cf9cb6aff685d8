#pragma once

#include <QIcon>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>

// The process-wide map of the embedded device and state icons (":/device/<name>.ico"), filled on
// first use. Users read icons with instance()->value(name); an unknown name gives a null icon.
// The application frees the map with unInstance() before the QApplication goes; a later instance()
// builds it again.
class QIconManager
{
public:
    QIconManager() = delete;

    static QMap<QString, QIcon>* instance();
    static void unInstance();

    // The icon names, in the order they are put into the map.
    static QStringList IconNames();

private:
    static std::atomic<QMap<QString, QIcon>*> s_instance;
    static QMutex _mutex;
};
