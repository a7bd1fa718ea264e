// Text fields and text output: splitting and joining lines, the line
// length limit, field creation and settings, key bindings, and texts set
// into objects under Xvfb.
#include "tests/toolkit/wtk_screen.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Tests the text side of the toolkit at two levels. The plain TEST cases call the line and
// shortening functions directly, while the WtkText cases create fields, buttons and containers in
// a work area and read the results back from g_wtk_objects. split and join wrap the C calls, copy
// what these allocate into std::string values and release it, so the cases compare by value. The
// joining mode is shared state in g_wtk_edit, so whoever changes it puts WTK_EDIT_SINGLE back.
// Cases that depend on drawing or on events start the main loop after creating their objects and
// then pump.
std::vector<std::string> split(const char *text, int *longest_out = nullptr)
{
    int count = -1, longest = -1;
    char **lines = wtk_edit_split_lines(text, &count, &longest);
    std::vector<std::string> result;
    // An empty text gives a null array together with a count of 1, so the pointer has to be tested
    // as well as the count.
    for (int i = 0; lines != nullptr && i < count; i++)
        result.push_back(lines[i] != nullptr ? lines[i] : "(null)");
    // The array is released with the count that came with it, after every line has been copied.
    wtk_edit_free_lines(lines, count);
    if (longest_out != nullptr)
        *longest_out = longest;
    return result;
}

// Joins under the given mode. The mode is no parameter of wtk_edit_join_lines but a global it
// reads, so it is set just before the call and put back right after. A null result becomes
// "(null)", which keeps it apart from an empty text.
std::string join(std::vector<const char *> lines, int mode)
{
    g_wtk_edit.current_mode = mode;
    char *text = wtk_edit_join_lines(const_cast<char *const *>(lines.data()), static_cast<int>(lines.size()));
    g_wtk_edit.current_mode = WTK_EDIT_SINGLE;
    std::string result = text != nullptr ? text : "(null)";
    std::free(text);
    return result;
}

// longest is the length in characters of the longest line, without its line feed: "a\nbcd\n" gives
// 3.
struct SplitCase {
    const char *text;
    std::vector<std::string> lines;
    int longest;
};

// A line feed ends a line rather than separating two. "x\n\n\n" therefore has three lines, "x" and
// two empty ones, and "a\n\nb" also has three, because the text after its last line feed counts as
// a line.
TEST(WtkLines, SplitCutsAtLineFeedsAndAFinalOneAddsNoLine)
{
    const SplitCase cases[] = {
        {"a\n\nb", {"a", "", "b"}, 1},
        {"word\n", {"word"}, 4},
        {"\n", {""}, 0},
        {"\n\n", {"", ""}, 0},
        {"a\nbcd\n", {"a", "bcd"}, 3},
        {"one line", {"one line"}, 8},
        {"x\n\n\n", {"x", "", ""}, 1},
    };
    for (const SplitCase &c : cases) {
        int longest = -1;
        EXPECT_EQ(split(c.text, &longest), c.lines) << c.text;
        EXPECT_EQ(longest, c.longest) << c.text;
    }
}

// The count is 1 although there is no array, so a caller can't take the count as leave to read
// lines[0].
TEST(WtkLines, NullAndEmptyTextsGiveNoArrayAndACountOfOne)
{
    // The cast gives both list elements the same type; a bare nullptr beside "" would leave the
    // loop's list type undeducible.
    for (const char *text : {static_cast<const char *>(nullptr), ""}) {
        int count = -1, longest = -1;
        EXPECT_EQ(wtk_edit_split_lines(text, &count, &longest), nullptr);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(longest, 0);
    }
}

// What exceeds 2047 characters is dropped and does not run on into a further line: 5000 characters
// still give one line of 2047. A line of exactly 2047 is whole and goes unreported.
TEST(WtkLines, LineLongerThan2047IsCutWithTheOverflowReport)
{
    struct Case {
        size_t length;
        size_t kept;
        bool reported;
    };
    for (Case c : {Case{2047, 2047, false}, Case{2048, 2047, true}, Case{5000, 2047, true}}) {
        std::string text(c.length, 'x');
        // The second line shows that splitting picks up again after the line feed and not at the
        // point of the cut.
        text += "\nend";
        testing::internal::CaptureStdout();
        int longest = 0;
        std::vector<std::string> lines = split(text.c_str(), &longest);
        // The capture ends before the first ASSERT, which could otherwise leave the test with
        // stdout still redirected.
        std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(lines.size(), 2u) << c.length;
        EXPECT_EQ(lines[0], std::string(c.kept, 'x')) << c.length;
        EXPECT_EQ(lines[1], "end");
        EXPECT_EQ(longest, static_cast<int>(c.kept));
        // The phrase must match the printed report letter for letter, spelling included.
        EXPECT_EQ(out.find("WARNING! Following internal error occured") != std::string::npos, c.reported)
            << c.length << ": " << out;
    }
}

// Modes zero and two return the first line alone, without a line feed, and drop the rest: "a", "b"
// gives "a". Mode one puts a line feed after each line and treats a null line as an empty one. No
// lines at all give an empty text in each mode, not a null one.
TEST(WtkLines, JoinKeepsLineZeroInModesZeroAndTwoAndEndsEveryLineInModeOne)
{
    struct Case {
        std::vector<const char *> lines;
        const char *single;
        const char *multi;
    };
    const Case cases[] = {
        {{"a", "b"}, "a", "a\nb\n"},
        {{"a", nullptr, "c"}, "a", "a\n\nc\n"},
        {{nullptr}, "", "\n"},
        {{""}, "", "\n"},
        {{}, "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(join(c.lines, WTK_EDIT_SINGLE), c.single);
        EXPECT_EQ(join(c.lines, WTK_EDIT_PREFIXED), c.single);
        EXPECT_EQ(join(c.lines, WTK_EDIT_MULTI), c.multi);
    }
}

// The round trip is not an identity: "a\n\nb" comes back one character longer, while a text that
// already ends in a line feed comes back unchanged.
TEST(WtkLines, SplitThenJoinInModeOneEndsTheTextWithALineFeed)
{
    for (const char *text : {"a\n\nb", "a\n\nb\n"}) {
        int count = 0, longest = 0;
        char **lines = wtk_edit_split_lines(text, &count, &longest);
        g_wtk_edit.current_mode = WTK_EDIT_MULTI;
        char *joined = wtk_edit_join_lines(lines, count);
        g_wtk_edit.current_mode = WTK_EDIT_SINGLE;
        EXPECT_STREQ(joined, "a\n\nb\n") << text;
        // The joined text is a single block for std::free, whereas the line array needs its own
        // routine and its count.
        std::free(joined);
        wtk_edit_free_lines(lines, count);
    }
}

// The three dots use up three columns and the rest is shared between both ends, an odd one going
// to the start. With 10 columns 7 remain, 4 for "abcd" and 3 for "ijk"; with 20 columns 17 remain,
// 9 and 8. Zero or negative columns and a null text give an empty string.
TEST(WtkShorten, LongTextsLoseTheirMiddleAndKeepBothEnds)
{
    struct Case {
        const char *text;
        int columns;
        const char *shortened;
    };
    const Case cases[] = {
        {"short", 10, "short"},
        {"exactly10!", 10, "exactly10!"},
        {"abcdefghijk", 10, "abcd...ijk"},
        {"abcdefghijk", 9, "abc...ijk"},
        {"File /a/very/long/directory/list is in use", 20, "File /a/v...s in use"},
        {"abcdefgh", 5, "a...h"},
        // Too narrow for both ends: the start alone.
        {"abcdefgh", 4, "abcd"},
        {"abcdefgh", 0, ""},
        {"abcdefgh", -3, ""},
        {"", 5, ""},
        {nullptr, 5, ""},
    };
    for (const Case &c : cases) {
        char out[64];
        int length = wtk_text_shorten(c.text, c.columns, out, sizeof out);
        EXPECT_STREQ(out, c.shortened) << c.columns;
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.shortened))) << c.columns;
    }
}

// One byte is kept for the terminator, so a buffer of 8 holds 7 columns however many are asked
// for: two characters, the dots, two characters. With no room even for the terminator, or no
// buffer, the result is -1.
TEST(WtkShorten, TheCapacityBoundsTheColumns)
{
    char out[8];
    EXPECT_EQ(wtk_text_shorten("abcdefghijklmnop", 100, out, sizeof out), 7);
    EXPECT_STREQ(out, "ab...op");
    EXPECT_EQ(wtk_text_shorten("abc", 10, out, 0), -1);
    EXPECT_EQ(wtk_text_shorten("abc", 10, nullptr, 8), -1);
}

class WtkText : public WtkArea {
protected:
    // Creates a field and returns its window number. Position and size travel through the argument
    // slots, so they are set before wtk_edit_create; a test that wants a further argument, such as
    // centring, sets it before calling this. text_x and text_y are the text's origin inside the
    // field.
    int field(const char *text, int x = 10, int y = 10, int width = 300, int height = 30, int text_x = 10,
              int text_y = 0, const WtkLabel *prompt = nullptr)
    {
        wtk_set_arg(WTK_ARG_X, x);
        wtk_set_arg(WTK_ARG_Y, y);
        wtk_set_arg(WTK_ARG_WIDTH, width);
        wtk_set_arg(WTK_ARG_HEIGHT, height);
        return wtk_edit_create({area_, WTK_FRAME_SUNKEN, text_x, text_y, text, prompt});
    }

    // Gives the live record, so later changes show through the reference. The index is used
    // unchecked: the window must belong to an existing object.
    WtkObject &record(int window)
    {
        return g_wtk_objects[wtk_find_object(win(window), WTK_CLASS_ANY, nullptr)];
    }
};

// Values out of range fall back to the maximum instead of being refused, and the call still
// returns 0. Only a window that is no field, here the work area, gives -1.
TEST_F(WtkText, MaxLengthOutsideOneTo2047Becomes2047)
{
    int f = field("abc");
    EXPECT_EQ(record(f).field.max_length, 2047);
    // UINT_MAX is what -1 becomes as an unsigned number.
    const std::pair<unsigned int, int> cases[] = {{0, 2047},    {1, 1},       {100, 100},   {2047, 2047},
                                                  {2048, 2047}, {5000, 2047}, {UINT_MAX, 2047}};
    for (auto [length, expected] : cases) {
        EXPECT_EQ(wtk_edit_set_max_length(win(f), length), 0);
        EXPECT_EQ(record(f).field.max_length, expected) << length;
    }
    EXPECT_EQ(wtk_edit_set_max_length(win(area_), 10), -1);
}

// The line feeds in the text choose the multi-line mode, and the requested origin of 50, 50 is
// replaced by x 10 and y 19, which is 1.5 * 13 cut to a whole number. text_size counts the
// terminator: 8 characters give 9. The extent includes the origin: right 4 * 8 + 10 = 42, bottom 2
// * 13 + 19 = 45.
TEST_F(WtkText, TextWithALineFeedMakesAMultiLineFieldAtTenAndOneAndAHalfLines)
{
    int f = field("ab\ncdef\n", 10, 10, 300, 80, 50, 50);
    WtkObject &o = record(f);
    EXPECT_EQ(o.field.edit_mode, WTK_EDIT_MULTI);
    ASSERT_NE(o.label, nullptr);
    EXPECT_EQ(o.label->x, 10);
    EXPECT_EQ(o.label->y, 19);
    EXPECT_STREQ(o.label->text, "ab\ncdef\n");
    EXPECT_EQ(o.field.text_size, 9);
    EXPECT_EQ(o.field.text_right, 4 * 8 + 10);
    EXPECT_EQ(o.field.text_bottom, 2 * 13 + 19);
    EXPECT_EQ(o.field.max_length, 2047);
}

// An origin of 0, 0 is raised to the smallest one allowed: y to one line height, 13, and x to the
// value of the frame style, which is 2 here. The right edge is then 3 * 8 + 2 = 26.
TEST_F(WtkText, SingleLineOriginComesDownToALineAndPastTheFrame)
{
    int f = field("abc", 10, 10, 300, 30, 0, 0);
    WtkObject &o = record(f);
    EXPECT_EQ(o.field.edit_mode, WTK_EDIT_SINGLE);
    EXPECT_EQ(o.label->y, 13);
    EXPECT_EQ(o.label->x, WTK_FRAME_SUNKEN);
    EXPECT_EQ(o.field.text_right, 3 * 8 + 2);
    EXPECT_EQ(o.field.text_bottom, 13 + 13);
}

// Both centring arguments are set, but the field's mask keeps only the vertical one, so x stays at
// 10. The vertical place uses whole divisions: 15 - 6 = 9, plus the font's ascent to reach the
// baseline.
TEST_F(WtkText, FieldNeverCentresItsTextHorizontally)
{
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    int f = field("abc", 10, 10, 300, 30, 10, 0);
    WtkObject &o = record(f);
    EXPECT_EQ(o.mask[0] & (1u << WTK_ARG_CENTRE_X), 0u);
    EXPECT_NE(o.mask[0] & (1u << WTK_ARG_CENTRE_Y), 0u);
    EXPECT_EQ(o.label->x, 10);
    EXPECT_EQ(o.label->y, 30 / 2 - 13 / 2 + g_wtk_font.ascent);
}

// The label record exists even without a text, so code may read o.label but has to test its text.
// wtk_get_text hands out that same record, not a copy.
TEST_F(WtkText, FieldWithoutTextHasALabelRecordWithNoText)
{
    int f = field(nullptr);
    WtkObject &o = record(f);
    ASSERT_NE(o.label, nullptr);
    EXPECT_EQ(o.label->text, nullptr);
    EXPECT_EQ(o.field.text_size, 0);
    EXPECT_EQ(wtk_get_text(win(f)), o.label);
}

// The prompt becomes an object of its own, directly after the field in the table. Its x is
// relative to the field: 100 + 5 = 105. Its height is 1.1 * 13 + 2 = 16.3 cut to 16, and its
// bottom edge lies the field's margin above y 50.
TEST_F(WtkText, PromptIsAKindZeroLabelEndingAtTheFieldsTopLessItsMargin)
{
    WtkLabel prompt = {5, 0, const_cast<char *>("Name")};
    int f = field("", 100, 50, 200, 30, 10, 0, &prompt);
    int index = wtk_find_object(win(f), WTK_CLASS_FIELD, nullptr);
    // Guards the read of index + 1 below, which would otherwise go past the objects in use.
    ASSERT_LT(index + 1, g_wtk_object_count);
    const WtkObject &label = g_wtk_objects[index + 1];
    const WtkObject &o = g_wtk_objects[index];
    EXPECT_EQ(label.object_class, WTK_CLASS_BUTTON);
    EXPECT_EQ(label.button.kind, WTK_BUTTON_RADIO);
    EXPECT_STREQ(label.label->text, "Name");
    EXPECT_EQ(label.bevel, 0);
    EXPECT_EQ(label.margin, 0);
    EXPECT_EQ(label.x, 105);
    EXPECT_EQ(label.height, static_cast<int>(1.1 * 13 + 2));
    EXPECT_EQ(label.y + label.height, 50 - o.margin);
}

// A preset is used up by the field that takes it. The same holds for the mode picked by the two
// special constructors: the field made after them is single-line again.
TEST_F(WtkText, PresetsApplyToTheNextFieldOnly)
{
    wtk_edit_preset_charset("0123456789");
    int digits = field("1");
    int plain = field("x");
    ASSERT_NE(record(digits).field.allowed_chars, nullptr);
    EXPECT_STREQ(record(digits).field.allowed_chars, "0123456789");
    EXPECT_EQ(record(plain).field.allowed_chars, nullptr);

    int multi = wtk_edit_create_multiline({area_, WTK_FRAME_SUNKEN, 10, 0, "one", nullptr});
    int prefixed = wtk_create_edit_field2({area_, WTK_FRAME_SUNKEN, 10, 0, "ab:cd", nullptr});
    int after = field("y");
    EXPECT_EQ(record(multi).field.edit_mode, WTK_EDIT_MULTI);
    EXPECT_EQ(record(prefixed).field.edit_mode, WTK_EDIT_PREFIXED);
    EXPECT_EQ(record(after).field.edit_mode, WTK_EDIT_SINGLE);

    // The offset takes effect in a prefixed field only; the other one keeps a prefix length of 0.
    wtk_edit_set_offset(win(prefixed), 3);
    wtk_edit_set_offset(win(after), 3);
    EXPECT_EQ(record(prefixed).field.prefix_length, 3);
    EXPECT_EQ(record(after).field.prefix_length, 0);
}

// The set of 300 characters is refused whole: it is not cut to fit, and the next field accepts all
// characters.
TEST_F(WtkText, TooLongCharsetPresetIsRefusedWithTheReport)
{
    std::string long_set(300, 'a');
    testing::internal::CaptureStdout();
    wtk_edit_preset_charset(long_set.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("WARNING!"), std::string::npos);
    int f = field("a");
    EXPECT_EQ(record(f).field.allowed_chars, nullptr);
}

int g_bound_calls = 0;
// Returns its argument as a number, so a dispatch result tells which binding ran.
int bound(void *argument)
{
    g_bound_calls++;
    return static_cast<int>(reinterpret_cast<intptr_t>(argument));
}

int g_handled_code = 0;
int handler(int *code)
{
    g_handled_code = *code;
    return 42;
}

// A second binding for the same window and key is accepted with 0 but does not replace the first,
// so 'x' gives 7 and not 8. Dispatch looks for a binding first, then for the handler set on that
// window, and gives -1 if there is neither.
TEST_F(WtkText, FirstBindingOfAWindowAndKeyWinsThenTheHandler)
{
    int f = field("a");
    int other = field("b", 10, 60);
    EXPECT_EQ(wtk_edit_bind_key(win(f), 'x', bound, reinterpret_cast<void *>(7)), 0);
    EXPECT_EQ(wtk_edit_bind_key(win(f), 'x', bound, reinterpret_cast<void *>(8)), 0);
    EXPECT_EQ(wtk_edit_bind_key(win(area_), 'x', bound, nullptr), -1);
    EXPECT_EQ(wtk_edit_dispatch_key(win(f), 'x', 'x'), 7);
    EXPECT_EQ(g_bound_calls, 1);
    EXPECT_EQ(wtk_edit_dispatch_key(win(f), 'y', 'y'), -1);
    EXPECT_EQ(wtk_edit_dispatch_key(win(other), 'x', 'x'), -1);
    EXPECT_EQ(wtk_edit_set_key_handler(handler, 99, win(other)), 0);
    // The key differs from the code on purpose: the second argument is matched against the
    // bindings, and the third is what the handler receives.
    EXPECT_EQ(wtk_edit_dispatch_key(win(other), 'q', WTK_KEY_UP), 42);
    EXPECT_EQ(g_handled_code, WTK_KEY_UP);
    EXPECT_EQ(wtk_edit_dispatch_key(win(f), 'x', 'x'), 7);
    EXPECT_EQ(wtk_edit_dispatch_key(win(f), 'q', 'q'), -1);
}

int g_edit_callback_runs = 0;
int edit_callback(void *)
{
    g_edit_callback_runs++;
    return 5;
}

// The edit runs its own loop, so Return is sent before the call that waits for it. An offset of 3
// skips "ab:"; one of 20 lies beyond the 8 characters and the whole text comes back.
TEST_F(WtkText, ModalEditGivesTheTextAfterThePrefixAndTheCallbacksResult)
{
    int prefixed = wtk_create_edit_field2({area_, WTK_FRAME_SUNKEN, 10, 0, "ab:value", nullptr});
    wtk_edit_set_offset(win(prefixed), 3);
    wtk_add_callback(win(prefixed), edit_callback, nullptr);
    wtk_main_loop_start();
    pump();
    move_to(win(area_), 5, 5);
    int result = 0;
    key(XK_Return);
    EXPECT_STREQ(wtk_edit_get_text(win(prefixed), &result), "value");
    EXPECT_EQ(result, 5);
    EXPECT_EQ(g_edit_callback_runs, 1);
    EXPECT_EQ(g_wtk_edit_no_click, 0);  // taken by the run
    wtk_edit_set_offset(win(prefixed), 20);
    key(XK_Return);
    EXPECT_STREQ(wtk_edit_get_text(win(prefixed), &result), "ab:value");
    EXPECT_EQ(wtk_edit_get_text(win(area_), &result), nullptr);
}

// Creation adds the origin to the stored extent, setting a text does not: the six characters of
// "lines!" give 48 although the text starts at x 10. An empty text is stored as a null one with
// size 0, and the new origin is kept all the same.
TEST_F(WtkText, SettingAFieldsTextStoresItsExtentWithoutTheOrigin)
{
    int f = field("abc", 10, 10, 300, 30, 10, 0);
    EXPECT_EQ(wtk_text_set(win(f), {10, 0, const_cast<char *>("two\nlines!")}), 0);
    WtkObject &o = record(f);
    EXPECT_STREQ(o.label->text, "two\nlines!");
    EXPECT_EQ(o.field.text_size, 11);
    EXPECT_EQ(o.field.text_right, 6 * 8);
    EXPECT_EQ(o.field.text_bottom, 2 * 13);
    EXPECT_EQ(wtk_text_set(win(f), {10, 13, const_cast<char *>("")}), 0);
    EXPECT_EQ(o.label->text, nullptr);
    EXPECT_EQ(o.field.text_size, 0);
    EXPECT_EQ(o.label->x, 10);
    EXPECT_EQ(o.label->y, 13);
    EXPECT_EQ(wtk_text_set(win(f), {10, 13, nullptr}), 0);
    EXPECT_EQ(o.label->text, nullptr);
    EXPECT_LT(wtk_text_set(static_cast<Window>(0x7fff0001), {0, 0, const_cast<char *>("x")}), 0);
}

TEST_F(WtkText, SettingAnObjectsOwnTextBackIsSafe)
{
    int f = field("field text");
    int b = button(area_, WTK_BUTTON_PUSH, "button text", 10, 60);
    WtkLabel caption = {10, 20, const_cast<char *>("container text")};
    wtk_set_arg(WTK_ARG_X, 10);
    wtk_set_arg(WTK_ARG_Y, 120);
    wtk_set_arg(WTK_ARG_WIDTH, 200);
    wtk_set_arg(WTK_ARG_HEIGHT, 40);
    int c = wtk_create_container(win(area_), &caption, WTK_FRAME_NONE);
    wtk_main_loop_start();
    pump();
    for (int window : {f, b, c}) {
        WtkLabel *own = wtk_get_text(win(window));
        ASSERT_NE(own, nullptr);
        // Copied into a string, since the call below replaces the storage own->text points to.
        std::string before = own->text;
        // The label is passed by value but its text pointer still leads to the object's own
        // string, so the new text has to be copied before the old one is released.
        EXPECT_EQ(wtk_text_set(win(window), *wtk_get_text(win(window))), 0);
        ASSERT_NE(wtk_get_text(win(window))->text, nullptr);
        EXPECT_EQ(wtk_get_text(win(window))->text, before);
    }
}

// The new label is centred in the width the button had before: two characters are 16 pixels, so x
// is (width - 16) / 2. The two draw calls paint other words and leave the stored text at "OK".
TEST_F(WtkText, CentredButtonLabelIsPlacedAgainAndDrawingStoresNothing)
{
    int b = button(area_, WTK_BUTTON_PUSH, "Centred label");
    WtkObject &o = record(b);
    int width = o.width;
    wtk_text_set(win(b), {0, 0, const_cast<char *>("OK")});
    EXPECT_EQ(o.label->x, (width - 16) / 2);
    wtk_text_draw(win(b), {0, 0, const_cast<char *>("Other")});
    wtk_text_draw_styled(win(b), 0, 0, "Styled", 0, 1, "no-such-font-at-all");
    EXPECT_STREQ(o.label->text, "OK");
}

// The margin counts on both sides: (200 - 30) / 8 is 21 whole characters. A margin of 100 uses up
// the full width and gives 0, as does a window of 0.
TEST_F(WtkText, ColumnsAreTheCharactersThatFitTheWidthLessBothMargins)
{
    wtk_set_arg(WTK_ARG_X, 10);
    wtk_set_arg(WTK_ARG_Y, 10);
    wtk_set_arg(WTK_ARG_WIDTH, 200);
    wtk_set_arg(WTK_ARG_HEIGHT, 40);
    int c = wtk_create_container(win(area_), nullptr, WTK_FRAME_LINE);
    EXPECT_EQ(wtk_text_columns(win(c), 15), (200 - 30) / 8);
    EXPECT_EQ(wtk_text_columns(win(c), 0), 200 / 8);
    EXPECT_EQ(wtk_text_columns(win(c), 100), 0);
    EXPECT_EQ(wtk_text_columns(0, 0), 0);
}

TEST_F(WtkText, StyledTextUsesTheGivenColoursForThatDrawingOnly)
{
    wtk_set_arg(WTK_ARG_X, 10);
    wtk_set_arg(WTK_ARG_Y, 10);
    wtk_set_arg(WTK_ARG_WIDTH, 200);
    wtk_set_arg(WTK_ARG_HEIGHT, 40);
    int c = wtk_create_container(win(area_), nullptr, WTK_FRAME_NONE);
    wtk_main_loop_start();
    pump();
    unsigned long red = g_wtk_palette[WTK_ROW_HOVER].pixel;
    unsigned long bg = g_wtk_palette[WTK_ROW_MAIN_BG].pixel;
    // Blanks have no ink, so a pixel inside their cell shows the background they were drawn with.
    // The plain text after it must be back on the normal background.
    wtk_text_draw_styled(win(c), 10, 20, "  ", -1, static_cast<int>(red), "");
    wtk_text_draw(win(c), {50, 20, const_cast<char *>("  ")});
    EXPECT_EQ(pixel(win(c), 14, 18), red);
    EXPECT_EQ(pixel(win(c), 54, 18), bg);
}

}  // namespace
