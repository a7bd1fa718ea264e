// The editor model of text fields: the key table run as tables of key
// sequences, the view and its scroll step, what each change asks to
// redraw, lines of any length, code entry and the paste's line-feed rule.
#include "toolkit/wtkedit_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/wtkedit.h"
#include "toolkit/wtkkeys.h"

namespace {

using Keys = std::vector<int>;

// The characters of a text as key codes.
Keys T(const char *text)
{
    Keys keys;
    // Without the cast an 8-bit character would become a negative key code where char is signed.
    for (const char *p = text; *p != '\0'; p++)
        keys.push_back(static_cast<unsigned char>(*p));
    return keys;
}

// Lets a case chain keys and typed text, as in Keys{END} + T("de").
Keys operator+(Keys a, const Keys &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// CTRL marks a key pressed with Control held.
enum {
    // A bit outside the key codes. press() removes it again and passes it on as the separate
    // Control argument, so no key code may use it.
    CTRL = 0x10000,
    INS = WTK_KEY_INSERT, DEL = WTK_KEY_DELETE, HOME = WTK_KEY_HOME, END = WTK_KEY_END,
    LEFT = WTK_KEY_LEFT, RIGHT = WTK_KEY_RIGHT, UP = WTK_KEY_UP, DOWN = WTK_KEY_DOWN,
    BS = 8, TAB = 9, LF = 10, ESC = 27,
    // A control character's code is the letter's place in the alphabet: U is the 21st letter, so
    // C_U is 21.
    C_A = 1, C_C = 3, C_D = 4, C_O = 15, C_U = 21, C_V = 22, C_X = 24, C_Y = 25,
};

// kY0 is not the top of the first row: click() aims at row 0 with y 16 - 20 + 8 = 4, which is
// above it.
constexpr int kX0 = 4, kY0 = 16, kCharWidth = 10, kLineHeight = 20;

// A case names only what differs from these defaults. Designated initializers must keep the order
// of declaration, so a moved member breaks the cases that use it.
struct FieldSetup {
    const char *text = "";
    int mode = WTK_EDIT_SINGLE;
    int prefix = 0;
    int max_length = WTK_EDIT_MAX_LENGTH;
    const char *allowed = nullptr;
    int row = 0;     // where the starting press was
    int column = 0;
    int cols = 40;   // visible columns and rows below the first
    int rows = 5;
    int start_at_end = 0;
};

// Drives one model with the calls a text field would make. start keeps the result of starting,
// last the result of the most recent key or click only.
struct Field {
    WtkEditModel m;
    WtkEditChange start;
    WtkEditChange last{};

    explicit Field(const FieldSetup &s)
    {
        WtkEditSettings settings = {s.mode, s.prefix, s.max_length, s.allowed};
        WtkEditGeometry geometry = {kX0, kY0, kX0 + s.cols * kCharWidth, kY0 + s.rows * kLineHeight, 0,
                                    kCharWidth, kLineHeight};
        // The 2 pixels put the press inside the character cell, not on its border: column 2 in row
        // 1 gives x 4 + 20 + 2 = 26 and y 20 + 2 = 22.
        start = wtk_edit_model_start(&m, s.text, settings, geometry, kX0 + s.column * kCharWidth + 2,
                                     s.row * kLineHeight + 2, s.start_at_end);
    }

    // Sends each key whatever the one before it returned, so keys after a line feed or Escape
    // would still reach the model; feed() stops there instead.
    void press(const Keys &keys)
    {
        for (int key : keys)
            last = wtk_edit_model_key(&m, key & ~CTRL, (key & CTRL) != 0);
    }

    // Column 4 in row 2 gives x 4 + 40 + 2 = 46 and y 16 + 20 + 8 = 44.
    void click(int column, int row)
    {
        last = wtk_edit_model_click(&m, kX0 + column * kCharWidth + 2, kY0 + (row - 1) * kLineHeight + 8);
    }

    // The text the field stores when editing ends other than by Escape.
    std::string finish()
    {
        // The model edits a line apart from the stored text, so the line has to be written back
        // before the text is complete. Editing can go on afterwards, and some tests call this more
        // than once.
        wtk_edit_model_write_back(&m);
        return wtk_edit_model_text(&m);
    }

    // Feeds pending pasted characters until editing ends or none is left.
    void feed(WtkEditPaste *paste)
    {
        // A negative result means that nothing is left or that the model is waiting for a
        // character code. When a key ends editing, the rest stays in the paste for another field.
        for (int c = wtk_edit_model_next_paste(&m, paste); c >= 0; c = wtk_edit_model_next_paste(&m, paste)) {
            last = wtk_edit_model_key(&m, c, 0);
            if (last.action != WTK_EDIT_GO_ON)
                return;
        }
    }
};

struct KeyCase {
    const char *name;
    FieldSetup setup;
    Keys keys;
    std::string text;  // stored at the end
    int row;           // cursor at the end
    int column;
};

// Gives each case a new field. The checks are not fatal, so one failing case does not hide the
// ones after it, and the case name tells them apart.
void run_cases(const std::vector<KeyCase> &cases)
{
    for (const KeyCase &c : cases) {
        Field f(c.setup);
        f.press(c.keys);
        // The cursor is checked before finish(), as the keys left it.
        EXPECT_EQ(f.m.row, c.row) << c.name;
        EXPECT_EQ(f.m.column, c.column) << c.name;
        EXPECT_EQ(f.finish(), c.text) << c.name;
    }
}

TEST(WtkEditModel, TypingInOverwriteAndInsertModeWithItsRefusals)
{
    // A line at max_length refuses typed characters even in overwrite mode, where its length would
    // not change, and the cursor stays where it was. "ab" with max_length 3 takes the x and
    // refuses the y. The expected text "\x02" "a\x7f" is written in two pieces because an a
    // directly after \x02 would be read as another hexadecimal digit.
    run_cases({
        {"overwrite at the start", {.text = "abc"}, T("x"), "xbc", 0, 1},
        {"insert after Insert", {.text = "abc"}, Keys{INS} + T("x"), "xabc", 0, 1},
        {"Insert toggles back", {.text = "abc"}, Keys{INS, INS} + T("xy"), "xyc", 0, 2},
        {"overwrite grows at the end", {.text = "abc"}, Keys{END} + T("de"), "abcde", 0, 5},
        {"typing into an empty field", {}, T("4711"), "4711", 0, 4},
        {"full line refuses in overwrite", {.text = "abc", .max_length = 3}, T("x"), "abc", 0, 0},
        {"full line refuses in insert", {.text = "abc", .max_length = 3}, Keys{INS, RIGHT} + T("x"), "abc", 0, 1},
        {"full line refuses at the end", {.text = "ab", .max_length = 3}, Keys{END} + T("xy"), "abx", 0, 3},
        {"allowed characters only", {.allowed = "0123456789"}, T("4a7-1"), "471", 0, 3},
        {"8-bit characters are typed", {}, Keys{0xe4, 0xfc}, "\xe4\xfc", 0, 2},
        {"other control characters are typed", {}, Keys{2, 'a', 127}, "\x02" "a\x7f", 0, 3},
        {"character 0 is never typed", {.text = "ab"}, Keys{0, END, 0}, "ab", 0, 2},
        {"unknown function keys do nothing", {.text = "ab"}, Keys{WTK_KEY_FUNCTION + 1, WTK_KEY_NEXT}, "ab", 0, 0},
    });
}

TEST(WtkEditModel, TabWidthsPrefixAndMaxLength)
{
    const FieldSetup prefixed = {.text = "> ab", .mode = WTK_EDIT_PREFIXED, .prefix = 2};
    // Tab stops lie 8 columns apart, counted from the end of the prefix, so a tab adds n = 8 -
    // (column - prefix) % 8 blanks: 5 from column 3, 8 from column 8, and 7 from column 3 with
    // prefix 2. Insert mode pushes the rest of the line along, while overwrite mode blanks out
    // what it passes and lengthens the line only at its end. The limit is strict: "abc" with 5
    // blanks makes 8, refused at max_length 8 and taken at 9.
    run_cases({
        {"insert at column 3: 5 blanks", {.text = "abc"}, Keys{END, INS, TAB}, "abc     ", 0, 8},
        {"insert at column 8: 8 blanks", {.text = "abcdefgh"}, Keys{END, INS, TAB}, "abcdefgh        ", 0, 16},
        {"insert inside the line", {.text = "abcd"}, Keys{RIGHT, INS, TAB}, "a       bcd", 0, 8},
        {"overwrite at the end grows to 8, then typing", {.text = "abc"}, Keys{END, TAB} + T("x"), "abc     x", 0, 9},
        {"overwrite inside the line", {.text = "abcdefghij"}, Keys{TAB}, "        ij", 0, 8},
        {"prefix 2: from column 2 to 10", prefixed, Keys{HOME, TAB}, "> " + std::string(8, ' '), 0, 10},
        {"prefix 2: from column 3 to 10", prefixed, Keys{HOME, RIGHT, INS, TAB}, "> a       b", 0, 10},
        {"refused when len + n reaches max_length", {.text = "abc", .max_length = 8}, Keys{END, TAB}, "abc", 0, 3},
        {"taken below max_length", {.text = "abc", .max_length = 9}, Keys{END, TAB}, "abc     ", 0, 8},
    });
}

TEST(WtkEditModel, CursorKeysDeletionAndThePrefix)
{
    const FieldSetup prefixed = {.text = "> abc", .mode = WTK_EDIT_PREFIXED, .prefix = 2};
    // The prefix is fixed text: the cursor never enters it and BackSpace stops at it. Its case
    // presses BackSpace five times for three characters, so the last two must do nothing. Shifted
    // keys act as the plain ones, and Control with Left or Right goes to the end of the line on
    // that side.
    run_cases({
        {"BackSpace at the end", {.text = "abc"}, Keys{END, BS}, "ab", 0, 2},
        {"BackSpace at the start does nothing", {.text = "abc"}, Keys{BS}, "abc", 0, 0},
        {"Delete inside", {.text = "abc"}, Keys{RIGHT, DEL}, "ac", 0, 1},
        {"Shift+Delete as Delete", {.text = "abc"}, Keys{WTK_KEY_SHIFT_DELETE}, "bc", 0, 0},
        {"Delete at the end of a one-line field", {.text = "abc"}, Keys{END, DEL}, "abc", 0, 3},
        {"Left and Right stay in the line", {.text = "ab"}, Keys{LEFT, RIGHT, RIGHT, RIGHT}, "ab", 0, 2},
        {"Shift+Left as Left", {.text = "ab"}, Keys{END, WTK_KEY_SHIFT_LEFT}, "ab", 0, 1},
        {"Control+Right, Control+Left", {.text = "abc"}, Keys{RIGHT | CTRL}, "abc", 0, 3},
        {"Control+Left goes home", {.text = "abc"}, Keys{END, LEFT | CTRL}, "abc", 0, 0},
        {"Shift+End as End", {.text = "abc"}, Keys{WTK_KEY_SHIFT_END}, "abc", 0, 3},
        {"start inside the prefix goes after it", prefixed, Keys{}, "> abc", 0, 2},
        {"Home goes to the prefix end", prefixed, Keys{END, HOME}, "> abc", 0, 2},
        {"Left stops at the prefix", prefixed, Keys{RIGHT, LEFT, LEFT, LEFT}, "> abc", 0, 2},
        {"BackSpace keeps the prefix", prefixed, Keys{END, BS, BS, BS, BS, BS}, "> ", 0, 2},
        {"typing after the prefix", prefixed, T("X"), "> Xbc", 0, 3},
    });
}

TEST(WtkEditModel, CutClearRestoreAndDeleteLineInOneLineFields)
{
    const FieldSetup prefixed = {.text = "> abc", .mode = WTK_EDIT_PREFIXED, .prefix = 2};
    // The restore copy is the line as it was when the cursor came to it, not as it was before the
    // last key. So "abc" typed to "xbc" and then cut comes back as "abc", with the cursor at the
    // start or just after the prefix.
    run_cases({
        {"^D cuts the line", {.text = "abc"}, Keys{RIGHT, C_D}, "", 0, 0},
        {"^D keeps the prefix", prefixed, Keys{END, C_D}, "> ", 0, 2},
        {"^C empties a field without prefix", {.text = "abc"}, Keys{END, C_C}, "", 0, 0},
        {"^C with a prefix is ^D", prefixed, Keys{C_C}, "> ", 0, 2},
        {"^Y in a one-line field is ^D", {.text = "abc"}, Keys{C_Y}, "", 0, 0},
        {"^U undoes typing", {.text = "abc"}, T("xy") + Keys{C_U}, "abc", 0, 0},
        {"^U after ^D brings the line back", {.text = "abc"}, T("x") + Keys{C_D, C_U}, "abc", 0, 0},
        {"^U after ^C", {.text = "abc"}, Keys{C_C, C_U}, "abc", 0, 0},
        {"^U goes to the prefix end", prefixed, Keys{END} + T("Q") + Keys{C_U}, "> abc", 0, 2},
        {"^A changes nothing", {.text = "abc"}, Keys{C_A}, "abc", 0, 0},
    });
}

TEST(WtkEditModel, MultiLineSplitJoinOpenAndDeleteLines)
{
    const FieldSetup abcd = {.text = "abcd", .mode = WTK_EDIT_MULTI, .column = 2};
    const FieldSetup three = {.text = "a\nb\nc", .mode = WTK_EDIT_MULTI, .row = 1};
    // The stored text of a multi-line field ends each line with a line feed, the last one too, so
    // an empty field gives "\n". Joining two lines leaves the cursor at the join, column 2 for
    // "ab" and "cd", but BackSpace on an empty last line goes to column 0 of the line above. ^O
    // makes the new line above when the cursor is at column 0 and below otherwise, and the cursor
    // moves onto it. Moving to a shorter line cuts the column to that line's length.
    run_cases({
        {"unchanged text ends every line with LF", {.text = "a\nb", .mode = WTK_EDIT_MULTI}, Keys{}, "a\nb\n", 0, 0},
        {"an empty field is one empty line", {.mode = WTK_EDIT_MULTI}, Keys{}, "\n", 0, 0},
        {"Return splits at the cursor", abcd, Keys{LF}, "ab\ncd\n", 1, 0},
        {"BackSpace joins back", abcd, Keys{LF, BS}, "abcd\n", 0, 2},
        {"Delete on an empty line removes it", {.text = "a\n\nb", .mode = WTK_EDIT_MULTI, .row = 1}, Keys{DEL},
         "a\nb\n", 1, 0},
        {"Delete at the end deletes the last character", three, Keys{END, DEL}, "a\n\nc\n", 1, 0},
        {"BackSpace on an empty last line", {.text = "a\n", .mode = WTK_EDIT_MULTI}, Keys{END, LF, BS}, "a\n", 0, 0},
        {"BackSpace removes an empty first line", {.text = "\nb", .mode = WTK_EDIT_MULTI}, Keys{BS}, "b\n", 0, 0},
        {"BackSpace at the start of one line", {.text = "ab", .mode = WTK_EDIT_MULTI}, Keys{BS}, "ab\n", 0, 0},
        {"^O at column 0 opens above", three, Keys{C_O}, "a\n\nb\nc\n", 1, 0},
        {"^O inside opens below", three, Keys{END, C_O}, "a\nb\n\nc\n", 2, 0},
        {"^O in a one-line field does nothing", {.text = "ab"}, Keys{C_O}, "ab", 0, 0},
        {"^Y deletes the line", three, Keys{C_Y}, "a\nc\n", 1, 0},
        {"^Y on the last line", {.text = "a\nb\nc", .mode = WTK_EDIT_MULTI, .row = 2}, Keys{END, C_Y}, "a\nb\n", 1, 1},
        {"^Y on the only line is ^D", {.text = "abc", .mode = WTK_EDIT_MULTI}, Keys{C_Y}, "\n", 0, 0},
        {"^C empties the field", three, Keys{C_C}, "\n", 0, 0},
        {"Up keeps the column", {.text = "abc\nxyz", .mode = WTK_EDIT_MULTI, .row = 1, .column = 2}, Keys{UP},
         "abc\nxyz\n", 0, 2},
        {"Down to a shorter line", {.text = "abcd\nx", .mode = WTK_EDIT_MULTI, .column = 3}, Keys{DOWN}, "abcd\nx\n",
         1, 1},
        {"Down on the last line does nothing", three, Keys{DOWN, DOWN, DOWN}, "a\nb\nc\n", 2, 0},
        {"Control+Down, Control+Up", three, Keys{DOWN | CTRL}, "a\nb\nc\n", 2, 0},
        {"Control+Up", three, Keys{UP | CTRL}, "a\nb\nc\n", 0, 0},
        {"typing on another line", three, Keys{DOWN} + T("Z"), "a\nb\nZ\n", 2, 1},
    });
}

// ^U restores the line the cursor is on, however it got there.
TEST(WtkEditModel, RestoreTakesTheLineUnderTheCursor)
{
    // The copy is taken afresh whenever the cursor gets to another line or the line itself is made
    // anew. In the join case "ab" and "cd" become "abcd", X overwrites the c, and ^U brings back
    // the joined "abcd", not the "cd" the cursor started on.
    const FieldSetup three = {.text = "one\ntwo\nthree", .mode = WTK_EDIT_MULTI};
    run_cases({
        {"after Down", three, Keys{DOWN} + T("XX") + Keys{C_U}, "one\ntwo\nthree\n", 1, 0},
        {"after Control+Down", three, Keys{DOWN | CTRL} + T("XX") + Keys{C_U}, "one\ntwo\nthree\n", 2, 0},
        {"after Return", {.text = "abcd", .mode = WTK_EDIT_MULTI, .column = 2}, Keys{LF} + T("x") + Keys{C_U},
         "ab\ncd\n", 1, 0},
        {"after ^O", three, Keys{C_O} + T("new") + Keys{C_U}, "\none\ntwo\nthree\n", 0, 0},
        {"after ^Y", three, Keys{C_Y} + T("XX") + Keys{C_U}, "two\nthree\n", 0, 0},
        {"after a join", {.text = "ab\ncd", .mode = WTK_EDIT_MULTI, .row = 1}, Keys{BS} + T("X") + Keys{C_U},
         "abcd\n", 0, 0},
    });
    // After a click on another line: the clicked line comes back, the first
    // line keeps what was typed into it.
    Field f({.text = "one\ntwo\nthree", .mode = WTK_EDIT_MULTI});
    // Overwrites the o of "one". The click then leaves that line, which has to keep the change
    // when ^U is used on the third.
    f.press(T("O"));
    f.click(1, 2);
    EXPECT_EQ(f.m.row, 2);
    f.press(T("XX") + Keys{C_U});
    EXPECT_EQ(f.finish(), "One\ntwo\nthree\n");
}

TEST(WtkEditModel, DecimalCodeEntry)
{
    // ^X opens the entry, ^A starts the digits, and Return types the character instead of ending
    // the edit. Three digits are the most: in 2285 the 5 closes the entry and is lost, which
    // leaves 228 or 0xe4. The value is taken modulo 256, so 321 gives 65 or "A" and 256 gives 0.
    // Codes below 32 and 127 are refused, and what passes still has to meet the allowed characters
    // and max_length like a typed key.
    run_cases({
        {"^A 65 Return types A", {}, Keys{C_X, C_A} + T("65") + Keys{LF}, "A", 0, 1},
        {"a fourth digit ends the entry and is dropped", {}, Keys{C_X, C_A} + T("2285"), "\xe4", 0, 1},
        {"three digits then Return", {}, Keys{C_X, C_A} + T("321") + Keys{LF}, "A", 0, 1},
        {"^X then Return types nothing", {}, Keys{C_X, LF} + T("b"), "b", 0, 1},
        {"digits before ^A are ignored", {}, Keys{C_X} + T("65") + Keys{LF}, "", 0, 0},
        {"^A restarts the digits", {}, Keys{C_X, C_A} + T("9") + Keys{C_A} + T("66") + Keys{LF}, "B", 0, 1},
        {"other keys are ignored", {}, Keys{C_X, C_A, 'x', LEFT} + T("67") + Keys{LF}, "C", 0, 1},
        {"Escape cancels the entry, not the edit", {}, Keys{C_X, C_A, ESC} + T("b"), "b", 0, 1},
        {"Return without digits types no 0", {.text = "ab"}, Keys{C_X, C_A, LF}, "ab", 0, 0},
        {"0 is refused", {}, Keys{C_X, C_A} + T("0") + Keys{LF}, "", 0, 0},
        {"256 gives 0, refused", {}, Keys{C_X, C_A} + T("256") + Keys{LF}, "", 0, 0},
        {"10 (line feed) is refused", {}, Keys{C_X, C_A} + T("10") + Keys{LF}, "", 0, 0},
        {"31 is refused", {}, Keys{C_X, C_A} + T("31") + Keys{LF}, "", 0, 0},
        {"127 is refused", {}, Keys{C_X, C_A} + T("127") + Keys{LF}, "", 0, 0},
        {"32 is a blank", {}, Keys{C_X, C_A} + T("32") + Keys{LF}, " ", 0, 1},
        {"allowed characters apply", {.allowed = "0123"}, Keys{C_X, C_A} + T("65") + Keys{LF}, "", 0, 0},
        {"max_length applies", {.text = "ab", .max_length = 2}, Keys{END, C_X, C_A} + T("65") + Keys{LF}, "ab", 0, 2},
    });
}

TEST(WtkEditModel, EndOfEditingActions)
{
    Field single({.text = "ab"});
    single.press(Keys{END} + T("c"));
    single.press(Keys{LF});
    EXPECT_EQ(single.last.action, WTK_EDIT_DONE);
    // The text is read directly, without finish(), because that would write the line back itself
    // and prove nothing.
    EXPECT_EQ(wtk_edit_model_text(&single.m), "abc");  // written back at the line feed

    // Escape: what was typed since the last write-back is not stored.
    Field cancelled({.text = "ab"});
    // ^A writes the line back, so "xy" is already stored when Escape comes and only the z is
    // dropped.
    cancelled.press(T("xy") + Keys{C_A} + T("z"));
    cancelled.press(Keys{ESC});
    EXPECT_EQ(cancelled.last.action, WTK_EDIT_CANCEL);
    EXPECT_EQ(wtk_edit_model_text(&cancelled.m), "xy");

    Field paste({.text = "ab"});
    // The model does not fetch the text itself; it reports the action and leaves the pasting to
    // its caller.
    paste.press(Keys{C_V});
    EXPECT_EQ(paste.last.action, WTK_EDIT_PASTE);

    // Up and Down without scrolling store the text at once.
    Field multi({.text = "a\nb", .mode = WTK_EDIT_MULTI});
    multi.press(T("X") + Keys{DOWN});
    // No redraw is needed, as the cursor only moves within the view, but the line it left is
    // already in the stored text.
    EXPECT_EQ(multi.last.action, WTK_EDIT_STORE);
    EXPECT_EQ(multi.last.redraw, WTK_EDIT_DRAW_NONE);
    EXPECT_EQ(wtk_edit_model_text(&multi.m), "X\nb\n");
}

// A cut-buffer text is fed as typed: a line feed ends a one-line field and
// the rest waits for the next field edited.
TEST(WtkEditModel, PasteFollowsTheLineFeedRule)
{
    WtkEditPaste paste;
    const char text[] = "ab\ncd";
    // The length 5 leaves out the closing zero byte.
    wtk_edit_paste_set(&paste, text, 5);
    Field first({});
    // Stops at the line feed, which ends this field, with "cd" still pending.
    first.feed(&paste);
    EXPECT_EQ(first.last.action, WTK_EDIT_DONE);
    EXPECT_EQ(wtk_edit_model_text(&first.m), "ab");
    EXPECT_TRUE(wtk_edit_paste_pending(&paste));
    Field next({});
    next.feed(&paste);
    EXPECT_EQ(next.finish(), "cd");
    EXPECT_FALSE(wtk_edit_paste_pending(&paste));

    Field multi({.mode = WTK_EDIT_MULTI});
    wtk_edit_paste_set(&paste, text, 5);
    // Here the line feed splits the line like a typed Return, so the whole paste goes into one
    // field.
    multi.feed(&paste);
    EXPECT_EQ(multi.finish(), "ab\ncd\n");

    // An array with its length, because a zero byte inside a string would look like its end. The
    // zero is dropped and the b after it still arrives.
    const char with_nul[] = {'a', '\0', 'b'};
    wtk_edit_paste_set(&paste, with_nul, 3);
    Field nul({});
    nul.feed(&paste);
    EXPECT_EQ(nul.finish(), "ab");

    // A pasted ^X waits for the keyboard's code; the paste goes on after it.
    const char with_code[] = "a\x18z";
    wtk_edit_paste_set(&paste, with_code, 3);
    Field code({});
    code.feed(&paste);
    EXPECT_EQ(code.m.code_state, WTK_EDIT_CODE_WAITING);
    // The z is held back while the code entry is open, as the entry would ignore it and the
    // character would be lost.
    EXPECT_EQ(wtk_edit_model_next_paste(&code.m, &paste), -1);
    // The keyboard completes the entry: 66 is "B", and after that the paste can go on.
    code.press(Keys{C_A} + T("66") + Keys{LF});
    code.feed(&paste);
    EXPECT_EQ(code.finish(), "aBz");
}

// Typing costs one line; the whole field only when the view moves or
// lines change.
TEST(WtkEditModel, ChangesNameTheLineToRedraw)
{
    std::string hundred;
    for (int i = 0; i < 100; i++)
        hundred += "line " + std::to_string(i) + "\n";
    // rows counts the rows below the first, so 9 makes ten visible rows, 0 to 9.
    Field f({.text = hundred.c_str(), .mode = WTK_EDIT_MULTI, .row = 3, .column = 2, .rows = 9});
    EXPECT_EQ(f.start.redraw, WTK_EDIT_DRAW_NONE);
    f.press(Keys{INS} + T("x"));
    EXPECT_EQ(f.last.redraw, WTK_EDIT_DRAW_LINE);
    EXPECT_EQ(f.last.row, 3);
    EXPECT_EQ(f.last.column, 2);
    EXPECT_EQ(f.last.old_length, 6);
    EXPECT_EQ(wtk_edit_model_line(&f.m, 3), "lixne 3");
    f.press(Keys{BS});
    EXPECT_EQ(f.last.redraw, WTK_EDIT_DRAW_LINE);
    EXPECT_EQ(f.last.column, 2);
    EXPECT_EQ(f.last.old_length, 7);
    f.press(Keys{DEL});
    EXPECT_EQ(f.last.redraw, WTK_EDIT_DRAW_LINE);
    EXPECT_EQ(f.last.scrolled, 0);
    f.press(Keys{LF});
    // A split moves the lines below it, so one line is not enough.
    EXPECT_EQ(f.last.redraw, WTK_EDIT_DRAW_ALL);
    // Moving down past the view's last row scrolls by one line.
    f.press(Keys{DOWN, DOWN, DOWN, DOWN, DOWN});
    EXPECT_EQ(f.last.action, WTK_EDIT_STORE);
    f.press(Keys{DOWN});
    EXPECT_EQ(f.last.redraw, WTK_EDIT_DRAW_ALL);
    EXPECT_EQ(f.last.scrolled, 1);
    EXPECT_EQ(f.m.first_row, 1);
    int cell_column, cell_row;
    wtk_edit_model_cursor_cell(&f.m, &cell_column, &cell_row);
    // Row 10 of the text with first_row 1 is shown in row 9 of the view.
    EXPECT_EQ(cell_row, 9);
    int x, y;
    wtk_edit_model_origin(&f.m, &x, &y);
    // The origin is where row 0 of the text would be drawn, so one line of scrolling moves it up
    // by one line height, from 16 to -4.
    EXPECT_EQ(y, kY0 - kLineHeight);
}

// The view follows the cursor by a step of half the visible columns (at
// most 15, at least 1), so the cursor's cell is always on the field.
TEST(WtkEditModel, ViewKeepsTheCursorVisibleAtEveryWidth)
{
    for (int cols : {1, 2, 3, 10, 40}) {
        Field f({.cols = cols});
        // 40 columns would give 20 and are held at 15; 10 gives 5, 3 gives 1, and a single column
        // would give 0 and is raised to 1, as a step of 0 would never move the view.
        EXPECT_EQ(f.m.step, cols == 40 ? 15 : cols < 2 ? 1 : cols / 2) << cols;
        // The four Left keys go to column 22, where "12" is inserted. The tab from column 24 adds
        // 8 blanks and the eight BackSpaces remove them again, so the final text shows that
        // scrolling changed nothing.
        Keys keys = T("abcdefghijklmnopqrstuvwxyz") + Keys{HOME, END, LEFT, LEFT, LEFT, LEFT, INS} + T("12") +
                    Keys{TAB, BS, BS, BS, BS, BS, BS, BS, BS, RIGHT, RIGHT, HOME, RIGHT, RIGHT, RIGHT, END};
        for (int key : keys) {
            // One key at a time, so that a cursor outside the view is caught even if a later key
            // would bring it back.
            f.press(Keys{key});
            int cell_column, cell_row;
            wtk_edit_model_cursor_cell(&f.m, &cell_column, &cell_row);
            EXPECT_GE(cell_column, 0) << cols << " key " << key;
            EXPECT_LT(cell_column, cols) << cols << " key " << key;
        }
        EXPECT_EQ(f.finish(), "abcdefghijklmnopqrstuv12wxyz") << cols;
    }
    // Typing to the last visible column scrolls by the step.
    Field f({.cols = 10});
    f.press(T("abcdefgh"));
    EXPECT_EQ(f.m.first_column, 0);
    // The cursor reaches column 9, the last of the visible columns 0 to 9, and the view moves on
    // by 5 before the next character needs room.
    f.press(T("i"));
    EXPECT_EQ(f.last.redraw, WTK_EDIT_DRAW_ALL);
    EXPECT_EQ(f.last.scrolled, 1);
    EXPECT_EQ(f.m.first_column, 5);
    f.press(Keys{HOME});
    EXPECT_EQ(f.m.first_column, 0);
    // The line has 9 characters, fewer than the 10 columns, so the view stays at the start even
    // with the cursor at the end.
    f.press(Keys{END});
    EXPECT_EQ(f.m.first_column, 0);  // the line fits
    f.press(T("jk"));
    f.press(Keys{HOME, END});
    EXPECT_EQ(f.m.first_column, 6);  // len 11 - cols 10 + step 5
}

TEST(WtkEditModel, StartAndClickPlaceTheCursor)
{
    Field multi({.text = "abc\ndefgh\nij", .mode = WTK_EDIT_MULTI, .row = 1, .column = 4});
    EXPECT_EQ(multi.m.row, 1);
    EXPECT_EQ(multi.m.column, 4);
    // A press below the last line or right of its end is brought back to the text: row 4 becomes
    // row 1, column 9 becomes 2, the length of "de".
    Field beyond({.text = "abc\nde", .mode = WTK_EDIT_MULTI, .row = 4, .column = 9});
    EXPECT_EQ(beyond.m.row, 1);
    EXPECT_EQ(beyond.m.column, 2);
    Field single({.text = "abc\nmore", .row = 1, .column = 2});
    EXPECT_EQ(single.m.row, 0);
    EXPECT_EQ(single.finish(), "abc");  // a one-line field keeps its first line
    // start_at_end wins over the column of the press.
    Field at_end({.text = "abcdef", .column = 1, .start_at_end = 1});
    EXPECT_EQ(at_end.m.column, 6);

    // A long text with the cursor at its end starts with the view on it.
    std::string long_text(100, 'x');
    Field scrolled({.text = long_text.c_str(), .cols = 20, .start_at_end = 1});
    EXPECT_EQ(scrolled.start.redraw, WTK_EDIT_DRAW_ALL);
    // Length 100 - 20 columns + step 10 = 90.
    EXPECT_EQ(scrolled.m.first_column, 90);

    // A click inside the prefix puts the cursor after it.
    Field prefixed({.text = "ab:xyz", .mode = WTK_EDIT_PREFIXED, .prefix = 3});
    prefixed.click(1, 0);
    EXPECT_EQ(prefixed.m.column, 3);
    prefixed.click(5, 0);
    EXPECT_EQ(prefixed.m.column, 5);
    // The click in the prefix lands on column 3, so the Q overwrites the x and the prefix stays
    // whole.
    prefixed.click(0, 0);
    prefixed.press(T("Q"));
    EXPECT_EQ(prefixed.finish(), "ab:Qyz");

    Field clicked({.text = "abc\nde\nfghij", .mode = WTK_EDIT_MULTI});
    clicked.click(4, 2);
    EXPECT_EQ(clicked.m.row, 2);
    EXPECT_EQ(clicked.m.column, 4);
    // The row is taken as clicked, while the column is cut to the length of "de".
    clicked.click(9, 1);
    EXPECT_EQ(clicked.m.row, 1);
    EXPECT_EQ(clicked.m.column, 2);
}

// Lines of any length: the buffer and the restore copy grow, nothing of a
// long line is lost when it is written back, split or restored.
TEST(WtkEditModel, LongLinesKeepTheirWholeLength)
{
    std::string long_line;
    // Numbers with commas make a line in which a lost or moved piece shows, which a repeated
    // character would hide.
    for (int i = 0; long_line.size() < 5000; i++)
        long_line += std::to_string(i) + ",";
    std::string text = "short\n" + long_line + "\nlast";

    Field f({.text = text.c_str(), .mode = WTK_EDIT_MULTI});
    f.press(Keys{DOWN, END});
    EXPECT_EQ(f.m.column, static_cast<int>(long_line.size()));
    f.press(T("z"));  // longer than max_length: refused
    // Going down and up again leaves the shortened line and comes back to it, which writes it back
    // and renews the restore copy.
    f.press(Keys{BS, DOWN, UP});
    EXPECT_EQ(f.finish(), "short\n" + long_line.substr(0, long_line.size() - 1) + "\nlast\n");
    // Restores the line without its last character, because the copy was renewed on the return to
    // it.
    f.press(Keys{C_D, C_U});
    EXPECT_EQ(f.finish(), "short\n" + long_line.substr(0, long_line.size() - 1) + "\nlast\n");

    Field split({.text = long_line.c_str(), .mode = WTK_EDIT_MULTI});
    split.press(Keys{END});
    for (int i = 0; i < 3000; i++)
        split.press(Keys{LEFT});
    // Splits 3000 characters before the end, so both halves must come through whole.
    split.press(Keys{LF});
    EXPECT_EQ(split.finish(), long_line.substr(0, long_line.size() - 3000) + "\n" +
                                  long_line.substr(long_line.size() - 3000) + "\n");
    // Joining is not held to max_length: the line gets back its full length although typing into
    // it would be refused.
    split.press(Keys{BS});
    EXPECT_EQ(split.finish(), long_line + "\n");

    Field single({.text = long_line.c_str()});
    // One deleted character still leaves the line longer than max_length.
    single.press(Keys{DEL} + T("#"));
    EXPECT_EQ(single.finish(), long_line.substr(1));  // "#" refused: the line is full
}

// A key binding that changed the field's text (result 1): the text becomes
// the lines again with the cursor at its end.
TEST(WtkEditModel, ReloadTakesTheStoredText)
{
    Field single({.text = "old"});
    WtkEditChange change = wtk_edit_model_reload(&single.m, "renamed");
    EXPECT_EQ(change.redraw, WTK_EDIT_DRAW_ALL);
    EXPECT_EQ(single.m.column, 7);
    // The reload also renews the restore copy, so ^U gives the new text and not "old".
    single.press(Keys{C_U});
    EXPECT_EQ(single.finish(), "renamed");

    Field multi({.text = "a\nb", .mode = WTK_EDIT_MULTI});
    // The closing line feed ends the second line and does not start a third, so the cursor stands
    // after "yz" in row 1.
    wtk_edit_model_reload(&multi.m, "x\nyz\n");
    EXPECT_EQ(multi.m.row, 1);
    EXPECT_EQ(multi.m.column, 2);
    EXPECT_EQ(multi.finish(), "x\nyz\n");
}

}  // namespace
