// The root in a command line: where each token stands in the shell's
// syntax (quotes, command substitutions, backquotes and their nesting), and
// a reference to the root's environment variable that fits there.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "programs/lnchx/lnchx.h"

const char g_lx_root_variable[] = "TORVIK_APP_ROOT";

namespace {

enum Quote { UNQUOTED, DOUBLE, SINGLE };

// A token found in the line: where it starts, the quote it stands in, the
// backslash that escapes it (none: escape_length 0) and how many
// backquotes it stands in.
struct Place {
    std::size_t at;
    Quote quote;
    std::size_t escape_at, escape_length;
    int depth;
};

// A character of the text one level of backquotes sees, with the span of
// the line it was read from (two characters for an escaped one).
struct Char {
    char c;
    std::size_t at, length;
};
using Text = std::vector<Char>;

// What the shell reads in: a command (the line itself, "$(" or a
// backquoted one), "${", double or single quotes.
enum Kind { COMMAND, SUBSTITUTION, PARAMETER, IN_DOUBLE, IN_SINGLE };
struct Frame {
    Kind kind;
    int parentheses;  // open "(" inside a "$(" frame
};

struct Scan {
    const std::vector<bool> &token_start;  // by position in the line
    std::size_t token_length;
    std::vector<Place> places;
    int depth;  // the backquotes around the text being scanned
};

Quote quote_of(const std::vector<Frame> &stack)
{
    for (auto f = stack.rbegin(); f != stack.rend(); ++f) {
        if (f->kind == IN_SINGLE)
            return SINGLE;
        if (f->kind == IN_DOUBLE)
            return DOUBLE;
        if (f->kind != PARAMETER)
            return UNQUOTED;
    }
    return UNQUOTED;
}

// True when the token of the line starts at text[i] and stands unchanged
// in the text.
bool token_at(const Scan &scan, const Text &text, std::size_t i)
{
    if (i + scan.token_length > text.size() || text[i].length != 1 || !scan.token_start[text[i].at])
        return false;
    for (std::size_t k = 1; k < scan.token_length; k++)
        if (text[i + k].length != 1 || text[i + k].at != text[i].at + k)
            return false;
    return true;
}

void scan_command(Scan &scan, const Text &text);

// The text inside the backquote at text[open], read as the shell does: a
// backslash before "\", "`" and "$" (and '"' inside double quotes) only
// escapes it. Scans that text; returns the position behind the closing
// backquote.
std::size_t scan_backquoted(Scan &scan, const Text &text, std::size_t open, bool in_double)
{
    Text inner;
    std::size_t i = open + 1;
    while (i < text.size() && text[i].c != '`') {
        const Char &c = text[i];
        bool escapes = c.c == '\\' && i + 1 < text.size() &&
                       (std::strchr("\\`$", text[i + 1].c) != nullptr || (in_double && text[i + 1].c == '"'));
        if (escapes) {
            const Char &next = text[i + 1];
            inner.push_back({next.c, c.at, next.at + next.length - c.at});
            i += 2;
        } else {
            if (c.c == '\\' && i + 1 < text.size()) {
                inner.push_back(c);
                i++;
            }
            inner.push_back(text[i]);
            i++;
        }
    }
    scan.depth++;
    scan_command(scan, inner);
    scan.depth--;
    return std::min(i + 1, text.size());
}

// One character that may open or close a frame; the next position.
std::size_t step(Scan &scan, const Text &text, std::size_t i, std::vector<Frame> &stack)
{
    Frame &top = stack.back();
    char c = text[i].c;
    char next = i + 1 < text.size() ? text[i + 1].c : '\0';
    if (top.kind == IN_SINGLE) {
        if (c == '\'')
            stack.pop_back();
        return i + 1;
    }
    if (c == '\\') {
        if (token_at(scan, text, i + 1)) {
            scan.places.push_back({text[i + 1].at, quote_of(stack), text[i].at, text[i].length, scan.depth});
            return i + 1 + scan.token_length;
        }
        return i + 2;
    }
    if (c == '`')
        return scan_backquoted(scan, text, i, quote_of(stack) == DOUBLE);
    if (c == '$' && (next == '(' || next == '{')) {
        stack.push_back({next == '(' ? SUBSTITUTION : PARAMETER, 0});
        return i + 2;
    }
    bool in_double = quote_of(stack) == DOUBLE;
    if (top.kind == IN_DOUBLE) {
        if (c == '"')
            stack.pop_back();
    } else if (c == '"') {
        stack.push_back({IN_DOUBLE, 0});
    } else if (c == '\'' && !in_double) {
        stack.push_back({IN_SINGLE, 0});
    } else if (top.kind == SUBSTITUTION && c == '(') {
        top.parentheses++;
    } else if (top.kind == SUBSTITUTION && c == ')') {
        if (top.parentheses-- == 0)
            stack.pop_back();
    } else if (top.kind == PARAMETER && c == '}') {
        stack.pop_back();
    }
    return i + 1;
}

// Records the place of every token in a command's text.
void scan_command(Scan &scan, const Text &text)
{
    std::vector<Frame> stack{{COMMAND, 0}};
    for (std::size_t i = 0; i < text.size();) {
        if (token_at(scan, text, i)) {
            scan.places.push_back({text[i].at, quote_of(stack), 0, 0, scan.depth});
            i += scan.token_length;
        } else {
            i = step(scan, text, i, stack);
        }
    }
}

// A reference to the root's variable that gives the root as one word. A
// backslash before the token quoted the root's first character: unquoted
// that leaves the root, so the backslash goes; inside double quotes it
// stays a backslash, written again for every backquote around it.
std::string reference(const Place &place)
{
    Quote quote = place.quote;
    if (quote == DOUBLE && place.escape_length > 0)
        return std::string(std::size_t{2} << place.depth, '\\') + reference({place.at, quote, 0, 0, 0});
    std::string name = std::string("${") + g_lx_root_variable + "}";
    if (quote == DOUBLE)
        return name;
    if (quote == SINGLE)
        return "'\"" + name + "\"'";
    return "\"" + name + "\"";
}

bool plain_word(const char *text)
{
    for (const char *p = text; *p != '\0'; p++) {
        char c = *p;
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && std::strchr("/._-+,", c) == nullptr)
            return false;
    }
    return true;
}

}  // namespace

void lx_replace_root_token(std::string &line, const char *token, const char *root)
{
    std::size_t token_length = std::strlen(token);
    if (token_length == 0)
        return;
    if (plain_word(root)) {
        lx_replace_token(line, token, root);
        return;
    }
    std::vector<bool> token_start(line.size() + 1, false);
    for (std::size_t at = line.find(token); at != std::string::npos; at = line.find(token, at + token_length))
        token_start[at] = true;
    Scan scan{token_start, token_length, {}, 0};
    Text text;
    for (std::size_t i = 0; i < line.size(); i++)
        text.push_back({line[i], i, 1});
    scan_command(scan, text);
    std::sort(scan.places.begin(), scan.places.end(),
              [](const Place &a, const Place &b) { return a.at < b.at; });
    std::string result;
    std::size_t from = 0;
    for (const Place &place : scan.places) {
        std::size_t end = place.escape_length > 0 ? place.escape_at : place.at;
        result.append(line, from, end - from);
        result += reference(place);
        from = place.at + token_length;
    }
    result.append(line, from, std::string::npos);
    line = result;
}
