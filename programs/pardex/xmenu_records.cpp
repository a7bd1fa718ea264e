// The record operations of the parts-file editor: the start of every
// operation, Add, and the record window (one captioned value field per data
// field) with its OK, which stores a new record or the edited one of a
// Change. The search forms of Change, Delete and List are in
// xmenu_search.cpp.
#include <cstring>
#include <string>
#include <vector>

#include "lister/pdx.h"
#include "programs/pardex/xmenu.h"
#include "support/string.h"
#include "support/sys.h"
#include "toolkit/wtk.h"

namespace {

// The record a Change shows in the form: its key and its values as the
// form was opened with them. The record stays in the file until the edited
// one replaces it.
struct ChangedRecord {
    bool active = false;
    std::string key;
    std::vector<std::string> values;
};
ChangedRecord s_changed;

void forget_changed_record(void)
{
    s_changed.active = false;
    s_changed.key.clear();
    s_changed.values.clear();
}

std::vector<std::string> value_texts(CList *values)
{
    std::vector<std::string> texts;
    StrObj *value = nullptr;
    while (values != nullptr && clist_next(values, &value) == 1)
        texts.emplace_back(strobj_text(value));
    return texts;
}

}  // namespace

int pfe_tell_put_aside(const PdxFile *pf)
{
    const char *aside = pdx_aside_path(pf);
    if (aside[0] == '\0')
        return 0;
    const char *slash = std::strrchr(aside, '/');
    char text[XM_LINE_TEXT_SIZE];
    xm_label_text("UNFINISHED_ASIDE", "Unfinished last record put aside:", nullptr, text);
    std::string line = std::string(text) + " " + (slash != nullptr ? slash + 1 : aside);
    pfe_show_status(line.c_str());
    return 1;
}

void pfe_show_status_key(const char *key)
{
    xm_msg_text(key, g_text_buf, -1);
    std::size_t length = std::strlen(g_text_buf);
    while (length > 0 && g_text_buf[length - 1] == '\n')
        g_text_buf[--length] = '\0';
    pfe_show_status(g_text_buf);
}

int pfe_open_current(int delete_check)
{
    if (!pfe_may_start_operation())
        return -1;
    // What the status line told of an earlier operation no longer applies.
    pfe_show_status("");
    if (g_current_pf[0] == '\0') {
        xm_show_message("NOPFSPEC");
        return -1;
    }
    if (sys_path_usable(g_current_pf, SYS_PATH_READABLE) != 1) {
        xm_show_message("NOPFFOUND");
        return -1;
    }
    if (pdx_new(&g_open_pf, g_current_pf) != 0) {
        xm_show_message("NOPFFOUND");
        return -1;
    }
    int r = pdx_open(&g_open_pf, 0, 0, nullptr);
    if (delete_check && r != 0) {
        // The file opened a moment ago: what fails now is its reading.
        if (r == PDX_CANNOT_OPEN)
            pfe_show_not_stored(PDX_UNREADABLE);
        else
            xm_show_message("PFCORRUPT");
        pdx_close(&g_open_pf);
        return -1;
    }
    return 0;
}

void pfe_show_record_form(CList *values)
{
    int count = pdx_field_count(g_open_pf);
    pfe_rows_reset(count);
    pfe_start_page(g_pfe.record_page);
    CList *defs = pdx_field_defs(g_open_pf);
    int lh = g_xm_line_height;
    int y = static_cast<int>(-2.5 * lh);
    PdxFieldDef *def = nullptr;
    StrObj *value = nullptr;
    for (int n = 1; n <= count && clist_next(defs, &def) == 1; n++) {
        y += 4 * lh;
        char caption[256];
        STR_FORMAT(caption, "%s (max. length %d) ", strobj_text(def->name), def->width);
        std::size_t i = static_cast<std::size_t>(n - 1);
        g_pfe_rows.name_captions[i] = pfe_make_row_caption(g_pfe.record_page, y, caption);
        g_pfe_rows.name_fields[i] = pfe_make_row_field(g_pfe.record_page, g_pfe_rows.name_captions[i], "");
        if (values != nullptr && clist_next(values, &value) == 1) {
            char text[PDX_TEXT_SIZE];
            if (STR_COPY(text, strobj_text(value)) != nullptr)
                wtk_text_set(wtk_window_of(g_pfe_rows.name_fields[i]), {10, 0, text});
        }
    }
    // A walk that stops before the end still holds the last element.
    pdx_fielddef_release(&def);
    strobj_release(&value);
    clist_release(&defs);
    pfe_end_page(g_pfe.record_page, y + 5 * lh);
    wtk_show(&g_pfe.record_window);
    pfe_set_unfinished_window(g_pfe.record_window);
}

int pfe_add(void *)
{
    if (pfe_open_current(0) != 0)
        return -1;
    forget_changed_record();
    pfe_show_record_form(nullptr);
    return 0;
}

int pfe_begin_change(const char *key, CList *values)
{
    forget_changed_record();
    s_changed.active = true;
    s_changed.key = key;
    s_changed.values = value_texts(values);
    pfe_show_record_form(values);
    return 0;
}

namespace {

// The message of a refusal: its key and the built-in default.
struct Refusal {
    int result;
    const char *key;
    const char *dflt;
};

const Refusal k_refusals[] = {
    {PDX_KEY, "KEYEXISTS", ""},
    {PDX_CANNOT_OPEN, "NOPFFOUND", ""},
    {PDX_MALFORMED, "PFCORRUPT", ""},
    // The values passed the form's check against the fields as they were read.
    {PDX_VALUE_COUNT, "PFCHANGED",
     "The parts file was changed meanwhile: its fields are no longer\n"
     "those of the record window. Nothing was written.\n"},
    {PDX_BAD_VALUE, "PFCHANGED",
     "The parts file was changed meanwhile: its fields are no longer\n"
     "those of the record window. Nothing was written.\n"},
    {PDX_IN_USE, "PFINUSE",
     "The parts file is in use by another program. Nothing was written.\n"
     "Try again once that program has finished with it.\n"},
    {PDX_KEY_TOO_LONG, "KEYTOOLONG",
     "The key of this record would be longer than 255 characters.\n"
     "Nothing was written. Shorten the values of the key fields:\n"},
    {PDX_NO_SPACE, "NOSPACE",
     "No space is left on the device of the parts file.\n"
     "Nothing was written.\n"},
    {PDX_UNREADABLE, "PFUNREADABLE",
     "The parts file could not be read (a read error of its device).\n"
     "Nothing was written.\n"},
};

// The names of the key fields of g_open_pf, one a line, appended to g_text_buf.
void append_key_field_names(void)
{
    for (const std::string &name : pfe_key_field_names()) {
        STR_CAT(g_text_buf, name.c_str());
        STR_CAT(g_text_buf, "\n");
    }
}

}  // namespace

// Why the store refused, into g_text_buf.
static void not_stored_reason(int result)
{
    const char *key = "UNWRITABLE", *dflt = "";
    for (const Refusal &refusal : k_refusals) {
        if (refusal.result == result) {
            key = refusal.key;
            dflt = refusal.dflt;
        }
    }
    xm_msg_text(key, g_text_buf, -1);
    if (g_text_buf[0] == '\0')
        STR_COPY(g_text_buf, dflt);
    if (result == PDX_KEY_TOO_LONG)
        append_key_field_names();
}

void pfe_show_not_stored(int result)
{
    not_stored_reason(result);
    wtk_show_box({g_xm.help_box, g_text_buf, -1, -1});
}

// After a refused store: why, and whether to leave the form with the file
// as it was (1) or go back to it (0).
static int ask_leave_not_stored(int result)
{
    not_stored_reason(result);
    char question[XM_TEXT_BUF_SIZE];
    xm_msg_text("NOTSTORED_LEAVE", question, -1);
    if (question[0] == '\0')
        STR_COPY(question, "Leave the record window ? The parts file stays as it was.\n");
    STR_CAT(g_text_buf, question);
    return xm_ask_text_buf();
}

namespace {

// The form's value of field n, trimmed; the empty text when it has none.
std::string form_value(int n)
{
    std::size_t i = static_cast<std::size_t>(n - 1);
    int field = i < g_pfe_rows.name_fields.size() ? g_pfe_rows.name_fields[i] : 0;
    const WtkLabel *label = field != 0 ? wtk_get_text(wtk_window_of(field)) : nullptr;
    std::string value = label != nullptr && label->text != nullptr ? label->text : "";
    value.push_back('\0');
    str_trim(value.data());
    value.resize(std::strlen(value.c_str()));
    return value;
}

// The check of one value: 0, or PDX_TOO_LONG or PDX_BAD_CHAR. A value that
// would read back as a comment line counts as a character not allowed.
int check_value(const std::string &value, int n)
{
    char allowed[256];
    int r = pdx_validate_value(value.c_str(), n, g_open_pf, allowed);
    if (r == PDX_VALID && value.compare(0, 2, "$$") == 0)
        return PDX_BAD_CHAR;
    return r == PDX_TOO_LONG || r == PDX_BAD_CHAR ? r : PDX_VALID;
}

void list_faulty_value(int result, int n)
{
    xm_append_msg_text(result == PDX_TOO_LONG ? "FIELD_TOO_LONG" : "FIELD_BAD_CHAR", g_text_buf);
    char number[32];
    STR_FORMAT(number, " %d\n", n);
    STR_CAT(g_text_buf, number);
}

// Whether to add the edited values of a Change as a new record, its
// record having been deleted by another program meanwhile: 1 yes.
int ask_add_gone_record(void)
{
    xm_msg_text("RECORDGONE", g_text_buf, -1);
    if (g_text_buf[0] == '\0')
        STR_COPY(g_text_buf, "The record is no longer in the parts file: another program\n"
                             "has deleted it meanwhile. Nothing was written.\n"
                             "Add the edited values as a new record ?\n");
    return xm_ask_text_buf();
}

// The result of store_record when the user keeps the form unstored.
const int k_form_kept = PDX_GONE;

// Whether both handles read the same names, widths and allowed characters.
bool same_field_defs(PdxFile *a, PdxFile *b)
{
    CList *defs_a = pdx_field_defs(a), *defs_b = pdx_field_defs(b);
    PdxFieldDef *def_a = nullptr, *def_b = nullptr;
    bool same = true;
    for (;;) {
        int more_a = clist_next(defs_a, &def_a), more_b = clist_next(defs_b, &def_b);
        if (more_a != 1 || more_b != 1) {
            same = same && more_a == more_b;
            break;
        }
        same = same && def_a->width == def_b->width &&
               std::strcmp(strobj_text(def_a->name), strobj_text(def_b->name)) == 0 &&
               std::memcmp(def_a->allowed, def_b->allowed, sizeof def_a->allowed) == 0;
    }
    // A walk that stops before the end still holds the last element.
    pdx_fielddef_release(&def_a);
    pdx_fielddef_release(&def_b);
    clist_release(&defs_a);
    clist_release(&defs_b);
    return same;
}

// The values of the Change's record as the file holds it now, when the
// file still has the fields it was read with and holds the record; false
// otherwise (the store's replace then tells what has become of them).
bool record_now(std::vector<std::string> *now)
{
    PdxFile *pf = nullptr;
    CList *values = nullptr;
    bool found = pdx_new(&pf, g_open_pf->path) == 0 && pdx_open(&pf, 0, 0, nullptr) == PDX_OK &&
                 pdx_field_count(pf) == pdx_field_count(g_open_pf) && same_field_defs(pf, g_open_pf);
    if (found) {
        int keys_now[PDX_KEY_COUNT], keys_then[PDX_KEY_COUNT];
        pdx_get_keys(pf, keys_now);
        pdx_get_keys(g_open_pf, keys_then);
        found = std::memcmp(keys_now, keys_then, sizeof keys_now) == 0 &&
                pdx_read_record(&pf, s_changed.key.c_str(), &values) == PDX_OK;
    }
    if (found)
        *now = value_texts(values);
    clist_release(&values);
    pdx_close(&pf);
    return found;
}

// Whether to overwrite the Change's record, which another program has
// changed since the form was opened: 1 yes.
int ask_overwrite_changed_record(void)
{
    xm_msg_text("RECORDCHANGED", g_text_buf, -1);
    if (g_text_buf[0] == '\0')
        STR_COPY(g_text_buf, "The record was changed meanwhile by another program.\n"
                             "Nothing was written. Overwrite it with the values\n"
                             "of the record window ?\n");
    return xm_ask_text_buf();
}

// Replaces the Change's record while the file holds it as the form was
// opened with it. When another program changed it meanwhile the user is
// asked; with a Yes what the file now holds counts as what the form was
// opened with, and the replace is tried again. The store's result; *kept
// is set with a No, nothing then written.
int replace_changed_record(CList *values, bool *kept)
{
    for (;;) {
        int r = pdx_replace_record(&g_open_pf, s_changed.key.c_str(), values, &s_changed.values);
        if (r != PDX_CHANGED)
            return r;
        std::vector<std::string> now;
        if (!record_now(&now))
            now.clear();  // gone again or the file changed: the next try tells
        if (ask_overwrite_changed_record() != 1) {
            *kept = true;
            return r;
        }
        s_changed.values = now;
    }
}

// Stores what the form holds: 0, the store's result, or k_form_kept when
// a Change's record has gone or was changed meanwhile and the user keeps
// the form. A Change replaces its record in one step; with every value
// empty it removes it.
int store_record(CList *values, bool any_value)
{
    if (!s_changed.active && !any_value)
        return PDX_OK;
    bool kept = false;
    int r = s_changed.active ? replace_changed_record(any_value ? values : nullptr, &kept)
                             : pdx_add_record(&g_open_pf, values);
    if (kept)
        return k_form_kept;
    if (r == PDX_GONE && ask_add_gone_record() != 1)
        return k_form_kept;
    if (r == PDX_GONE)
        r = pdx_add_record(&g_open_pf, values);
    pfe_tell_put_aside(g_open_pf);
    return r;
}

// Ends the form: its rows destroyed, the file closed, the window hidden.
void close_record_form(int *record_window)
{
    pfe_rows_destroy();
    forget_changed_record();
    pdx_close(&g_open_pf);
    wtk_hide(record_window);
    pfe_set_unfinished_window(0);
}

}  // namespace

int pfe_record_ok(void *record_window)
{
    int *window = static_cast<int *>(record_window);
    if (g_open_pf == nullptr) {
        close_record_form(window);
        return -1;
    }
    CList *values = nullptr;
    clist_create(&values, strobj_release, strobj_share);
    g_text_buf[0] = '\0';
    bool faulty = false, any_value = false;
    int count = pdx_field_count(g_open_pf);
    for (int n = 1; n <= count; n++) {
        std::string value = form_value(n);
        int r = check_value(value, n);
        if (r != PDX_VALID) {
            faulty = true;
            list_faulty_value(r, n);
        }
        StrObj *obj = nullptr;
        strobj_create(&obj, value.c_str());
        clist_append(values, obj);
        strobj_release(&obj);
        any_value = any_value || !value.empty();
    }
    int result = 0;
    if (faulty) {
        xm_append_msg_text("FATAL_ERRORS", g_text_buf);
        STR_CAT(g_text_buf, "\n");
        if (xm_ask_text_buf() == 1)
            close_record_form(window);
        result = -1;
    } else {
        int r = store_record(values, any_value);
        if (r == PDX_OK || (r != k_form_kept && ask_leave_not_stored(r) == 1))
            close_record_form(window);
        result = r == PDX_OK ? 0 : -1;
    }
    clist_release(&values);
    return result;
}
