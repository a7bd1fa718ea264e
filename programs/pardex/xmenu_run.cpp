// The material lister's run and the callbacks of its fields. Entry points
// only so far: the window wires them, the dialogue fills them in.
#include "programs/pardex/xmenu.h"

const int g_xm_sort_forward = 0;
const int g_xm_sort_backward = 1;

int xm_matlist_start(void *)
{
    return 0;
}

int xm_set_matlist_output(void *)
{
    return 0;
}

int xm_set_matlist_inputs(void *)
{
    return 0;
}

int xm_set_header_line(void *)
{
    return 0;
}

int xm_set_format_key(void *)
{
    return 0;
}

int xm_set_lines_per_page(void *)
{
    return 0;
}

int xm_set_sort_mode(void *value)
{
    if (value != nullptr)
        g_sort_mode = *static_cast<const int *>(value);
    return 0;
}
