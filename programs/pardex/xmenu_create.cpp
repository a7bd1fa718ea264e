// Creating parts files: the settings of a new file and the creation
// window. Entry points only so far: the editor window wires them.
#include "programs/pardex/xmenu.h"

int pfe_set_new_file_name(void *)
{
    return 0;
}

int pfe_set_template_file(void *)
{
    return 0;
}

int pfe_set_number_of_fields(void *)
{
    return 0;
}

int pfe_set_key_fields(void *)
{
    return 0;
}

int pfe_create_file(void *)
{
    return 0;
}

int pfe_create_ok(void *)
{
    return 0;
}
