/*
 * Hands the arguments to dv_main; the status is 0 if it returns.
 */
#include "programs/docview/docview.h"

int main(int argc, char **argv)
{
    dv_main(argc, argv);
}
