// Initialisation of a program from its numbered message and help files.
#include "support/program.h"

#include "support/msg.h"
#include "support/string.h"

// Refuses a null or empty program name, then runs the steps picked by the flags and stops at the
// first load that gives 0. A failed message load therefore leaves g_msg_banner_off untouched, and
// a failed help load undoes nothing here. Both entry points share this path and differ only in the
// loader passed.
static int init(const char *program, int flags, const char *dir, int (*load)(const char *, int, const char *))
{
    if (program == nullptr || program[0] == '\0') {
        STR_COPY(g_msg_error, "Need name of program for initialization process !\n");
        return 0;
    }
    if ((flags & PROG_LOAD_MESSAGES) != 0 && load(program, MSG_KIND_MESSAGES, dir) == 0)
        return 0;
    if ((flags & PROG_BANNER_OFF) != 0)
        g_msg_banner_off = 1;
    if ((flags & PROG_LOAD_HELP) != 0 && load(program, MSG_KIND_HELP, dir) == 0)
        return 0;
    return 1;
}

int prog_init(const char *program, int flags, const char *dir)
{
    return init(program, flags, dir, msg_load_table);
}

int prog_init_verbose(const char *program, int flags, const char *dir)
{
    return init(program, flags, dir, msg_load_table_verbose);
}

void prog_exit()
{
    msg_free_table(MSG_KIND_MESSAGES);
    msg_free_table(MSG_KIND_HELP);
}
