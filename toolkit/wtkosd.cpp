// Start-up mode of the toolkit.
#include "toolkit/wtkosd.h"

int g_wtk_style = 0;
int g_wtk_emulate_backing_store = 0;

void wtk_set_mode(int mode)
{
    if (mode == 1 || mode == 2)
        g_wtk_style = mode;
    else if (mode == WTK_MODE_EMULATE_BACKING_STORE)
        g_wtk_emulate_backing_store = 1;
}
