// Table reader of numbered message and help files: the message table and
// the help table of the program, and lookups by number.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "support/cnvasc.h"
#include "support/msg.h"
#include "support/msg_numbered.h"
#include "support/string.h"

// Keeps the message table and the help table as arrays of record pointers ended by NULL, chosen by
// kind. A load opens the stream, gathers the records in a vector and swaps the finished array in
// only after the whole file was read, so a failed load leaves the previous table in place. Lookups
// walk from the front, so the first record of a repeated number wins. Everything is module state
// without a lock, so a load must not overlap other calls.
char g_msg_error[MSG_ERROR_SIZE];
int g_msg_banner_off;

static MsgRecord **s_messages; // kind 2
static MsgRecord **s_help;     // kind 4
// NULL means that no stream is kept; the check after the search depends on that.
static FILE *s_table_fp;       // opened by msg_open_table_file
static char s_table_path[MSG_PATH_SIZE];

enum { TRACED_NUMBERS = 9999 };
static bool s_traced[TRACED_NUMBERS];

static char s_undefined[100];

// Hands out the address of the table pointer, so load and free can replace it; NULL marks an
// unknown kind.
static MsgRecord ***table_of(int kind)
{
    if (kind == MSG_KIND_MESSAGES)
        return &s_messages;
    return kind == MSG_KIND_HELP ? &s_help : nullptr;
}

static void free_records(MsgRecord **records)
{
    if (records == nullptr)
        return;
    for (MsgRecord **slot = records; *slot != nullptr; slot++)
        std::free(*slot);
    std::free(records);
}

int msg_open_table_file(const char *program, int kind, const char *dir)
{
    if (table_of(kind) == nullptr)
        return 0;
    // An earlier open that no load followed leaves its stream here, and it is closed before the
    // pointer is reused.
    if (s_table_fp != nullptr)
        str_close_file(&s_table_fp);
    const char *suffix = kind == MSG_KIND_MESSAGES ? "_ms" : "_he";
    char path[MSG_PATH_SIZE];
    // With true, an empty directory starts the full search.
    if (msg_search_numbered_file(program, suffix, dir, true, path) == 1)
        s_table_fp = msg_open_text_file(path);
    if (s_table_fp == nullptr) {
        STR_FORMAT(g_msg_error, "Couldn't find any %s-file for program %s !\n\n",
                   kind == MSG_KIND_MESSAGES ? "message" : "help", program != nullptr ? program : "");
        return 0;
    }
    // Kept because a syntax error is found only later, while reading, and its message names the
    // file.
    STR_COPY(s_table_path, path);
    return 1;
}

// Reads the kept stream into records; 1, or 0 with the reason in
// g_msg_error and records freed.
static int read_records(std::vector<MsgRecord *> *records, bool verbose)
{
    char line[MSG_NUMBERED_LINE_SIZE];
    int line_number = 0;
    MsgNumberedLine parts;
    int kind;
    while ((kind = msg_read_numbered_line(s_table_fp, line, &line_number, &parts)) != MSG_LINE_END) {
        if (kind == MSG_LINE_FAULTY) {
            STR_FORMAT(g_msg_error, "syntax error in file [ %s ] at line [ %d ] !\n", s_table_path, line_number);
            return 0;
        }
        MsgRecord *record = static_cast<MsgRecord *>(std::malloc(sizeof(MsgRecord)));
        if (record == nullptr) {
            STR_COPY(g_msg_error, "malloc error ocurred during file load process !\n");
            return 0;
        }
        record->number = cnv_leading_int(parts.start);
        msg_copy_numbered_text(record->text, parts);
        records->push_back(record);
        // This is the position in the table counted from 0, not the message number.
        if (verbose)
            std::fprintf(stderr, "index %d\n", static_cast<int>(records->size() - 1));
    }
    // The loop ends alike at the end of the file and on a read error; only the stream can tell
    // them apart, so it is asked before it is closed.
    if (std::ferror(s_table_fp)) {
        STR_COPY(g_msg_error, "error occurred during file operation (ferror) !\n");
        return 0;
    }
    return 1;
}

// The records as a new array ended by NULL; NULL when memory runs out.
static MsgRecord **to_array(const std::vector<MsgRecord *> &records)
{
    // The extra zeroed slot is the end mark: three records take four slots. A file without entries
    // still gives an array of one slot, so it loads as an empty table and not as a failure.
    MsgRecord **array = static_cast<MsgRecord **>(std::calloc(records.size() + 1, sizeof(MsgRecord *)));
    if (array != nullptr && !records.empty())
        std::memcpy(array, records.data(), records.size() * sizeof(MsgRecord *));
    return array;
}

static int load_table(const char *program, int kind, const char *dir, bool verbose)
{
    MsgRecord ***table = table_of(kind);
    if (table == nullptr || msg_open_table_file(program, kind, dir) == 0)
        return 0;
    std::vector<MsgRecord *> records;
    int result = 0;
    // The growing vector and the temporary text strings can throw; catching it here lets the
    // stream be closed and the failure returned as 0.
    try {
        result = read_records(&records, verbose);
    } catch (const std::bad_alloc &) {
        STR_COPY(g_msg_error, "malloc error ocurred during file load process !\n");
    }
    str_close_file(&s_table_fp);
    MsgRecord **array = result == 1 ? to_array(records) : nullptr;
    if (array == nullptr) {
        if (result == 1)
            STR_COPY(g_msg_error, "malloc error ocurred during file load process !\n");
        // The vector owns only its pointers, so the records of a failed load are freed one by one.
        for (MsgRecord *record : records)
            std::free(record);
        return 0;
    }
    // Text pointers and help slots handed out from the previous table become invalid here.
    free_records(*table);
    *table = array;
    return 1;
}

int msg_load_table(const char *program, int kind, const char *dir)
{
    return load_table(program, kind, dir, false);
}

int msg_load_table_verbose(const char *program, int kind, const char *dir)
{
    return load_table(program, kind, dir, true);
}

void msg_free_table(int kind)
{
    MsgRecord ***table = table_of(kind);
    if (table == nullptr)
        return;
    free_records(*table);
    *table = nullptr;
}

static const MsgRecord *find_message(int number)
{
    // One condition covers both a table never loaded and the end mark.
    for (MsgRecord **slot = s_messages; slot != nullptr && *slot != nullptr; slot++)
        if ((*slot)->number == number)
            return *slot;
    return nullptr;
}

// A text that was found lives as long as its table. The fallback is shared, so the next undefined
// number overwrites it.
const char *msg_text(int number)
{
    if (const MsgRecord *record = find_message(number))
        return record->text;
    STR_FORMAT(s_undefined, "Message number %d is not defined !!!", number);
    return s_undefined;
}

const char *msg_text_traced(int number)
{
    // The range check must come before the array access. The marks outlast a reload, so a number
    // is not written again for a new table.
    if (number >= 0 && number < TRACED_NUMBERS && !s_traced[number]) {
        s_traced[number] = true;
        std::fprintf(stderr, "%d\n", number);
    }
    return msg_text(number);
}

// A record whose text was stored empty still counts as present.
int msg_has_number(int number)
{
    return find_message(number) != nullptr ? 1 : 0;
}

MsgRecord **msg_find_help_slot(int number)
{
    if (s_help == nullptr)
        return nullptr;
    MsgRecord **slot = s_help;
    while (*slot != nullptr && (*slot)->number != number)
        slot++;
    // Without a match this is the address of the end mark, so callers test what the slot holds.
    return slot;
}

void msg_dump_table(int kind)
{
    MsgRecord ***table = table_of(kind);
    if (table == nullptr || *table == nullptr)
        return;
    // Prints in file order, repeated numbers included.
    for (MsgRecord **slot = *table; *slot != nullptr; slot++)
        std::printf("%6d. [ %s ]\n", (*slot)->number, (*slot)->text);
}
