// The 256-row palette: allocation, lookups and row changes.
#include "toolkit/wtkpalette.h"

#include <cstdlib>
#include <cstring>

#include "support/string.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkpalette_table.h"

// Keeps 256 colour rows in step with the display and answers lookups by row, name or nearest
// colour. wtk_palette_alloc fills g_wtk_palette through alloc_shared or alloc_private, and both
// note for each row whether it holds a cell of its own. wtk_palette_set_row relies on that note
// when it gives up a row's old cell. The lookups read the table as it stands, so before an
// allocation they return whatever pixels the rows hold.
WtkPaletteState g_wtk_palette_state;

static void set_row_colour(int row, const XColor &colour)
{
    g_wtk_palette[row].pixel = colour.pixel;
    g_wtk_palette[row].red = colour.red;
    g_wtk_palette[row].green = colour.green;
    g_wtk_palette[row].blue = colour.blue;
}

// Every row by name, read-only in the default colormap. A name the server
// does not know takes the previous allocation, black when none succeeded yet.
static void alloc_shared(Display *display)
{
    g_wtk_colormap = wtk_x_default_colormap(display);
    const char *names[WTK_PALETTE_ROWS];
    XColor screen[WTK_PALETTE_ROWS] = {};
    int ok[WTK_PALETTE_ROWS] = {};
    for (int row = 0; row < WTK_PALETTE_ROWS; row++)
        names[row] = g_wtk_palette[row].name;
    wtk_x_alloc_named_colors(display, g_wtk_colormap, names, WTK_PALETTE_ROWS, screen, ok);
    XColor last{};
    last.pixel = wtk_x_black_pixel(display);
    for (int row = 0; row < WTK_PALETTE_ROWS; row++) {
        if (ok[row])
            last = screen[row];
        // A row that fell back on another's colour must not free it. If row 5 succeeds and row 6
        // fails, row 6 shares row 5's pixel but is marked as not owning it, so changing row 6
        // later leaves row 5 intact.
        g_wtk_palette_state.row_owns_cell[row] = ok[row] != 0;
        set_row_colour(row, last);
    }
}

// A private colormap: writable cells take row n in cell n (modulo the
// cells there are); a read-only visual allocates the looked-up colours.
static void alloc_private(Display *display)
{
    int writable = 0, cells = 0;
    g_wtk_colormap = wtk_x_create_private_colormap(display, &writable, &cells);
    XColor last{};
    last.pixel = wtk_x_black_pixel(display);
    for (int row = 0; row < WTK_PALETTE_ROWS; row++) {
        XColor colour{};
        g_wtk_palette_state.row_owns_cell[row] = false;
        if (wtk_x_lookup_color(display, g_wtk_colormap, g_wtk_palette[row].name, &colour)) {
            // XStoreColor changes only the components named in the flags, so all three are set.
            colour.flags = DoRed | DoGreen | DoBlue;
            if (writable && cells > 0) {
                // With 64 cells, row 70 stores into cell 6 and replaces what row 6 put there.
                colour.pixel = static_cast<unsigned long>(row % cells);
                wtk_x_store_color(display, g_wtk_colormap, &colour);
                last = colour;
            } else if (wtk_x_alloc_color(display, g_wtk_colormap, &colour)) {
                last = colour;
                // Only cells obtained by allocation are freed one by one; those stored above
                // belong to the colormap as a whole and stay unowned.
                g_wtk_palette_state.row_owns_cell[row] = true;
            }
        }
        set_row_colour(row, last);
    }
}

Colormap *wtk_palette_alloc(Window window, int shared, Display *display)
{
    (void)window;
    if (display == nullptr)
        display = g_wtk_osd.display;
    // With no connection at all the rows and the count stay as they were, but the caller still
    // gets a usable address.
    if (display == nullptr)
        return &g_wtk_colormap;
    g_wtk_palette_state.display = display;
    if (shared)
        alloc_shared(display);
    else
        alloc_private(display);
    g_wtk_palette_state.count = WTK_PALETTE_ROWS;
    return &g_wtk_colormap;
}

unsigned long wtk_palette_row_pixel(int row)
{
    // Zero also stands for a row out of range, and it can be a real pixel too.
    return row >= 0 && row < WTK_PALETTE_ROWS ? g_wtk_palette[row].pixel : 0;
}

// The case of the name matters here, unlike in wtk_resolve_colour_names. The first matching row
// wins; -1 means null or unknown.
long wtk_palette_pixel(const char *name)
{
    if (name == nullptr)
        return -1;
    for (const WtkColour &row : g_wtk_palette)
        if (std::strcmp(row.name, name) == 0)
            return static_cast<long>(row.pixel);
    return -1;
}

int wtk_palette_nearest(int red, int green, int blue)
{
    int best = 0;
    long best_distance = -1;
    // The last row is never offered as a match.
    for (int row = 0; row < WTK_PALETTE_ROWS - 1; row++) {
        // Dividing by 256 brings 16-bit components down to the 0 to 255 of the arguments, 65535
        // becoming 255. A row of 255, 0, 0 against a request of 250, 10, 0 is at distance 25 + 100
        // = 125.
        long dr = g_wtk_palette[row].red / 256 - red;
        long dg = g_wtk_palette[row].green / 256 - green;
        long db = g_wtk_palette[row].blue / 256 - blue;
        long distance = dr * dr + dg * dg + db * db;
        // A negative best means nothing was measured yet. On a tie the lower row stays.
        if (best_distance < 0 || distance < best_distance) {
            best_distance = distance;
            best = row;
        }
    }
    return best;
}

int wtk_palette_set_row(int row, const char *name)
{
    if (row < 0 || row >= WTK_PALETTE_ROWS || name == nullptr)
        return 0;
    // The row's old cell lives on the connection the palette was allocated on, so that one comes
    // first.
    Display *display = g_wtk_palette_state.display != nullptr ? g_wtk_palette_state.display : g_wtk_osd.display;
    XColor screen{};
    // The new colour is obtained before the old cell is freed, so an unknown name returns 0 with
    // the row unchanged.
    if (!wtk_x_alloc_named_color(display, g_wtk_colormap, name, &screen))
        return 0;
    if (g_wtk_palette_state.row_owns_cell[row])
        wtk_x_free_color(display, g_wtk_colormap, g_wtk_palette[row].pixel);
    g_wtk_palette_state.row_owns_cell[row] = true;
    std::size_t length = std::strlen(name);
    // The server was asked for the full name; only the copy kept in the row is cut to fit.
    if (length > WTK_COLOUR_NAME_SIZE - 1)
        length = WTK_COLOUR_NAME_SIZE - 1;
    std::memcpy(g_wtk_palette[row].name, name, length);
    g_wtk_palette[row].name[length] = '\0';
    set_row_colour(row, screen);
    return 1;
}

void wtk_resolve_colour_names(void *ignored, WtkColour *records, int count)
{
    (void)ignored;
    for (int i = 0; records != nullptr && i < count; i++) {
        // The main foreground stands unless a row matches, so each record ends up with some pixel.
        records[i].pixel = g_wtk_palette[WTK_ROW_MAIN_FG].pixel;
        for (const WtkColour &row : g_wtk_palette) {
            if (str_compare_nocase(row.name, records[i].name) == 0) {
                records[i].pixel = row.pixel;
                break;
            }
        }
    }
}

void wtk_resolve_colours(WtkColour *records, int count)
{
    wtk_resolve_colour_names(nullptr, records, count);
}

// The caller owns the copy and releases it with free. All 256 rows are copied whatever the count
// says: it is 0 until the palette is allocated, and 0 when memory runs out.
WtkColour *wtk_copy_colour_table(int *count)
{
    auto *copy = static_cast<WtkColour *>(std::malloc(sizeof g_wtk_palette));
    if (copy != nullptr)
        std::memcpy(copy, g_wtk_palette, sizeof g_wtk_palette);
    if (count != nullptr)
        *count = copy != nullptr ? g_wtk_palette_state.count : 0;
    return copy;
}

void wtk_define_colour(const char *name, int row)
{
    if (row < 0 || row >= WTK_PALETTE_ROWS || name == nullptr)
        return;
    // The row number stands in as the pixel until an allocation looks the new name up. If the copy
    // yields null, the old pixel stays.
    if (STR_COPY(g_wtk_palette[row].name, name) != nullptr)
        g_wtk_palette[row].pixel = static_cast<unsigned long>(row);
}

void wtk_palette_reset(void)
{
    std::memcpy(g_wtk_palette, g_wtk_palette_builtin, sizeof g_wtk_palette);
    // g_wtk_colormap refers into this record, so it becomes 0 as well. Nothing is sent to the
    // display.
    g_wtk_palette_state = WtkPaletteState();
}
