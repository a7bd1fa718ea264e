/*
 * Starts lnchx: lx_main gets the arguments and supplies the exit status.
 */
#include "programs/lnchx/lnchx.h"

int main(int argc, char **argv)
{
    return lx_main(argc, argv);
}
