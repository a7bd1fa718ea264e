// The layer over Xlib: events, the keyboard, cut buffers, the bell and
// the error handler.
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>

#include "support/libkvs.h"
#include "support/string.h"
#include "toolkit/wtkint.h"
#include "toolkit/wtkosd.h"

// Wraps Xlib's event queue, keyboard, cut buffers and bell, and decides what happens on X errors.
// An error on a lost window only sets g_wtk_osd.window_lost, and wtk_x_next_event acts on that
// flag by ending the program. The other event calls neither test the flag nor run the before_wait
// hook. Xlib has one error handler at a time, so the later of wtk_x_set_error_handlers and
// wtk_x_watch_lost_windows takes effect, the latter passing other errors on to the handler it
// replaced.
static WtkErrorMessageFn s_error_message_fn = nullptr;
static XErrorHandler s_xlib_error_handler = nullptr;

// A request on a window of ours that is gone: another client destroyed it
// (the toolkit forgets a window it destroys). Once one is lost, a window
// made in it meanwhile is gone too, known or not. The program ends at the
// next event it waits for; any other error goes to Xlib's own handler.
static int lost_window_handler(Display *display, XErrorEvent *error)
{
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) &&
        (g_wtk_osd.window_lost || wtk_is_toolkit_window_or_part(error->resourceid) != 0)) {
        // Only a flag is set, because an Xlib error handler must not make requests. From now on
        // every BadWindow or BadDrawable is swallowed, whichever window it names.
        g_wtk_osd.window_lost = 1;
        return 0;
    }
    return s_xlib_error_handler != nullptr ? s_xlib_error_handler(display, error) : 0;
}

void wtk_x_watch_lost_windows(void)
{
    XErrorHandler previous = XSetErrorHandler(lost_window_handler);
    // On a second call the previous handler is this one. Saving it would make lost_window_handler
    // call itself without end on any other error.
    if (previous != lost_window_handler)
        s_xlib_error_handler = previous;
}

// With its window destroyed by another client the program has nothing
// left to show; it ends as it does when its connection breaks.
static void end_if_window_lost(const XEvent *event)
{
    // A null event limits the test to the flag, for the call made before there is an event.
    bool main_destroyed = event != nullptr && event->type == DestroyNotify && g_wtk_osd.main_window != 0 &&
                          event->xdestroywindow.window == g_wtk_osd.main_window;
    if (!main_destroyed && !g_wtk_osd.window_lost)
        return;
    kvs_log("The program's window was destroyed by another program: program termination\n", KVS_LOG_BOTH);
    std::exit(1);
}

void wtk_x_next_event(XEvent *event)
{
    if (g_wtk_osd.before_wait != nullptr)
        g_wtk_osd.before_wait();
    if (g_wtk_osd.display == nullptr) {
        // An all-zero event has type 0, which no X event uses, so callers match nothing.
        std::memset(event, 0, sizeof *event);
        return;
    }
    // Tested before blocking, since a program without its window might wait forever for an event.
    end_if_window_lost(nullptr);
    XNextEvent(g_wtk_osd.display, event);
    // Errors are handled while XNextEvent reads from the server, so the flag may have been set
    // during the wait.
    end_if_window_lost(event);
}

void wtk_x_put_back_event(XEvent *event)
{
    if (g_wtk_osd.display != nullptr && event != nullptr)
        XPutBackEvent(g_wtk_osd.display, event);
}

int wtk_x_pending(void)
{
    return g_wtk_osd.display != nullptr ? XPending(g_wtk_osd.display) : 0;
}

int wtk_x_check_mask_event(long mask, XEvent *event)
{
    return g_wtk_osd.display != nullptr ? XCheckMaskEvent(g_wtk_osd.display, mask, event) : 0;
}

void wtk_x_mask_event(long mask, XEvent *event)
{
    if (g_wtk_osd.display != nullptr)
        XMaskEvent(g_wtk_osd.display, mask, event);
}

int wtk_x_check_window_event(Window w, long mask, XEvent *event)
{
    return g_wtk_osd.display != nullptr ? XCheckWindowEvent(g_wtk_osd.display, w, mask, event) : 0;
}

int wtk_x_check_if_event(XEvent *event, Bool (*predicate)(Display *, XEvent *, XPointer), XPointer arg)
{
    // The predicate runs inside Xlib's queue search and must not call Xlib itself.
    return g_wtk_osd.display != nullptr ? XCheckIfEvent(g_wtk_osd.display, event, predicate, arg) : 0;
}

int wtk_x_lookup_string(XEvent *event, char *buffer, int size, KeySym *keysym)
{
    // XLookupString does not terminate its text. The clearing does, as long as the text is shorter
    // than size.
    if (buffer != nullptr && size > 0)
        std::memset(buffer, 0, static_cast<size_t>(size));
    if (keysym != nullptr)
        *keysym = NoSymbol;
    if (event == nullptr || (event->type != KeyPress && event->type != KeyRelease))
        return 0;
    // An event without a display skips the translation but still yields its keycode.
    if (event->xkey.display != nullptr)
        XLookupString(&event->xkey, buffer, size, keysym, nullptr);
    return static_cast<int>(event->xkey.keycode);
}

void wtk_x_query_keymap(char keys[32])
{
    std::memset(keys, 0, 32);
    // One bit for each key: keycode 38 is byte 38 / 8 = 4, bit 38 % 8 = 6.
    if (g_wtk_osd.display != nullptr)
        XQueryKeymap(g_wtk_osd.display, keys);
}

void wtk_x_refresh_keyboard_mapping(XEvent *event)
{
    if (event != nullptr && event->type == MappingNotify)
        XRefreshKeyboardMapping(&event->xmapping);
}

XModifierKeymap *wtk_x_get_modifier_mapping(void)
{
    return g_wtk_osd.display != nullptr ? XGetModifierMapping(g_wtk_osd.display) : nullptr;
}

void wtk_x_free_modifier_mapping(XModifierKeymap *map)
{
    if (map != nullptr)
        XFreeModifiermap(map);
}

void wtk_x_store_buffer(const char *bytes, int count, int buffer)
{
    if (g_wtk_osd.display != nullptr && bytes != nullptr && count >= 0)
        XStoreBuffer(g_wtk_osd.display, bytes, count, buffer);
}

char *wtk_x_fetch_buffer(int *count, int buffer)
{
    *count = 0;
    // The bytes belong to the caller, who frees them with wtk_x_free.
    return g_wtk_osd.display != nullptr ? XFetchBuffer(g_wtk_osd.display, count, buffer) : nullptr;
}

void wtk_x_flush(void)
{
    if (g_wtk_osd.display != nullptr)
        XFlush(g_wtk_osd.display);
}

void wtk_x_sync(void)
{
    // Waits until the server has handled all earlier requests, so their errors have been reported
    // on return. False keeps queued events.
    if (g_wtk_osd.display != nullptr)
        XSync(g_wtk_osd.display, False);
}

void wtk_x_bell(int volume, int pitch, int duration)
{
    if (g_wtk_osd.display == nullptr)
        return;
    // Pitch and duration are server-wide settings, so they are saved here and put back after the
    // bell.
    XKeyboardState before{};
    XGetKeyboardControl(g_wtk_osd.display, &before);
    XKeyboardControl change{};
    unsigned long mask = 0;
    // 0 leaves the setting alone, -1 asks for the server's default, and lower values are ignored.
    if (pitch != 0 && pitch >= -1) {
        change.bell_pitch = pitch;
        mask |= KBBellPitch;
    }
    if (duration != 0 && duration >= -1) {
        change.bell_duration = duration;
        mask |= KBBellDuration;
    }
    if (mask != 0)
        XChangeKeyboardControl(g_wtk_osd.display, mask, &change);
    // X accepts -100 to 100, so 150 rings as 100.
    XBell(g_wtk_osd.display, volume < -100 ? -100 : volume > 100 ? 100 : volume);
    if (mask != 0) {
        XKeyboardControl restore{};
        restore.bell_pitch = before.bell_pitch;
        restore.bell_duration = static_cast<int>(before.bell_duration);
        // The same mask restores just what was changed.
        XChangeKeyboardControl(g_wtk_osd.display, mask, &restore);
    }
}

void wtk_x_free(void *pointer)
{
    if (pointer != nullptr)
        XFree(pointer);
}

void wtk_x_set_error_handlers(WtkErrorMessageFn message_fn)
{
    s_error_message_fn = message_fn;
    XSetErrorHandler(wtk_x_error_handler);
    // Null brings back Xlib's default handler for a broken connection, which ends the program.
    XSetIOErrorHandler(nullptr);
}

int wtk_x_error_handler(Display *display, XErrorEvent *error)
{
    char text[81] = "";
    if (display != nullptr && error != nullptr)
        XGetErrorText(display, error->error_code, text, sizeof text);
    char message[1000];
    STR_FORMAT(message, "\n     %s\n     ", text);
    // Runs inside the X error handler, so the function must not make X requests on this display.
    if (s_error_message_fn != nullptr)
        s_error_message_fn(message);
    return 0;
}
