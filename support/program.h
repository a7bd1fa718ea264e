// Module program: loading a program's numbered message and help tables in
// one call.
#pragma once

// Flags of prog_init.
enum { PROG_BANNER_OFF = 1, PROG_LOAD_MESSAGES = 2, PROG_LOAD_HELP = 4 };

// Loads the message table (flag 2), switches banners off (flag 1) and loads
// the help table (flag 4), in this order, the files found below dir or by
// the search of the numbered files. 1, or 0 at the first failure with the
// reason in g_msg_error. The verbose form uses the verbose table loader.
int prog_init(const char *program, int flags, const char *dir);
int prog_init_verbose(const char *program, int flags, const char *dir);
// Frees both tables.
void prog_exit();
