/*
 * Answers each query about a window over a short-lived Xlib connection, opened on entry and closed
 * by the destructor on every return path.
 */
#include "XWindowTree.h"

#include <X11/Xlib.h>

namespace {
struct Connection {
    Connection() : display(XOpenDisplay(nullptr)) {}
    ~Connection()
    {
        // The display is null when no server could be reached, and XCloseDisplay must not be given
        // null.
        if (display)
            XCloseDisplay(display);
    }
    Display* display;
};
}

QList<WId> XWindowTree::children(WId window)
{
    Connection x;
    QList<WId> out;
    if (!x.display)
        return out;
    Window root = 0, parent = 0;
    Window* list = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x.display, Window(window), &root, &parent, &list, &count)) {
        for (unsigned int i = 0; i < count; ++i)
            out << WId(list[i]);
        // Xlib allocates the child list, which stays null for a window without children.
        if (list)
            XFree(list);
    }
    return out;
}

QRect XWindowTree::geometry(WId window)
{
    Connection x;
    if (!x.display)
        return QRect();
    Window root = 0;
    int left = 0, top = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(x.display, Window(window), &root, &left, &top, &width, &height, &border, &depth))
        return QRect();
    return QRect(left, top, int(width), int(height));
}
