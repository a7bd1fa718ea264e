// The record operations of the parts-file editor: Add, Change, Delete and
// List. Entry points only so far: the editor window wires them.
#include "programs/pardex/xmenu.h"

int pfe_add(void *)
{
    return 0;
}

int pfe_change(void *)
{
    return 0;
}

int pfe_delete(void *)
{
    return 0;
}

int pfe_list(void *)
{
    return 0;
}

int pfe_record_ok(void *)
{
    return 0;
}
