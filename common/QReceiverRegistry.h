#pragma once

class QObject;
class QEvent;

// The objects that may be posted to from any thread. An object joins with Add() (a window does so in
// its constructor) and leaves with Remove() or, at the latest, when it is destroyed. Post() compares
// the address only and never touches an object that is not registered, so a stale pointer to a window
// that is gone is refused safely.
class QReceiverRegistry
{
public:
    QReceiverRegistry() = delete;

    static void Add(QObject* receiver);
    static void Remove(const QObject* receiver);
    static bool Contains(const QObject* receiver);

    // Posts the event to a registered receiver and returns true; otherwise deletes it and returns false.
    static bool Post(QObject* receiver, QEvent* event);
};
