// Help reader of numbered help files: an array of records for the caller.
#include <cstdio>
#include <cstdlib>

#include "support/cnvasc.h"
#include "support/msg.h"
#include "support/msg_numbered.h"

// Turns a numbered help file into a heap array of records that the caller owns. The load opens the
// stream, counts what the given array already holds, then takes one parsed line at a time and lets
// append grow the array by one slot. The array is ended by NULL after every append, so counting
// and freeing need no stored length.
static int s_help_loads; // help files loaded by msg_load_help

static std::size_t count_of(MsgHelpRecord **array)
{
    std::size_t n = 0;
    while (array != nullptr && array[n] != nullptr)
        n++;
    return n;
}

// Appends one record, keeping the array ended by NULL; false when memory
// runs out (the array is then as it was).
static bool append(MsgHelpRecord ***array, std::size_t *count, int number, const MsgNumberedLine &parts)
{
    MsgHelpRecord *record = static_cast<MsgHelpRecord *>(std::malloc(sizeof(MsgHelpRecord)));
    if (record == nullptr)
        return false;
    // Two slots more than the count: one for the new record, one for the end mark, so 3 records
    // need 5 slots. A failed realloc leaves the old block intact, which keeps the caller's array
    // usable.
    MsgHelpRecord **grown =
        static_cast<MsgHelpRecord **>(std::realloc(*array, (*count + 2) * sizeof(MsgHelpRecord *)));
    if (grown == nullptr) {
        std::free(record);
        return false;
    }
    record->number = number;
    msg_copy_numbered_text(record->text, parts);
    grown[*count] = record;
    grown[*count + 1] = nullptr;
    *array = grown;
    ++*count;
    return true;
}

// Growing may move the array, so after a load that returned an array the caller must use that
// pointer and drop the one passed in.
MsgHelpRecord **msg_load_help(MsgHelpRecord **array, const char *dir, const char *program)
{
    FILE *fp = msg_open_help_file(0, dir, program);
    if (fp == nullptr)
        return nullptr;
    s_help_loads++;
    std::size_t count = count_of(array);
    if (array == nullptr) {
        // One zeroed slot is already a complete empty array, so a file without entries does not
        // look like a failed load.
        array = static_cast<MsgHelpRecord **>(std::calloc(1, sizeof(MsgHelpRecord *)));
        if (array == nullptr) {
            std::fputs("malloc error ocurred during help-file load process !\n", stderr);
            std::fclose(fp);
            return nullptr;
        }
    }
    char line[MSG_NUMBERED_LINE_SIZE];
    int line_number = 0;
    MsgNumberedLine parts;
    int kind;
    while ((kind = msg_read_numbered_line(fp, line, &line_number, &parts)) != MSG_LINE_END) {
        if (kind == MSG_LINE_FAULTY)
            std::fprintf(stderr, "syntax error at line [ %d ] in help-file !\n", line_number);
        else if (!append(&array, &count, cnv_leading_int(parts.start), parts))
            std::fputs("malloc error ocurred during help-file load process !\n", stderr);
    }
    if (std::ferror(fp))
        std::fputs("error occurred while reading help-file (ferror) !\n", stderr);
    std::fclose(fp);
    return array;
}

void msg_free_help(MsgHelpRecord **array)
{
    if (array == nullptr)
        return;
    for (MsgHelpRecord **slot = array; *slot != nullptr; slot++)
        std::free(*slot);
    std::free(array);
}
