#pragma once

typedef struct _XDisplay Display;

// Sends the requests Xlib has buffered, like XFlush, without reading the connection afterwards (XFlush
// also reads whatever the server has sent; the caller reads events when it has reason to).
void sendBufferedRequests(Display* display);
