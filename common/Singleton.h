#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <atomic>

// The one shared instance of T, created on first use. instance() may be called from any thread;
// creation is serialised by a mutex and the pointer is tested again under it, so T is built once.
// unInstance() deletes the instance; a later instance() builds a new one.
template <class T>
class Singleton
{
public:
    Singleton() = delete;

    static T* instance()
    {
        T* p = s_instance.load(std::memory_order_acquire);
        if (p)
            return p;
        QMutexLocker lock(&_mutex);
        p = s_instance.load(std::memory_order_relaxed);
        if (!p) {
            p = new T();
            s_instance.store(p, std::memory_order_release);
        }
        return p;
    }

    static void unInstance()
    {
        if (!s_instance.load(std::memory_order_acquire))
            return;
        QMutexLocker lock(&_mutex);
        T* p = s_instance.load(std::memory_order_relaxed);
        if (p) {
            s_instance.store(nullptr, std::memory_order_release);
            delete p;
        }
    }

private:
    static inline std::atomic<T*> s_instance{nullptr};
    static inline QMutex _mutex;
};
