#pragma once

#include "PictureBand.h"

#include <kelmplay.h>

#include <cstdint>
#include <memory>

struct AVFrame;

// Draws pictures into a child window of its own inside a foreign parent window, on an X connection
// of its own. Used by one thread only. The child follows the parent's size (ConfigureNotify), is
// redrawn on Expose and destroyed by close(). Drawing does not wait for the server. X errors (a parent
// that vanished) disable drawing instead of ending the process. Without a display, open() fails and
// nothing is drawn.
class X11Output
{
public:
    X11Output();
    ~X11Output();
    X11Output(const X11Output&) = delete;
    X11Output& operator=(const X11Output&) = delete;

    bool open(PLAY_HWND parent);
    void close();
    bool isOpen() const;
    int connectionFd() const; // -1 when closed

    // Handles pending X events; returns true when the picture must be drawn again.
    bool processEvents();
    bool eventsQueued() const; // events already read from the connection, waiting to be handled
    // Scales the picture to the window and sends it to the server without waiting; keeps it for redraws.
    void show(const AVFrame* picture, bool smoothScaling);
    void redraw(const AVFrame* picture, bool smoothScaling);
    // The final rows of a picture being decoded: converted into the image at once, while they are still in
    // the cache, when show() would convert it in one pass into an image of the window's size that the server
    // is done with; show() of that picture then only sends the image. Never waits.
    void band(const PictureBand& band, bool smoothScaling);
    int picturesShownAsDecoded() const; // shown without converting them again
    // A picture sent is still being drawn (its completion event has not been handled yet).
    bool drawPending() const;
    void finishDrawing(); // waits for the server to have drawn everything sent

private:
    struct State;
    std::unique_ptr<State> d;
};
