// The layer over Xlib: many named colours allocated in one round trip.
//
// XAllocNamedColor waits for each reply. Here every AllocNamedColor request
// is sent at once and the replies are taken by an asynchronous handler
// while one XSync waits, so the server sees the same requests in the same
// order. Names that Xlib itself might resolve (its colour database, or a
// "#" or "prefix:" colour specification) still go through XAllocNamedColor.
#include <X11/Xlibint.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "toolkit/wtkosd.h"

namespace {

struct ColourReplies {
    unsigned long first = 0;  // sequence numbers of the first and last request
    unsigned long last = 0;
    const int *sent = nullptr;  // the rows sent, in order
    XColor *screen = nullptr;
    int *ok = nullptr;
};

Bool take_colour_reply(Display *display, xReply *reply, char *buffer, int length, XPointer data)
{
    auto *replies = reinterpret_cast<ColourReplies *>(data);
    unsigned long sequence = display->last_request_read;
    if (sequence < replies->first || sequence > replies->last)
        return False;
    int row = replies->sent[sequence - replies->first];
    if (reply->generic.type == X_Error) {
        // An unknown name fails quietly, as in XAllocNamedColor; any other
        // error goes to the error handler.
        replies->ok[row] = 0;
        return reply->error.errorCode == BadName ? True : False;
    }
    xAllocNamedColorReply colour;
    auto *answer = reinterpret_cast<xAllocNamedColorReply *>(
        _XGetAsyncReply(display, reinterpret_cast<char *>(&colour), reply, buffer, length,
                        (SIZEOF(xAllocNamedColorReply) - SIZEOF(xReply)) >> 2, True));
    XColor &out = replies->screen[row];
    out.pixel = answer->pixel;
    out.red = answer->screenRed;
    out.green = answer->screenGreen;
    out.blue = answer->screenBlue;
    out.flags = DoRed | DoGreen | DoBlue;
    replies->ok[row] = 1;
    return True;
}

// Xlib resolves a name itself when a client colour database may hold it
// or when it is a colour specification rather than a name.
bool xlib_may_resolve(const char *name)
{
    static const int database = std::getenv("XCMSDB") != nullptr || access("/usr/share/X11/Xcms.txt", F_OK) == 0 ||
                                access("/usr/lib/X11/Xcms.txt", F_OK) == 0;
    return database != 0 || std::strchr(name, '#') != nullptr || std::strchr(name, ':') != nullptr;
}

void send_alloc_named_color(Display *dpy, Colormap colormap, const char *name)
{
    xAllocNamedColorReq *req;
    GetReq(AllocNamedColor, req);
    req->cmap = static_cast<CARD32>(colormap);
    auto length = static_cast<CARD16>(std::strlen(name));
    req->nbytes = length;
    req->length = static_cast<CARD16>(req->length + ((length + 3) >> 2));
    // Into the request buffer, padded as Xlib's Data() does, so that the
    // requests leave together.
    std::size_t padded = (static_cast<std::size_t>(length) + 3) & ~static_cast<std::size_t>(3);
    if (padded <= static_cast<std::size_t>(dpy->bufmax - dpy->bufptr)) {
        std::memcpy(dpy->bufptr, name, length);
        dpy->bufptr += padded;
    } else {
        _XSend(dpy, name, length);
    }
}

}  // namespace

void wtk_x_alloc_named_colors(Display *display, Colormap colormap, const char *const *names, int count,
                              XColor *screen, int *ok)
{
    if (display == nullptr || count <= 0)
        return;
    int *sent = static_cast<int *>(std::malloc(sizeof(int) * static_cast<std::size_t>(count)));
    int sent_count = 0;
    ColourReplies replies;
    replies.sent = sent;
    replies.screen = screen;
    replies.ok = ok;
    _XAsyncHandler handler;
    LockDisplay(display);
    handler.next = display->async_handlers;
    handler.handler = take_colour_reply;
    handler.data = reinterpret_cast<XPointer>(&replies);
    display->async_handlers = &handler;
    for (int row = 0; row < count; row++) {
        ok[row] = -1;
        if (sent == nullptr || names[row] == nullptr || xlib_may_resolve(names[row]))
            continue;
        ok[row] = 0;
        send_alloc_named_color(display, colormap, names[row]);
        if (sent_count == 0)
            replies.first = display->request;
        sent[sent_count++] = row;
    }
    replies.last = sent_count > 0 ? display->request : 0;
    UnlockDisplay(display);
    if (sent_count > 0)
        XSync(display, False);
    LockDisplay(display);
    DeqAsyncHandler(display, &handler);
    UnlockDisplay(display);
    // The rows left (marked -1) one by one.
    for (int row = 0; row < count; row++)
        if (ok[row] < 0)
            ok[row] = names[row] != nullptr && wtk_x_alloc_named_color(display, colormap, names[row], &screen[row]);
    std::free(sent);
}
