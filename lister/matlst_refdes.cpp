// Reference designators: membership by head, natural order and the
// compression of a sorted designator list into run texts.
#include <cstring>
#include <string>

#include "lister/matlst.h"
#include "support/libkvs.h"
#include "support/string.h"

namespace {

// A designator split into its parts; all empty for a text that is none.
struct Designator {
    // The letters and digits together: "R12A" has head "R12", letters "R", digits "12" and suffix
    // "A".
    char head[ML_TEXT_SIZE];
    char letters[ML_TEXT_SIZE];
    // A copied Designator would still point into the head of the one it was copied from.
    const char *digits;  // inside head
    char suffix[ML_TEXT_SIZE];
};

void split_designator(const char *text, Designator *d)
{
    d->letters[0] = '\0';
    // Set before the split can fail, so that digits is a valid string even for a text that is no
    // designator.
    d->digits = "";
    char work[ML_TEXT_SIZE];
    int first_digit = 0;
    if (STR_COPY(work, text != nullptr ? text : "") == nullptr ||
        !kvs_split_code(work, d->head, d->suffix, &first_digit)) {
        d->head[0] = '\0';
        d->suffix[0] = '\0';
        return;
    }
    // first_digit counts from 1, so for "R12" it is 2 and one letter is copied.
    std::size_t letters = static_cast<std::size_t>(first_digit - 1);
    std::memcpy(d->letters, d->head, letters);
    d->letters[letters] = '\0';
    d->digits = d->head + letters;
}

// Orders two digit strings by their decimal values without converting them.
int compare_numbers(const char *a, const char *b)
{
    // Without leading zeros the longer string is the larger number: "007" against "12" becomes "7"
    // against "12". Numbers of any length compare without overflow.
    while (*a == '0')
        a++;
    while (*b == '0')
        b++;
    std::size_t la = std::strlen(a);
    std::size_t lb = std::strlen(b);
    if (la != lb)
        return la > lb ? 1 : -1;
    return std::strcmp(a, b);
}

// Turns a signed result into the list sort's code: 1 puts the first item after the second, 2 puts
// it before, 0 is a tie.
int order_of(int comparison)
{
    return comparison == 0 ? 0 : (comparison > 0 ? 1 : 2);
}

// Tests the start of the text only, so an empty mark matches every text.
bool is_placeholder(const char *text)
{
    const char *mark = g_ml.defrefdes;
    return std::strncmp(text, mark, std::strlen(mark)) == 0;
}

const char *suffix_of(const char *text, char *buf, std::size_t capacity)
{
    Designator d;
    split_designator(text, &d);
    str_copy_sized(buf, d.suffix, capacity, __FILE__, __LINE__);
    return buf;
}

// Equal length, equal but for the last character, which rises by one.
bool continues_run(const char *prev, const char *cur)
{
    std::size_t n = std::strlen(prev);
    // An empty suffix has no last character to raise, so "R1" followed by "R1A" is no run.
    if (n == 0 || n != std::strlen(cur) || std::strncmp(prev, cur, n - 1) != 0)
        return false;
    return static_cast<unsigned char>(cur[n - 1]) == static_cast<unsigned char>(prev[n - 1]) + 1;
}

// The text being built for the group that target will hold.
struct Compressor {
    char out[ML_TEXT_SIZE];
    // A share of the list's own item, held because the walk moves on before the group's text is
    // complete.
    StrObj *target;
    // While true, the latest suffixes are held back and not yet in out.
    bool run;
    // Suffixes in the current run, counting the one already written; 1 outside a run.
    int len;
};

void close_run(Compressor *c, const char *suffix)
{
    if (!c->run)
        return;
    // Two neighbours are joined by delim2, as there is nothing between them to leave out; from
    // three on, delim3 stands for the middle ones.
    STR_CAT(c->out, c->len <= 2 ? g_ml.delim2 : g_ml.delim3);
    STR_CAT(c->out, suffix);
    c->run = false;
    c->len = 1;
}

void start_group(Compressor *c, StrObj *item, const char *text)
{
    // Only the first group has no earlier target whose finished text must be stored.
    if (c->target != nullptr)
        strobj_set(c->target, c->out);
    strobj_release(&c->target);
    strobj_share(item, &c->target);
    STR_COPY(c->out, text);
}

// One item with the same head as the one before it; true when the item
// stays in the list.
bool add_same_head(Compressor *c, StrObj *item, const char *prev_suffix, const char *cur, const char *cur_suffix)
{
    bool duplicate = std::strcmp(prev_suffix, cur_suffix) == 0;
    if (!duplicate && continues_run(prev_suffix, cur_suffix)) {
        c->run = true;
        c->len++;
    } else {
        // The run ended at the item before this one, so its suffix is the one to write.
        close_run(c, prev_suffix);
    }
    if (c->run)
        return false;
    // A repeated designator without suffix has nothing to append, so it becomes a group of its
    // own, "(R1)", and keeps its place in the list.
    if (duplicate && cur_suffix[0] == '\0') {
        start_group(c, item, "(");
        STR_CAT(c->out, cur);
        STR_CAT(c->out, ")");
        return true;
    }
    STR_CAT(c->out, g_ml.delim2);
    if (duplicate) {
        STR_CAT(c->out, "(");
        STR_CAT(c->out, cur_suffix);
        STR_CAT(c->out, ")");
    } else {
        STR_CAT(c->out, cur_suffix);
    }
    return false;
}

}  // namespace

// Compares heads only, so "R12A" is found in a text holding "R12" or "R12B". The text is cut at
// delim1, or taken whole when delim1 is empty.
bool ml_refdes_in_text(const char *designator, const char *text)
{
    Designator wanted;
    split_designator(designator, &wanted);
    std::string rest = text != nullptr ? text : "";
    const std::string delim = g_ml.delim1;
    for (;;) {
        std::size_t at = delim.empty() ? std::string::npos : rest.find(delim);
        Designator piece;
        split_designator(rest.substr(0, at).c_str(), &piece);
        if (std::strcmp(piece.head, wanted.head) == 0)
            return true;
        if (at == std::string::npos)
            return false;
        rest.erase(0, at + delim.size());
    }
}

bool ml_refdes_in_list(const char *designator, CList *list)
{
    if (list == nullptr)
        return false;
    StrObj *item = nullptr;
    while (clist_next(list, &item) == 1) {
        if (ml_refdes_in_text(designator, strobj_text(item))) {
            // The walk is left early, so the item it holds must be given back here.
            strobj_release(&item);
            return true;
        }
    }
    return false;
}

int ml_refdes_compare(StrObj *a, StrObj *b)
{
    const char *ta = strobj_text(a);
    const char *tb = strobj_text(b);
    bool pa = is_placeholder(ta);
    bool pb = is_placeholder(tb);
    if (pa || pb)
        return pa && pb ? 0 : (pa ? 1 : 2);
    Designator da;
    Designator db;
    split_designator(ta, &da);
    split_designator(tb, &db);
    if (std::strcmp(da.head, db.head) == 0)
        return order_of(str_compare(da.suffix, db.suffix));
    // Numbers decide by value, so "R2" comes before "R10", which a plain text comparison would
    // reverse.
    if (std::strcmp(da.letters, db.letters) == 0)
        return order_of(compare_numbers(da.digits, db.digits));
    return str_compare(da.letters, db.letters) > 0 ? 1 : 2;
}

int ml_refdes_compare(void *a, void *b)
{
    return ml_refdes_compare(static_cast<StrObj *>(a), static_cast<StrObj *>(b));
}

// Needs a sorted list, as each item is compared only with the one before it. R1A, R1B, R1C, R1E,
// R2 become two items: "R1A", delim3, "C", delim2, "E" in the first, and "R2".
void ml_refdes_compress(CList *list)
{
    StrObj *item = nullptr;
    if (list == nullptr || clist_next(list, &item) != 1)
        return;
    Compressor c = {};
    c.len = 1;
    // A copy, because the item may be rewritten or removed before its text is compared with the
    // next.
    std::string prev = strobj_text(item);
    start_group(&c, item, prev.c_str());
    int more = clist_next(list, &item);
    while (more == 1) {
        std::string cur = strobj_text(item);
        char prev_suffix[ML_TEXT_SIZE];
        char cur_suffix[ML_TEXT_SIZE];
        suffix_of(prev.c_str(), prev_suffix, sizeof prev_suffix);
        suffix_of(cur.c_str(), cur_suffix, sizeof cur_suffix);
        bool stays = true;
        if (!ml_refdes_in_text(prev.c_str(), cur.c_str())) {
            // An open run must be written out first, since start_group stores the old group's text
            // and begins a new one.
            close_run(&c, prev_suffix);
            start_group(&c, item, cur.c_str());
        } else {
            stays = add_same_head(&c, item, prev_suffix, cur.c_str(), cur_suffix);
        }
        prev = cur;
        if (stays) {
            more = clist_next(list, &item);
        } else {
            // Removal already moves item to the next one; a further clist_next would skip it.
            clist_remove(list, &item, 0);
            more = item != nullptr ? 1 : 0;
        }
    }
    char last_suffix[ML_TEXT_SIZE];
    // No later item closes the last run or stores the last group, so both are done here.
    close_run(&c, suffix_of(prev.c_str(), last_suffix, sizeof last_suffix));
    strobj_set(c.target, c.out);
    strobj_release(&c.target);
}
