// Message texts with built-in defaults, the HELP-BOX and question box as
// every dialogue uses them, and the two status lines.
#include <cstring>

#include "programs/pardex/xmenu.h"
#include "support/libkvs.h"
#include "support/msg.h"
#include "support/string.h"
#include "toolkit/wtk.h"

// Looks up message texts by key, puts them into the help or question box, and writes the status
// lines. Box texts keep their line feeds and pass through this one shared buffer, so each message
// overwrites the last; labels are joined into a single line and fall back to a default. The asking
// and waiting functions run the box modally and return once it is answered.
char g_text_buf[XM_TEXT_BUF_SIZE];
int g_current_status_line = 0;

enum { XM_MSG_LINE_SIZE = 256, XM_DEFAULT_CUT = 255 };

// Every line of the stored text followed by a line feed; lines of any
// length are taken whole. A line that does not fit ends the copy (with
// the overflow report).
static const char *whole_text(const char *key, char *buf, std::size_t capacity)
{
    if (capacity == 0)
        return buf;
    buf[0] = '\0';
    const char *text = msg_find_text(key);
    if (text == nullptr)
        return buf;
    std::size_t used = 0;
    while (*text != '\0') {
        const char *end = std::strchr(text, '\n');
        std::size_t length = end != nullptr ? static_cast<std::size_t>(end - text) : std::strlen(text);
        // Room is kept for the line feed and the terminator: with capacity 10 an 8-character line
        // fits and a 9-character one stops the copy. Lines already copied stay.
        if (used + length + 1 >= capacity) {
            kvs_report_overflow(KVS_OVERFLOW_CAT, static_cast<long>(used + length + 1), __FILE__, __LINE__);
            break;
        }
        std::memcpy(buf + used, text, length);
        used += length;
        buf[used++] = '\n';
        buf[used] = '\0';
        // A last line without a line feed still gets one in the copy; the step then lands on the
        // terminator and ends the loop.
        text += end != nullptr ? length + 1 : length;
    }
    return buf;
}

// Joins the numbered lines with nothing between them. The result is a static buffer that the next
// call overwrites, or dflt itself when no text was found.
static const char *single_line(const char *key, char *dflt, int n)
{
    static char joined[XM_LINE_TEXT_SIZE];
    joined[0] = '\0';
    for (int number = 1;; number++) {
        char line[XM_MSG_LINE_SIZE];
        int status = 0;
        int result = msg_get_line(key, number, &status, line, sizeof line, __FILE__, __LINE__);
        if (result != 0)
            break;
        if (STR_CAT(joined, line) == nullptr || status == 1)
            break;
    }
    // Any n below 1 means a cut at 255 characters, while n = 1 keeps just the first.
    int cut = n < 1 ? XM_DEFAULT_CUT : n;
    if (std::strlen(joined) > static_cast<std::size_t>(cut))
        joined[cut] = '\0';
    return joined[0] == '\0' ? dflt : joined;
}

// The role of buf depends on n: at -1 it receives the text, otherwise it is only the default and
// is not written. Callers must then use the returned pointer.
const char *xm_msg_text(const char *key, char *buf, std::size_t capacity, int n)
{
    if (n == -1)
        return whole_text(key, buf, capacity);
    return single_line(key, buf, n);
}

void xm_label_text(const char *key, const char *dflt, const char *append, char *label, std::size_t capacity)
{
    char fallback[XM_LINE_TEXT_SIZE];
    if (STR_COPY(fallback, dflt) == nullptr)
        fallback[0] = '\0';
    const char *text = xm_msg_text(key, fallback, 0);
    // Tries the stored text, then the default, then leaves the label empty, so a translation that
    // is too long gives way to the default.
    if (str_copy_sized(label, text, capacity, __FILE__, __LINE__) == nullptr &&
        str_copy_sized(label, fallback, capacity, __FILE__, __LINE__) == nullptr && capacity > 0)
        label[0] = '\0';
    if (append != nullptr)
        str_cat_sized(label, append, capacity, __FILE__, __LINE__);
}

void xm_append_msg_text(const char *key, char *buf, std::size_t capacity)
{
    // A buffer of its own lets callers append to g_text_buf without the lookup overwriting it.
    static char own[XM_TEXT_BUF_SIZE];
    xm_msg_text(key, own, -1);
    str_cat_sized(buf, own, capacity, __FILE__, __LINE__);
}

void xm_show_message(const char *key)
{
    xm_show_message_with(key, "");
}

// The lookup fills g_text_buf before extra is appended, so extra must not point into that buffer.
void xm_show_message_with(const char *key, const char *extra)
{
    xm_msg_text(key, g_text_buf, -1);
    STR_CAT(g_text_buf, extra);
    wtk_show_box({g_xm.help_box, g_text_buf, -1, -1});
}

void xm_show_message_default(const char *key, const char *dflt)
{
    xm_msg_text(key, g_text_buf, -1);
    if (g_text_buf[0] == '\0')
        STR_COPY(g_text_buf, dflt);
    wtk_show_box({g_xm.help_box, g_text_buf, -1, -1});
}

void xm_show_message_wait(const char *key)
{
    xm_show_message(key);
    int pressed = 0;
    wtk_run_modal({g_xm.help_box, 1, &pressed});
}

// Asks whatever the caller has put into g_text_buf. Only an answer of 1, the value behind Yes,
// counts as agreement; all else gives 0.
int xm_ask_text_buf(void)
{
    wtk_show_box({g_xm.question_box, g_text_buf, -1, -1});
    int pressed = 0;
    return wtk_run_modal({g_xm.question_box, 1, &pressed}) == 1 ? 1 : 0;
}

int xm_ask(const char *key)
{
    xm_msg_text(key, g_text_buf, -1);
    return xm_ask_text_buf();
}

int xm_answer_value(void *data)
{
    return data != nullptr ? *static_cast<const int *>(data) : 0;
}

int xm_hide(void *window)
{
    return wtk_hide(static_cast<int *>(window));
}

// Clears the inside of a framed status line, leaving its frame.
static void clear_status_line(int line)
{
    WtkPoint at{};
    WtkSize size{};
    wtk_get_geometry(wtk_window_of(line), &at, &size);
    int fg = 0, bg = 0, light = 0, dark = 0, border = 0;
    wtk_get_object_colours(wtk_window_of(line), &fg, &bg, &light, &dark, &border);
    WtkPoint inside{2, 2};
    // A line of 100 by 20 is filled over 97 by 17 from point 2,2; one too small for that is left
    // alone.
    WtkSize area{size.width - 3, size.height - 3};
    if (area.width > 0 && area.height > 0)
        wtk_fill_rect(wtk_window_of(line), &inside, &area, bg);
}

void xm_show_status(const char *text)
{
    if (text == nullptr)
        text = "";
    // Without a current status line only the log is written.
    if (g_current_status_line > 0) {
        clear_status_line(g_current_status_line);
        // The line centres its text: a longer one loses its middle, not its ends.
        Window window = wtk_window_of(g_current_status_line);
        char copy[XM_LINE_TEXT_SIZE];
        wtk_text_shorten(text, wtk_text_columns(window, 15), copy, sizeof copy);
        wtk_text_draw(window, {15, g_xm_line_height / 2, copy});
    }
    char line[512];
    // The log line is made from the full text, not from the shortened copy on screen.
    STR_FORMAT(line, "%s\n", text);
    kvs_log(line, KVS_LOG_FILE_ONLY);
}

// Does nothing until the editor's status line exists, and unlike xm_show_status it writes no log.
void pfe_show_status(const char *text)
{
    if (g_pfe.status_line <= 0)
        return;
    clear_status_line(g_pfe.status_line);
    char copy[XM_LINE_TEXT_SIZE];
    STR_COPY(copy, text != nullptr ? text : "");
    wtk_text_set(wtk_window_of(g_pfe.status_line), {15, g_xm_line_height / 2, copy});
}
