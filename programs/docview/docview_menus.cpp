// The menu bar of docview and its four pull-downs.
#include "programs/docview/docview.h"
#include "toolkit/wtk.h"

void dv_create_menus(void)
{
}
