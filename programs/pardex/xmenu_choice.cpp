// Choosing parts files: the lister's selection box of known parts files
// (Apply toggles) and its file selector, the editor's single choice from
// either, the editor's typed parts file, and the lister's display of the
// selected files.
#include <cstring>
#include <string>

#include "lister/pdx.h"
#include "programs/pardex/xmenu.h"
#include "support/dir.h"
#include "support/memory.h"
#include "support/string.h"
#include "toolkit/wtk.h"

// Feeds two consumers, the selection flags in g_parts_files for the lister and the single name
// g_current_pf for the editor. The two build functions create the windows hidden in the work area
// and store their ids in g_xm_pf, so they have to run before a callback that shows or reads a
// window. Lister callbacks change the flags first and then redraw from them, so the table and not
// the window holds the truth. Editor callbacks end in set_current_pf or choose_current_pf, which
// keep the editor's field equal to g_current_pf.
XmChoiceWindows g_xm_pf;
char g_current_pf[120];

static WtkSelLabels box_captions(void)
{
    // The result holds only pointers to these buffers, so they are static to outlive the call. A
    // later call writes the same buffers again.
    static char found[30], choice[30];
    xm_label_text("PFFOUND", "Found Parts Files", nullptr, found);
    xm_label_text("PFCHOICE", "Last Selection", nullptr, choice);
    return {{found, choice, nullptr, nullptr}};
}

static WtkSelLabels selector_captions(void)
{
    static char path[50], files[50], selection[50], dirs[50];
    xm_label_text("CURRDIRECT", "Current directory and search pattern", nullptr, path);
    xm_label_text("FOUNDFILES", "Matching files:", nullptr, files);
    xm_label_text("YOURSELECT", "Your selection:", nullptr, selection);
    xm_label_text("FOUNDDIRS", "Directories:", nullptr, dirs);
    return {{path, files, selection, dirs}};
}

struct ChoiceLabels {
    char apply[20], all[20], clear[20], cancel[20];
};

static const ChoiceLabels &choice_labels(void)
{
    // One shared set of texts: each call fills it again and returns the same object, so the
    // lister's and the editor's windows get the same wording.
    static ChoiceLabels labels;
    xm_label_text("APPLY", "Apply", nullptr, labels.apply);
    xm_label_text("ALL", "All", nullptr, labels.all);
    xm_label_text("CLEAR", "Clear", nullptr, labels.clear);
    xm_label_text("CANCEL", "Exit", nullptr, labels.cancel);
    return labels;
}

static const WtkMargins k_edges = {150, 50, 150, 50};

void xm_build_pf_select_boxes(void)
{
    const ChoiceLabels &l = choice_labels();
    Window work_area = wtk_window_of(g_xm.work_area);
    // Apply gets the address of the box's id, not the id itself, because the box is only created
    // further down. The callback reads the id when it runs.
    WtkButtonSpec ml[4] = {wtk_box_button(l.apply, xm_pf_toggle, &g_xm_pf.ml_box),
                           wtk_box_button(l.all, xm_pf_select_all, nullptr),
                           wtk_box_button(l.clear, xm_pf_clear, nullptr),
                           wtk_box_button(l.cancel, xm_pf_show_selected, &g_xm_ml.pf_display)};
    // Exit has two callbacks, one that redraws the list of selected files and one that hides the
    // box, so toggles made in the box reach the display when the user leaves it.
    wtk_spec_add_callback(&ml[3], xm_hide, &g_xm_pf.ml_box);
    g_xm_pf.ml_box = wtk_sel_create_list(work_area, WTK_FRAME_RAISED, 4, ml, &k_edges, box_captions());
    // Closing the box is tied to its Exit button. This needs ml[3].window, which is filled in once
    // the box has been created.
    wtk_set_close_button(wtk_window_of(g_xm_pf.ml_box), wtk_window_of(ml[3].window));
    wtk_hide(&g_xm_pf.ml_box);

    WtkButtonSpec pfe[2] = {wtk_box_button(l.apply, pfe_from_table_apply, &g_xm_pf.pfe_box),
                            wtk_box_button(l.cancel, xm_hide, &g_xm_pf.pfe_box)};
    // In the editor Apply also hides the box, since one choice is all it needs. The lister's box
    // stays open after Apply so that several rows can be toggled.
    wtk_spec_add_callback(&pfe[0], xm_hide, &g_xm_pf.pfe_box);
    g_xm_pf.pfe_box = wtk_sel_create_list(work_area, WTK_FRAME_RAISED, 2, pfe, &k_edges, box_captions());
    wtk_set_close_button(wtk_window_of(g_xm_pf.pfe_box), wtk_window_of(pfe[1].window));
    wtk_hide(&g_xm_pf.pfe_box);
}

void xm_build_file_selectors(void)
{
    const ChoiceLabels &l = choice_labels();
    // In the work area, as the HELP-BOX is: a message about the choice is
    // raised over the selector instead of being hidden under it.
    Window work_area = wtk_window_of(g_xm.work_area);
    WtkButtonSpec ml[2] = {wtk_box_button(l.apply, xm_pf_individual_apply, &g_xm_pf.ml_selector),
                           wtk_box_button(l.cancel, xm_hide, &g_xm_pf.ml_selector)};
    // Leaving the lister's selector redraws the selected files, as Exit of its list box does,
    // because Apply here changes the flags without touching the display.
    wtk_spec_add_callback(&ml[1], xm_pf_show_selected, &g_xm_ml.pf_display);
    g_xm_pf.ml_selector = wtk_sel_create_file(work_area, WTK_FRAME_RAISED, 2, ml, &k_edges, selector_captions());
    wtk_set_close_button(wtk_window_of(g_xm_pf.ml_selector), wtk_window_of(ml[1].window));
    wtk_hide(&g_xm_pf.ml_selector);

    WtkButtonSpec pfe[2] = {wtk_box_button(l.apply, pfe_individual_apply, &g_xm_pf.pfe_selector),
                            wtk_box_button(l.cancel, xm_hide, &g_xm_pf.pfe_selector)};
    wtk_spec_add_callback(&pfe[0], xm_hide, &g_xm_pf.pfe_selector);
    g_xm_pf.pfe_selector =
        wtk_sel_create_file(work_area, WTK_FRAME_RAISED, 2, pfe, &k_edges, selector_captions());
    wtk_set_close_button(wtk_window_of(g_xm_pf.pfe_selector), wtk_window_of(pfe[1].window));
    wtk_hide(&g_xm_pf.pfe_selector);
}

// The box filled with every known parts file and shown; 1 when none is known.
static int select_from_table(int *box)
{
    // With an empty table the box is neither filled nor shown, and the 1 returned tells the caller
    // that there are no rows to mark.
    if (g_parts_file_count == 0) {
        xm_show_message("NOPARTSFILES");
        return 1;
    }
    // Holds borrowed pointers into g_parts_files. The array is large enough only while
    // g_parts_file_count stays within XM_MAX_PARTS_FILES, which xm_pf_individual_apply checks
    // before it adds a file.
    const char *paths[XM_MAX_PARTS_FILES];
    for (int i = 0; i < g_parts_file_count; i++)
        paths[i] = g_parts_files[i].path;
    wtk_sel_fill_list(wtk_window_of(*box), paths, g_parts_file_count, 1, "");
    wtk_show(box);
    return 0;
}

// The lister's box shows the selected rows marked, as it lists them.
static void mark_selected_rows(void)
{
    // Relies on row i of the box being entry i of the table, which holds because select_from_table
    // fills the box in table order. Sorting or filtering the box would mark the wrong rows.
    for (int i = 0; i < g_parts_file_count; i++)
        wtk_sel_mark_list_item(wtk_window_of(g_xm_pf.ml_box), i, g_parts_files[i].selected);
}

int xm_pf_select_from_table(void *)
{
    int result = select_from_table(&g_xm_pf.ml_box);
    // Marks go on after the fill because they address rows by index, and only when the box really
    // was filled.
    if (result == 0)
        mark_selected_rows();
    return result;
}

int pfe_select_from_table(void *)
{
    return select_from_table(&g_xm_pf.pfe_box);
}

int xm_pf_toggle(void *box)
{
    char *choice = wtk_sel_get_list_choice(wtk_window_of(*static_cast<int *>(box)));
    const char *name = choice != nullptr ? choice : "";
    for (int i = 0; i < g_parts_file_count; i++) {
        // A missing choice was turned into the empty name, which pfe_is_plain_file rejects, so it
        // toggles nothing. A listed file that has since been deleted keeps its flag for the same
        // reason.
        if (str_compare(g_parts_files[i].path, name) == 0 && pfe_is_plain_file(name)) {
            g_parts_files[i].selected = g_parts_files[i].selected ? 0 : 1;
            break;
        }
    }
    mem_free(&choice);
    // Marks are set again for all rows even when nothing was toggled, which brings the box back in
    // line with the table whatever the click did to the row.
    mark_selected_rows();
    return 0;
}

static void select_every_row(char selected)
{
    for (int i = 0; i < g_parts_file_count; i++)
        g_parts_files[i].selected = selected;
    mark_selected_rows();
}

int xm_pf_select_all(void *)
{
    select_every_row(1);
    return 0;
}

int xm_pf_clear(void *)
{
    select_every_row(0);
    return 0;
}

int xm_pf_show_selected(void *display)
{
    Window window = wtk_window_of(*static_cast<int *>(display));
    // The old text is cleared first, since the new list may be shorter. The clearing is followed
    // by a redraw of the frame.
    wtk_x_clear_window(window);
    wtk_redraw_frame(window);
    // g_text_buf is a shared buffer and the loop only appends, so without this reset the list
    // would follow whatever text was left there. With nothing selected the display becomes empty.
    g_text_buf[0] = '\0';
    for (int i = 0; i < g_parts_file_count; i++) {
        if (!g_parts_files[i].selected)
            continue;
        // One byte more than the path array: a path of N - 1 characters, the newline and the
        // closing null need N + 1 bytes.
        char piece[sizeof g_parts_files[i].path + 1];
        STR_FORMAT(piece, "%s\n", g_parts_files[i].path);
        STR_CAT(g_text_buf, piece);
    }
    wtk_text_set(window, {15, 2 * g_xm_line_height, g_text_buf});
    return 0;
}

// The selector on the working directory, listing the "*_pf" files.
static int select_individual(int *selector)
{
    char directory[1024];
    dir_current(directory);
    // Runs each time the selector is opened, so it starts from the present working directory and
    // not from where the user last browsed.
    wtk_sel_set_directory(wtk_window_of(*selector), "", directory, "*_pf");
    wtk_show(selector);
    return 0;
}

int xm_pf_select_individual(void *)
{
    return select_individual(&g_xm_pf.ml_selector);
}

int pfe_select_individual(void *)
{
    return select_individual(&g_xm_pf.pfe_selector);
}

int xm_pf_individual_apply(void *selector)
{
    char *choice = wtk_sel_get_file(wtk_window_of(*static_cast<int *>(selector)));
    // Without a choice the table stays as it is and no message appears.
    if (choice == nullptr)
        return 0;
    str_trim(choice);
    int result = 0;
    int row = -1;
    // The table is searched before its size is checked, so a file already known can still be
    // selected when the table is full. It also keeps a known path from being added twice.
    for (int i = 0; i < g_parts_file_count && row < 0; i++)
        if (str_compare(g_parts_files[i].path, choice) == 0)
            row = i;
    if (row >= 0) {
        g_parts_files[row].selected = 1;
        result = 1;
    } else if (g_parts_file_count >= XM_MAX_PARTS_FILES) {
        xm_show_message("TOMUCHPARTFILES");
    } else if (pfe_is_plain_file(choice)) {
        // The count tells whether ml_add_parts_file took the file. If it went from 3 to 4, the new
        // entry is index 3, the old count, and gets selected; if it did not grow, no flag is
        // touched.
        int before = g_parts_file_count;
        ml_add_parts_file(choice);
        if (g_parts_file_count > before)
            g_parts_files[before].selected = 1;
    } else {
        xm_show_message("NOPFFOUND");
    }
    mem_free(&choice);
    return result;
}

// The editor's field shows the current parts file again.
static void show_current_pf(void)
{
    wtk_text_set(wtk_window_of(g_pfe.file_field), {10, 0, g_current_pf});
}

// Makes name the current parts file and shows it in the field; a name
// that does not fit is refused with a message, and the field shows the
// current file again, so that it names the file the operations act on.
static void set_current_pf(const char *name)
{
    // Equality is refused too, because the closing null needs a place: with 120 bytes, a name of
    // 119 characters fits and one of 120 does not.
    if (std::strlen(name) >= sizeof g_current_pf) {
        std::string said = "The name of the parts file is too long (at most " +
                           std::to_string(sizeof g_current_pf - 1) + " characters). The current parts file stays.";
        xm_show_message_default("PFNAMETOOLONG", said.c_str());
        show_current_pf();
        return;
    }
    STR_COPY(g_current_pf, name);
    show_current_pf();
}

int pfe_set_parts_file(void *field)
{
    char name[256];
    xm_field_text(*static_cast<int *>(field), name);
    // The suffix is added before the checks, so the name that is tested is the one that is stored.
    pdx_ensure_suffix(name, "_pf");
    // Only a file that exists and cannot be read is refused here. A name with no file behind it
    // passes and becomes current, unlike a choice made through choose_current_pf.
    if (pfe_is_plain_file(name) && dir_check_access(name, DIR_ACCESS_READ) != 0) {
        xm_show_message("NOTEMPLATE");
        show_current_pf();
        return 0;
    }
    set_current_pf(name);
    return 0;
}

// The editor's choice from its box or selector: an existing file becomes
// current; anything else leaves no current parts file.
static void choose_current_pf(char *choice)
{
    str_trim(choice);
    if (pfe_is_plain_file(choice)) {
        set_current_pf(choice);
    } else {
        xm_show_message("NOPFFOUND");
        // The name is emptied before the field is redrawn, since show_current_pf displays whatever
        // g_current_pf holds.
        g_current_pf[0] = '\0';
        show_current_pf();
    }
}

int pfe_from_table_apply(void *box)
{
    char *choice = wtk_sel_get_list_choice(wtk_window_of(*static_cast<int *>(box)));
    // A writable buffer is needed because choose_current_pf trims its argument in place. Apply
    // without a marked row therefore ends in the message and no current file.
    char empty[1] = "";
    choose_current_pf(choice != nullptr ? choice : empty);
    mem_free(&choice);
    return 0;
}

int pfe_individual_apply(void *selector)
{
    char *choice = wtk_sel_get_file(wtk_window_of(*static_cast<int *>(selector)));
    // Unlike the list box, a selector that returns no file leaves the current parts file
    // unchanged.
    if (choice == nullptr)
        return 0;
    choose_current_pf(choice);
    mem_free(&choice);
    return 0;
}
