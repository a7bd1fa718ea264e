// A file selector and a directory selector with an OK and a Cancel button
// that both report to one callback.
#include "toolkit/wtktool.h"

namespace {

const int k_cancelled = 0;

int hide_cb(void *data)
{
    return wtk_hide(static_cast<int *>(data));
}

WtkButtonSpec dialog_button(const char *label, unsigned long fg, unsigned long bg)
{
    WtkButtonSpec spec{};
    spec.fg = fg;
    spec.bg = bg;
    spec.label = label != nullptr ? label : "";
    return spec;
}

// OK: the callback with the address of the dialog's window variable;
// Cancel: the callback with a pointer to 0, then the dialog hidden.
void dialog_buttons(WtkButtonSpec (&specs)[2], int *dialog, WtkCallback callback, const char *ok_label,
                    const char *cancel_label, unsigned long fg, unsigned long bg)
{
    specs[0] = dialog_button(ok_label, fg, bg);
    wtk_spec_add_callback(&specs[0], callback, dialog);
    specs[1] = dialog_button(cancel_label, fg, bg);
    wtk_spec_add_callback(&specs[1], callback, const_cast<int *>(&k_cancelled));
    wtk_spec_add_callback(&specs[1], hide_cb, dialog);
}

typedef int (*SelectorCreate)(Window parent, int frame_style, int count, WtkButtonSpec *specs,
                              const WtkMargins *edges, WtkSelLabels labels);

// The selector made by create with the two buttons, kept in *dialog.
int make_dialog(int *dialog, SelectorCreate create, int parent, const WtkMargins &edges, WtkCallback callback,
                const char *ok_label, const char *cancel_label, WtkSelLabels labels, unsigned long fg,
                unsigned long bg)
{
    WtkButtonSpec specs[2];
    dialog_buttons(specs, dialog, callback, ok_label, cancel_label, fg, bg);
    *dialog = create(wtk_window_of(parent), WTK_FRAME_RAISED, 2, specs, &edges, labels);
    return *dialog;
}

}  // namespace

int wtk_sel_file_dialog_create(int parent, int left, int top, int right, int bottom, WtkCallback callback,
                               const char *ok_label, const char *cancel_label, const char *path_caption,
                               const char *files_caption, const char *selection_caption,
                               const char *dirs_caption, unsigned long fg, unsigned long bg)
{
    WtkSelLabels labels = {{path_caption, files_caption, selection_caption, dirs_caption}};
    return make_dialog(&g_wtk_tool.file_dialog, wtk_sel_create_file, parent, {left, top, right, bottom}, callback,
                       ok_label, cancel_label, labels, fg, bg);
}

int wtk_sel_dir_dialog_create(int parent, int left, int top, int right, int bottom, WtkCallback callback,
                              const char *ok_label, const char *cancel_label, const char *path_caption,
                              const char *tree_caption, const char *selection_caption, unsigned long fg,
                              unsigned long bg)
{
    WtkSelLabels labels = {{path_caption, tree_caption, selection_caption, nullptr}};
    return make_dialog(&g_wtk_tool.dir_dialog, wtk_sel_create_dir, parent, {left, top, right, bottom}, callback,
                       ok_label, cancel_label, labels, fg, bg);
}
