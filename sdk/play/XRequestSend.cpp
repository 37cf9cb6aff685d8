#include "XRequestSend.h"

// Xlib's interface for extensions; kept to this file for its macros.
#include <X11/Xlibint.h>

void sendBufferedRequests(Display* display)
{
    LockDisplay(display);
    _XSend(display, nullptr, 0);
    UnlockDisplay(display);
}
