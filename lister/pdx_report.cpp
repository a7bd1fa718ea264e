// Keyed reports: message texts with $1 and $2 filled in, handed line by
// line to the status sink; loading the message file.
#include "lister/pdx_report.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lister/settings.h"
#include "lister/vt.h"
#include "support/libkvs.h"
#include "support/msg.h"
#include "support/string.h"

namespace {

const char k_missing_key_report[] = "M0300";
const char k_empty_text_report[] = "M0310";
const char k_found_report[] = "M0130";

void log_status_line(const char *line)
{
    std::string text = line;
    text += '\n';
    kvs_log(text.c_str(), KVS_LOG_FILE_ONLY);
}

PdxStatusSink g_status_sink = log_status_line;

// A line under substitution: chars[i] came from an argument when
// from_arg[i] is set; such characters are never braces or placeholders.
struct MarkedLine {
    std::string chars;
    std::vector<bool> from_arg;
};

MarkedLine marked_from(const char *text)
{
    MarkedLine line{text != nullptr ? text : "", {}};
    line.from_arg.assign(line.chars.size(), false);
    return line;
}

bool is_line_char(const MarkedLine &line, std::size_t i, char c)
{
    return line.chars[i] == c && !line.from_arg[i];
}

// Position of the first "$n" in the line's own text, npos when none.
std::size_t find_placeholder(const MarkedLine &line, int n)
{
    std::string placeholder = "$" + std::to_string(n);
    for (std::size_t at = line.chars.find(placeholder); at != std::string::npos;
         at = line.chars.find(placeholder, at + 1)) {
        bool own = true;
        for (std::size_t i = 0; i < placeholder.size(); i++)
            own = own && !line.from_arg[at + i];
        if (own)
            return at;
    }
    return std::string::npos;
}

// Replaces the group around the first "$n" by arg.
void substitute(MarkedLine &line, int n, const char *arg)
{
    std::size_t at = find_placeholder(line, n);
    if (at == std::string::npos)
        return;
    std::size_t start = 0;
    for (std::size_t i = at; i > 0; i--) {
        if (is_line_char(line, i - 1, '{')) {
            start = i - 1;
            break;
        }
    }
    std::size_t end = line.chars.size();
    for (std::size_t i = at > 0 ? at - 1 : 0; i < line.chars.size(); i++) {
        if (is_line_char(line, i, '}')) {
            end = i + 1;
            break;
        }
    }
    std::string value = arg != nullptr ? arg : "";
    line.chars.replace(start, end - start, value);
    line.from_arg.erase(line.from_arg.begin() + static_cast<std::ptrdiff_t>(start),
                        line.from_arg.begin() + static_cast<std::ptrdiff_t>(end));
    line.from_arg.insert(line.from_arg.begin() + static_cast<std::ptrdiff_t>(start), value.size(), true);
}

// Copies the line into dst, cut to the capacity with an overflow report.
void store_cut(const MarkedLine &line, char *dst, std::size_t capacity)
{
    std::size_t len = line.chars.size();
    if (len >= capacity) {
        kvs_report_overflow(KVS_OVERFLOW_COPY, static_cast<long>(len), __FILE__, __LINE__);
        len = capacity - 1;
    }
    std::memcpy(dst, line.chars.data(), len);
    dst[len] = '\0';
}

void show(const char *line)
{
    g_status_sink(line);
}

bool is_empty(const char *text)
{
    return text == nullptr || text[0] == '\0';
}

// The texts of keys that a message file may lack, having been added later.
const char *built_in_text(const char *key)
{
    static const struct {
        const char *key;
        const char *text;
    } texts[] = {
        {"M0128", "Parts file {$1} cannot be opened or read and is not used"},
        {"M0129", "Parts file {$1} ended in an unfinished record; it was moved to {$2}"},
        {"M0131", "File {$1} is in use by another program; nothing was written"},
        {"M0132", "File {$1} could not be written: no space is left on its device"},
        {"M0133", "File {$1} could not be read"},
    };
    for (const auto &t : texts)
        if (std::strcmp(key, t.key) == 0)
            return t.text;
    return nullptr;
}

// The last resort when a report about a key cannot be shown either.
void show_fixed_line(const char *key, bool missing)
{
    std::string line = std::string("Message \"") + key + (missing ? "\" not found" : "\" has an empty text") +
                       " in message file \"" + g_msg_file + "\"";
    if (line.size() >= PDX_LINE_SIZE)
        line.resize(PDX_LINE_SIZE - 1);
    show(line.c_str());
}

// The line with "@" dropped and the arguments filled in one pass.
void fill_line(char (&line)[PDX_LINE_SIZE], const char *arg1, const char *arg2)
{
    MarkedLine marked = marked_from(line[0] == '@' ? line + 1 : line);
    if (!is_empty(arg1))
        substitute(marked, 1, arg1);
    if (!is_empty(arg2))
        substitute(marked, 2, arg2);
    store_cut(marked, line, sizeof line);
}

// Why a key's text cannot be shown.
enum KeyFault { KEY_MISSING, KEY_EMPTY };

// Shows the key's text. asked is the key whose fault this report is about
// (NULL for a first report): when this key cannot be shown either, the
// fixed line names asked and nothing is reported again.
void report(const char *key, const char *arg1, const char *arg2, const char *asked, KeyFault asked_fault)
{
    char line[PDX_LINE_SIZE];
    for (int n = 1;; n++) {
        int status = 0;
        if (msg_get_line(key, n, &status, line, sizeof line) == MSG_KEY_ABSENT) {
            if (n == 1 && built_in_text(key) != nullptr) {
                STR_COPY(line, built_in_text(key));
                fill_line(line, arg1, arg2);
                show(line);
                return;
            }
            if (asked != nullptr)
                show_fixed_line(asked, asked_fault == KEY_MISSING);
            else if (std::strcmp(key, k_missing_key_report) == 0)
                show_fixed_line(key, true);
            else
                report(k_missing_key_report, g_msg_file, "", key, KEY_MISSING);
            return;
        }
        if (status == -1)
            return;
        bool last = status == 1;
        if (n == 1 && last && line[0] == '\0') {
            if (asked != nullptr)
                show_fixed_line(asked, asked_fault == KEY_MISSING);
            else if (std::strcmp(key, k_empty_text_report) == 0)
                show_fixed_line(key, false);
            else
                report(k_empty_text_report, key, "", key, KEY_EMPTY);
            return;
        }
        fill_line(line, arg1, arg2);
        show(line);
        if (last)
            return;
    }
}

}  // namespace

void pdx_set_status_sink(PdxStatusSink sink)
{
    g_status_sink = sink != nullptr ? sink : log_status_line;
}

void pdx_report(const char *key, const char *arg1, const char *arg2)
{
    report(key != nullptr ? key : "", arg1, arg2, nullptr, KEY_MISSING);
}

void pdx_subst_arg(char *line, std::size_t capacity, int n, const char *arg)
{
    if (line == nullptr || capacity == 0)
        return;
    MarkedLine marked = marked_from(line);
    substitute(marked, n, arg);
    store_cut(marked, line, capacity);
}

int pdx_load_messages(char *path, std::size_t capacity, const char *suffix, const char *default_name,
                      const char *subdir)
{
    if (path == nullptr || capacity == 0)
        return -1;
    bool searched = path[0] == '\0';
    if (searched) {
        char dir[VT_DIR_SIZE] = "";
        int status;
        if (!vt_find_in(dir, default_name, "", "../", subdir, &status))
            return -1;
        if (str_format_sized(__FILE__, __LINE__, capacity, path, "%s%s", dir,
                             default_name != nullptr ? default_name : "") < 0) {
            path[0] = '\0';
            return -1;
        }
    }
    str_trim(path);
    if (msg_load_texts(path) != 0) {
        char suffixed[VT_DIR_SIZE];
        if (STR_FORMAT(suffixed, "%s%s", path, suffix != nullptr ? suffix : "") < 0 ||
            std::strlen(suffixed) >= capacity || msg_load_texts(suffixed) != 0)
            return -1;
        str_copy_sized(path, suffixed, capacity, __FILE__, __LINE__);
    }
    // Reported only now: before loading there was no text for it.
    if (searched)
        pdx_report(k_found_report, path, "");
    return 0;
}
