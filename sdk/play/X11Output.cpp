#include "X11Output.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

extern "C" {
#include <libavutil/frame.h>
}

#include "PictureScaler.h"
#include "XRequestSend.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// The error handler is process-wide: errors on a connection of ours are recorded for the thread that
// owns it; others go on to the handler that was installed before.
thread_local Display* t_display = nullptr;
thread_local int t_lastError = 0;
XErrorHandler g_previousHandler = nullptr;
std::once_flag g_handlerOnce;

int onXError(Display* display, XErrorEvent* event)
{
    if (display == t_display && display) {
        t_lastError = event->error_code ? event->error_code : 1;
        return 0;
    }
    return g_previousHandler ? g_previousHandler(display, event) : 0;
}

void installErrorHandler()
{
    std::call_once(g_handlerOnce, [] { g_previousHandler = XSetErrorHandler(onXError); });
}

} // namespace

struct X11Output::State
{
    Display* display = nullptr;
    Window parent = 0;
    Window child = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    int width = 0;
    int height = 0;
    bool parentGone = false;
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;

    bool useShm = false;
    XShmSegmentInfo shm{};
    // Only the picture's columns of the image are sent (drawnX, drawnWidth). The columns beside them are
    // the child's black background, which the server paints where the child is exposed or resized (its
    // bit gravity is Forget), so they are not sent with every picture.
    XImage* image = nullptr;
    int drawnX = 0;
    int drawnWidth = 0;
    int imageWidth = 0;
    int imageHeight = 0;
    bool imageValid = false;

    int completionEvent = -1; // event type of XShm's completion events
    int putsInFlight = 0;      // XShm puts the server may still be reading the image for

    PictureScaler scaler;
    // The image holds output rows [0, bandRows) of the band's picture, converted as it was decoded.
    PictureBand band;
    int bandRows = 0;
    bool bandRefused = false; // the rest of this picture's bands are not taken
    int shownAsDecoded = 0;

    void forgetBand()
    {
        band = PictureBand();
        bandRows = 0;
    }

    // No put in flight after the completions the server has sent so far are taken; never waits.
    bool imageFree()
    {
        XEvent event;
        while (putsInFlight > 0 && completionEvent >= 0 && XCheckTypedEvent(display, completionEvent, &event))
            --putsInFlight;
        return putsInFlight == 0;
    }

    // Whether the image holds the whole picture as show() would convert it now.
    bool holdsWhole(const AVFrame* picture, bool smooth) const
    {
        return band.complete() && band.of(picture->data, picture->linesize) && band.width == picture->width &&
               band.height == picture->height && band.format == picture->format && !smooth && image &&
               imageWidth == width && imageHeight == height && bandRows == scaler.placement().height;
    }

    State() { scaler.setBordersShown(false); } // only the picture's columns are sent

    // The image now holds the picture as the scaler placed it: sends its columns.
    void putPlaced()
    {
        drawnX = scaler.placement().x;
        drawnWidth = scaler.placement().width;
        imageValid = true;
        put();
    }

    bool failed()
    {
        XSync(display, False);
        const bool bad = t_lastError != 0;
        t_lastError = 0;
        return bad;
    }

    // Waits until the server has handled every request sent, so the image may be written again.
    // Completion events of those puts are already queued then; they are taken out here.
    void settle()
    {
        if (failed())
            parentGone = true;
        XEvent event;
        while (completionEvent >= 0 && XCheckTypedEvent(display, completionEvent, &event)) {
        }
        putsInFlight = 0;
    }

    void destroyImage()
    {
        if (!image)
            return;
        if (useShm) {
            XShmDetach(display, &shm);
            settle();
            shmdt(shm.shmaddr);
            image->data = nullptr;
        }
        XDestroyImage(image);
        image = nullptr;
        imageWidth = imageHeight = 0;
        imageValid = false;
    }

    bool createImage(int w, int h)
    {
        destroyImage();
        // Rows with room to spare: libswscale leaves the last pixels of a row unwritten when the stride is
        // exactly the width and the width is not a multiple of 8.
        const unsigned rowPixels = unsigned(w + 15) & ~15u;
        if (useShm) {
            image = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &shm, rowPixels, unsigned(h));
            if (image) {
                shm.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(h), IPC_CREAT | 0600);
                shm.shmaddr = shm.shmid >= 0 ? static_cast<char*>(shmat(shm.shmid, nullptr, 0)) : reinterpret_cast<char*>(-1);
                if (shm.shmaddr != reinterpret_cast<char*>(-1)) {
                    image->data = shm.shmaddr;
                    shm.readOnly = False;
                    const Bool attached = XShmAttach(display, &shm);
                    const bool bad = failed();
                    shmctl(shm.shmid, IPC_RMID, nullptr); // freed once both sides detach
                    if (attached && !bad) {
                        imageWidth = w;
                        imageHeight = h;
                        return true;
                    }
                    shmdt(shm.shmaddr);
                } else if (shm.shmid >= 0) {
                    shmctl(shm.shmid, IPC_RMID, nullptr);
                }
                image->data = nullptr;
                XDestroyImage(image);
                image = nullptr;
            }
            useShm = false; // fall back to plain images from now on
        }
        image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, nullptr, rowPixels, unsigned(h), 32, 0);
        if (!image)
            return false;
        image->data = static_cast<char*>(std::calloc(size_t(image->bytes_per_line), size_t(h)));
        if (!image->data) {
            XDestroyImage(image);
            image = nullptr;
            return false;
        }
        imageWidth = w;
        imageHeight = h;
        return true;
    }

    AVPixelFormat formatFor(XImage* probe) const
    {
        if (probe->bits_per_pixel == 32 && probe->red_mask == 0xff0000 && probe->green_mask == 0xff00 &&
            probe->blue_mask == 0xff)
            return probe->byte_order == LSBFirst ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_0RGB;
        if (probe->bits_per_pixel == 16 && probe->red_mask == 0xf800 && probe->green_mask == 0x7e0 &&
            probe->blue_mask == 0x1f)
            return probe->byte_order == LSBFirst ? AV_PIX_FMT_RGB565LE : AV_PIX_FMT_RGB565BE;
        return AV_PIX_FMT_NONE;
    }

    // Sends the image without waiting for the server and without reading what it sent: an XShm put
    // reports its end with a completion event, errors (a vanished window) reach the error handler when
    // events are next read.
    void put()
    {
        if (!image || !imageValid || child == 0 || parentGone)
            return;
        if (useShm) {
            XShmPutImage(display, child, gc, image, drawnX, 0, drawnX, 0, unsigned(drawnWidth),
                         unsigned(imageHeight), True);
            ++putsInFlight;
        } else {
            XPutImage(display, child, gc, image, drawnX, 0, drawnX, 0, unsigned(drawnWidth), unsigned(imageHeight));
        }
        sendBufferedRequests(display);
    }
};

X11Output::X11Output() : d(new State) {}

X11Output::~X11Output()
{
    close();
}

bool X11Output::isOpen() const
{
    return d->display != nullptr && d->child != 0 && !d->parentGone;
}

int X11Output::connectionFd() const
{
    return d->display ? ConnectionNumber(d->display) : -1;
}

bool X11Output::open(PLAY_HWND parent)
{
    close();
    if (parent == 0)
        return false;
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return false;
    installErrorHandler();
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    d->display = display;
    t_display = display;
    t_lastError = 0;
    d->parent = Window(parent);

    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display, d->parent, &attrs) || d->failed()) {
        close();
        return false;
    }
    d->visual = attrs.visual;
    d->depth = attrs.depth;
    d->width = attrs.width > 0 ? attrs.width : 1;
    d->height = attrs.height > 0 ? attrs.height : 1;

    XImage* probe = XCreateImage(display, d->visual, unsigned(d->depth), ZPixmap, 0, nullptr, 1, 1, 32, 0);
    d->pixelFormat = probe ? d->formatFor(probe) : AV_PIX_FMT_NONE;
    if (probe)
        XDestroyImage(probe);
    if (d->pixelFormat == AV_PIX_FMT_NONE) {
        close();
        return false;
    }

    XSelectInput(display, d->parent, StructureNotifyMask);
    XSetWindowAttributes set;
    set.background_pixel = BlackPixel(display, DefaultScreen(display));
    set.border_pixel = 0;
    set.colormap = attrs.colormap;
    set.event_mask = ExposureMask | StructureNotifyMask;
    unsigned long mask = CWBackPixel | CWBorderPixel | CWEventMask;
    if (attrs.colormap != None)
        mask |= CWColormap;
    d->child = XCreateWindow(display, d->parent, 0, 0, unsigned(d->width), unsigned(d->height), 0, d->depth,
                             InputOutput, d->visual, mask, &set);
    if (d->child)
        XMapWindow(display, d->child);
    if (!d->child || d->failed()) {
        d->child = 0;
        close();
        return false;
    }
    d->gc = XCreateGC(display, d->child, 0, nullptr);
    int major = 0, minor = 0;
    Bool pixmaps = False;
    d->useShm = XShmQueryExtension(display) && XShmQueryVersion(display, &major, &minor, &pixmaps);
    d->completionEvent = d->useShm ? XShmGetEventBase(display) + ShmCompletion : -1;
    return true;
}

void X11Output::close()
{
    if (!d->display)
        return;
    t_display = d->display;
    d->destroyImage();
    if (d->gc)
        XFreeGC(d->display, d->gc);
    d->gc = nullptr;
    if (d->child && !d->parentGone)
        XDestroyWindow(d->display, d->child);
    if (!d->parentGone && d->parent)
        XSelectInput(d->display, d->parent, NoEventMask);
    XSync(d->display, False);
    t_lastError = 0;
    XCloseDisplay(d->display);
    const bool shm = d->useShm;
    d = std::make_unique<State>();
    d->useShm = shm;
    t_display = nullptr;
}

bool X11Output::eventsQueued() const
{
    return d->display && XEventsQueued(d->display, QueuedAlready) > 0;
}

bool X11Output::processEvents()
{
    if (!d->display)
        return false;
    bool redraw = false;
    // One read of the connection; events that come meanwhile wait for the next call.
    for (int queued = XPending(d->display); queued > 0; queued = XEventsQueued(d->display, QueuedAlready)) {
        XEvent event;
        XNextEvent(d->display, &event);
        switch (event.type) {
        case ConfigureNotify:
            if (event.xconfigure.window == d->parent && !d->parentGone) {
                const int w = event.xconfigure.width > 0 ? event.xconfigure.width : 1;
                const int h = event.xconfigure.height > 0 ? event.xconfigure.height : 1;
                if (w != d->width || h != d->height) {
                    d->width = w;
                    d->height = h;
                    XResizeWindow(d->display, d->child, unsigned(w), unsigned(h));
                    d->imageValid = false;
                    redraw = true;
                }
            }
            break;
        case Expose:
            if (event.xexpose.window == d->child && event.xexpose.count == 0)
                redraw = true;
            break;
        case DestroyNotify:
            if (event.xdestroywindow.window == d->parent || event.xdestroywindow.window == d->child) {
                d->parentGone = true;
                d->child = 0;
            }
            break;
        default:
            if (event.type == d->completionEvent && d->putsInFlight > 0)
                --d->putsInFlight;
            break;
        }
    }
    if (t_lastError) {
        t_lastError = 0;
        d->parentGone = true;
    }
    if (d->parentGone)
        d->putsInFlight = 0; // a failed put completes never
    return redraw && isOpen();
}

bool X11Output::drawPending() const
{
    return d->putsInFlight > 0;
}

void X11Output::finishDrawing()
{
    if (d->display && d->putsInFlight > 0)
        d->settle();
}

void X11Output::show(const AVFrame* picture, bool smoothScaling)
{
    if (!isOpen() || !picture)
        return;
    const bool converted = d->holdsWhole(picture, smoothScaling);
    d->forgetBand();
    if (converted) {
        ++d->shownAsDecoded;
        d->putPlaced();
        return;
    }
    const int w = d->width, h = d->height;
    if ((!d->image || d->imageWidth != w || d->imageHeight != h) && !d->createImage(w, h))
        return;
    finishDrawing(); // the server may still be reading the image
    if (!isOpen())
        return;
    if (!d->scaler.scale(picture, d->pixelFormat, w, h, smoothScaling, reinterpret_cast<uint8_t*>(d->image->data),
                         d->image->bytes_per_line))
        return;
    d->putPlaced();
}

void X11Output::redraw(const AVFrame* picture, bool smoothScaling)
{
    if (!isOpen())
        return;
    d->forgetBand();
    if (d->imageValid && d->imageWidth == d->width && d->imageHeight == d->height)
        d->put();
    else if (picture)
        show(picture, smoothScaling);
}

int X11Output::picturesShownAsDecoded() const
{
    return d->shownAsDecoded;
}

void X11Output::band(const PictureBand& band, bool smoothScaling)
{
    if (band.rows == 0) {
        d->forgetBand();
        d->bandRefused = false;
        return;
    }
    if (d->bandRefused || !isOpen())
        return;
    if (d->band.rows > 0 && !d->band.of(band.planes, band.strides))
        d->forgetBand(); // another picture
    const bool starting = d->band.rows == 0;
    if (starting && (smoothScaling || !d->image || d->imageWidth != d->width || d->imageHeight != d->height ||
                     !d->imageFree())) {
        d->bandRefused = true;
        return;
    }
    const int rows = d->scaler.scaleRows(band, d->pixelFormat, d->imageWidth, d->imageHeight,
                                         reinterpret_cast<uint8_t*>(d->image->data), d->image->bytes_per_line,
                                         d->bandRows);
    if (rows < 0) {
        d->forgetBand();
        d->bandRefused = true;
        return;
    }
    if (rows > d->bandRows)
        d->imageValid = false; // no longer the picture shown last
    d->band = band;
    d->bandRows = rows;
}
