#pragma once

#include <QWidget>
#include <QtGlobal>

// Finds a named child of a page or dialog; a missing one ends the test program.
template <class T>
T* child(const QWidget* parent, const char* name)
{
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}
