/*
 * Starts pardex: xm_main gets the arguments and supplies the exit status.
 */
#include "programs/pardex/xmenu.h"

int main(int argc, char **argv)
{
    return xm_main(argc, argv);
}
