// The command-line option parser and the word splitter.
#include "support/cmdline.h"

#include <cstdlib>
#include <cstring>

#include "support/libkvs.h"
#include "support/string.h"

namespace {

// prepare_entry derives the kind from a name's last character. CMD_UNUSABLE marks an entry that
// the matching functions pass over.
enum CmdKind { CMD_UNUSABLE = -1, CMD_PLAIN = 0, CMD_NEEDS_VALUE = 1, CMD_OPTIONAL_VALUE = 2 };

struct CmdEntry {
    char name[CMD_NAME_SIZE];  // without its marker
    std::size_t length;
    int kind;
};

int kind_of_name(const char *name)
{
    std::size_t len = std::strlen(name);
    if (len == 0)
        return CMD_PLAIN;
    if (name[len - 1] == ':')
        return CMD_NEEDS_VALUE;
    if (name[len - 1] == '?')
        return CMD_OPTIONAL_VALUE;
    return CMD_PLAIN;
}

// Turns "-fn:" into the name "-fn", length 3, CMD_NEEDS_VALUE. The kind starts as unusable, so a
// null name, or one too long for the array, leaves an entry that cannot match instead of a
// shortened name that might.
void prepare_entry(CmdEntry &entry, const char *name)
{
    entry.name[0] = '\0';
    entry.length = 0;
    entry.kind = CMD_UNUSABLE;
    if (name == nullptr || STR_COPY(entry.name, name) == nullptr)
        return;
    entry.kind = kind_of_name(name);
    entry.length = std::strlen(entry.name);
    if (entry.kind != CMD_PLAIN)
        entry.name[--entry.length] = '\0';
}

bool is_positional(const CmdEntry &entry)
{
    // The name ":" is empty once its marker is gone. A lone "?" ends up empty too, but has the
    // other kind and matches nothing.
    return entry.kind == CMD_NEEDS_VALUE && entry.length == 0;
}

// The first usable entry with a non-empty name equal to the argument, or -1.
int find_exact(const CmdEntry *entries, int n, const char *arg)
{
    for (int i = 0; i < n; i++) {
        const CmdEntry &e = entries[i];
        if (e.kind != CMD_UNUSABLE && e.length > 0 && std::strcmp(e.name, arg) == 0)
            return i;
    }
    return -1;
}

// Tries the marked entries in table order: a name that starts the argument
// (the rest is the value) or the positional entry while it has no value.
bool place_by_prefix(const CmdEntry *entries, int n, char *arg, int *found, char **values)
{
    // The first fitting name wins, so a name that begins another must stand after it: with "-O:"
    // ahead of "-OM:", the argument "-OMx" would give -O the value "Mx".
    for (int i = 0; i < n; i++) {
        const CmdEntry &e = entries[i];
        if (e.kind != CMD_NEEDS_VALUE && e.kind != CMD_OPTIONAL_VALUE)
            continue;
        if (e.length > 0) {
            if (std::strncmp(arg, e.name, e.length) == 0) {
                found[i] = 1;
                values[i] = arg + e.length;
                return true;
            }
        } else if (is_positional(e) && arg[0] != '-' && values[i] == nullptr) {
            // found is not set here; a positional argument shows in values alone. A second one
            // finds the place taken and, if no later entry fits, is reported as unknown.
            values[i] = arg;
            return true;
        }
    }
    return false;
}

int report_unknown(const char *arg)
{
    char message[160];
    STR_FORMAT(message, "Unknown option %.99s\n", arg);
    kvs_log(message, KVS_LOG_STDOUT);
    return -1;
}

int report_missing_value(const char *arg)
{
    char message[160];
    STR_FORMAT(message, "Incorrect option use %.99s\n", arg);
    kvs_log(message, KVS_LOG_STDOUT);
    return -1;
}

}  // namespace

int cmd_parse(int argc, char **argv, int n, const char *const *names, int *found, char **values)
{
    if (n < 0 || names == nullptr || found == nullptr || values == nullptr)
        n = 0;
    CmdEntry entries[CMD_MAX_NAMES];
    int usable = n < CMD_MAX_NAMES ? n : CMD_MAX_NAMES;
    // Runs over all n names, so found is cleared even for those beyond CMD_MAX_NAMES, which get no
    // entry.
    for (int i = 0; i < n; i++) {
        if (i < usable)
            prepare_entry(entries[i], names[i]);
        found[i] = 0;
        if (names[i] != nullptr && kind_of_name(names[i]) != CMD_PLAIN)
            values[i] = nullptr;
    }
    if (argv == nullptr)
        return 0;

    for (int a = 1; a < argc && argv[a] != nullptr; a++) {
        char *arg = argv[a];
        // Exact names are tried first, so a full name is not swallowed by a shorter one that
        // begins it.
        int i = find_exact(entries, usable, arg);
        if (i >= 0) {
            found[i] = 1;
            int kind = entries[i].kind;
            if (kind == CMD_PLAIN)
                continue;
            char *next = a + 1 < argc ? argv[a + 1] : nullptr;
            // An argument that starts with a dash is not taken as a value. For "-l:", "-l -x" is
            // therefore an error, while "-l-x" goes to place_by_prefix and gives "-x".
            if (next != nullptr && next[0] != '-') {
                values[i] = next;
                a++;
            } else if (kind == CMD_NEEDS_VALUE) {
                found[i] = 0;
                return report_missing_value(arg);
            } else {
                // Clears a value left by an earlier use of the same option.
                values[i] = nullptr;
            }
            continue;
        }
        if (place_by_prefix(entries, usable, arg, found, values))
            continue;
        return report_unknown(arg);
    }
    return 0;
}

namespace {

bool is_quote(char c)
{
    return c == '"' || c == '\'' || c == '`';
}

// Walks the words of text; with words not NULL stores a heap copy of each.
// Returns the number of words, -1 when memory runs out.
int walk_words(const char *text, char **words)
{
    int count = 0;
    std::size_t i = 0;
    for (;;) {
        while (text[i] == ' ')
            i++;
        if (text[i] == '\0')
            break;
        std::size_t start;
        std::size_t end;
        if (is_quote(text[i])) {
            char quote = text[i];
            start = i + 1;
            end = start;
            while (text[end] != '\0' && text[end] != quote)
                end++;
            // An unclosed quote runs to the end of the text. Two quotes in a row give an empty
            // word, which counts.
            i = text[end] == quote ? end + 1 : end;
        } else {
            start = i;
            end = i;
            // A quote ends an open word once that word has two characters: ab"c d" gives ab and c
            // d, while a"b c" is split at the blank into a"b and c".
            while (text[end] != '\0' && text[end] != ' ' && !(is_quote(text[end]) && end - start >= 2))
                end++;
            i = end;
        }
        if (words != nullptr) {
            words[count] = strndup(text + start, end - start);
            if (words[count] == nullptr)
                return -1;
        }
        count++;
    }
    return count;
}

}  // namespace

char **cmd_split_words(const char *text, int *count)
{
    if (count != nullptr)
        *count = 0;
    if (text == nullptr)
        return nullptr;
    char buffer[2048];
    if (STR_COPY(buffer, text) == nullptr)
        return nullptr;
    str_trim(buffer);
    // The same walk first counts and then copies, so the two passes agree on the number unless a
    // copy fails.
    int total = walk_words(buffer, nullptr);
    if (total <= 0)
        return nullptr;
    // Zeroed, so that cmd_free_words can release a partly filled array after a failure; free
    // accepts the null entries.
    char **words = static_cast<char **>(std::calloc(static_cast<std::size_t>(total), sizeof(char *)));
    if (words == nullptr)
        return nullptr;
    if (walk_words(buffer, words) != total) {
        cmd_free_words(words, total);
        return nullptr;
    }
    if (count != nullptr)
        *count = total;
    return words;
}

void cmd_free_words(char **words, int count)
{
    if (words == nullptr)
        return;
    for (int i = 0; i < count; i++)
        std::free(words[i]);
    std::free(words);
}
