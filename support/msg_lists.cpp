// List reader of numbered message files: entries sorted into three lists
// by number.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/cnvasc.h"
#include "support/memory.h"
#include "support/msg.h"
#include "support/msg_numbered.h"
#include "support/string.h"

// The lists last appended to and their ends, so a load appends at once.
static struct {
    // Only compared, never followed, so it may outlive the lists it was taken from.
    MsgLists *lists;
    // NULL means not known yet or an empty list; end_of then looks at the head.
    MsgEntry *ends[MSG_RANGE_COUNT];
} s_ends;

static int s_loads; // numbered files loaded by msg_load_numbered

// The caller has already refused numbers outside 0-50000, so two limits suffice: 99 is low, 100
// and 4999 are middle, 5000 is high.
static int range_of(int number)
{
    if (number < 100)
        return MSG_RANGE_LOW;
    return number < 5000 ? MSG_RANGE_MIDDLE : MSG_RANGE_HIGH;
}

// The last entry of one list; found by walking when the lists are not
// the ones last appended to.
static MsgEntry *end_of(MsgLists *lists, int range)
{
    // There is one set of ends for all lists, so appending to two MsgLists in turn walks to the
    // end at every change.
    if (s_ends.lists != lists) {
        s_ends.lists = lists;
        for (MsgEntry *&end : s_ends.ends)
            end = nullptr;
    }
    MsgEntry *&end = s_ends.ends[range];
    // The head decides over the remembered end: when a caller has zeroed the heads, the old end
    // must not receive the next entry.
    if (lists->heads[range] == nullptr)
        end = nullptr;
    else if (end == nullptr)
        for (end = lists->heads[range]; end->next != nullptr; end = end->next) {
        }
    return end;
}

MsgLists *msg_add_numbered(const char *number_text, const char *text, MsgLists *lists)
{
    if (lists == nullptr)
        return nullptr;
    int number = number_text != nullptr ? cnv_leading_int(number_text) : 0;
    if (number < 0 || number > 50000) {
        std::fprintf(stderr, "message index [ %d ] out of range [ 0 - 50000 ] !\n", number);
        return lists;
    }
    MsgEntry *entry = static_cast<MsgEntry *>(std::malloc(sizeof(MsgEntry)));
    if (entry == nullptr) {
        std::fputs("memory allocator (malloc) error ocurred !\n", stderr);
        return lists;
    }
    // The entry is linked only after its text exists, so a failure here leaves the lists
    // unchanged.
    entry->text = str_dup(text);
    if (entry->text == nullptr) {
        std::fputs("string duplicator error (strdup) occured !\n", stderr);
        std::free(entry);
        return lists;
    }
    entry->number = number;
    entry->next = nullptr;
    int range = range_of(number);
    MsgEntry *end = end_of(lists, range);
    if (end == nullptr)
        lists->heads[range] = entry;
    else
        end->next = entry;
    // Must follow every append, or the next one would overwrite the next pointer of an earlier
    // entry and lose this one.
    s_ends.ends[range] = entry;
    return lists;
}

MsgLists *msg_parse_numbered_line(const char *line, MsgLists *lists)
{
    MsgNumberedLine parts;
    // Only an entry line gets past the switch, because parts is filled for no other kind.
    switch (msg_split_numbered_line(line, &parts)) {
    case MSG_LINE_SKIP:
        return lists;
    case MSG_LINE_FAULTY:
        std::fputs("syntax error in message file. Please correct it !\n", stderr);
        return lists;
    }
    // The number field: what stands before the first quote, of at most 10
    // characters; a longer one reads as 0.
    std::string field(parts.start, static_cast<std::size_t>(parts.text - 1 - parts.start));
    // Blanks go before the length limit applies: "12" followed by ten blanks is 12 characters long
    // but still reads as 12.
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t'))
        field.pop_back();
    char number_text[11] = "";
    STR_COPY(number_text, field.c_str());
    char text[MSG_NUMBERED_TEXT_SIZE];
    msg_copy_numbered_text(text, parts);
    return msg_add_numbered(number_text, text, lists);
}

MsgLists *msg_load_numbered(MsgLists *lists, const char *dir, const char *program)
{
    FILE *fp = msg_open_message_file(0, dir, program);
    if (fp == nullptr)
        return nullptr;
    s_loads++;
    char line[MSG_NUMBERED_LINE_SIZE];
    while (str_read_line(line, sizeof line, fp) != nullptr)
        msg_parse_numbered_line(line, lists);
    if (std::ferror(fp))
        std::fputs("error occurred while reading message file (ferror) !\n", stderr);
    std::fclose(fp);
    return lists;
}

// Searches a single list, so the caller passes the head of the range the number belongs to. An
// entry stored with empty text is passed over, and a later one with the same number can answer
// instead.
MsgEntry *msg_find_numbered(MsgEntry *head, int number)
{
    for (MsgEntry *entry = head; entry != nullptr; entry = entry->next)
        if (entry->number == number && entry->text[0] != '\0')
            return entry;
    // A miss is reported only after a file was loaded; lists filled through msg_add_numbered alone
    // stay silent.
    if (s_loads > 0)
        std::fprintf(stderr, "couldn't find message number [ %d ]\n", number);
    return nullptr;
}

void msg_free_numbered(MsgLists *lists)
{
    if (lists == nullptr)
        return;
    // The reference clears each head in place, so the same MsgLists can be loaded again.
    for (MsgEntry *&head : lists->heads) {
        while (head != nullptr) {
            MsgEntry *next = head->next;
            mem_free(&head->text);
            std::free(head);
            head = next;
        }
    }
    // The remembered ends now point at freed entries; forgetting the lists makes end_of reset them
    // before the next append.
    if (s_ends.lists == lists)
        s_ends.lists = nullptr;
}
