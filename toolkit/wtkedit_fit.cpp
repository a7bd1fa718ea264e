// Texts fitted into an object's width: how many characters of its font
// fit, and a text shortened from its middle to a number of characters.
#include <cstring>

#include "toolkit/wtkfont.h"
#include "toolkit/wtkint.h"

namespace {

const char k_gap_mark[] = "...";
const std::size_t k_gap_length = sizeof k_gap_mark - 1;

}  // namespace

int wtk_text_columns(Window window, int margin)
{
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return 0;
    const WtkObject &o = g_wtk_objects[index];
    int char_width = g_wtk_font.char_width;
    if (o.font < g_wtk_font.count)
        char_width = g_wtk_font.fonts[o.font].char_width;
    int room = o.width - 2 * margin;
    return char_width > 0 && room > 0 ? room / char_width : 0;
}

int wtk_text_shorten(const char *text, int columns, char *out, std::size_t capacity)
{
    if (out == nullptr || capacity == 0)
        return -1;
    if (text == nullptr)
        text = "";
    std::size_t length = std::strlen(text);
    std::size_t room = columns > 0 ? static_cast<std::size_t>(columns) : 0;
    if (room > capacity - 1)
        room = capacity - 1;
    if (length <= room) {
        std::memcpy(out, text, length + 1);
        return static_cast<int>(length);
    }
    // Too narrow for a start, the mark and an end: the start alone.
    if (room < k_gap_length + 2) {
        std::memcpy(out, text, room);
        out[room] = '\0';
        return static_cast<int>(room);
    }
    std::size_t kept = room - k_gap_length;
    std::size_t head = (kept + 1) / 2;
    std::size_t tail = kept - head;
    std::memcpy(out, text, head);
    std::memcpy(out + head, k_gap_mark, k_gap_length);
    std::memcpy(out + head + k_gap_length, text + length - tail, tail);
    out[room] = '\0';
    return static_cast<int>(room);
}
