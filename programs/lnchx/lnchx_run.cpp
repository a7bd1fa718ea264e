// Running commands: one line through the shell, several through a command
// file run in the terminal; exit codes and their report.
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "programs/lnchx/lnchx.h"
#include "support/msg.h"
#include "support/string.h"

// Runs a menu entry's command and reports how it ended. One line goes straight to system();
// several are written to a command file that the configured terminal is started on. Both ways hand
// a wait status back to lx_run_command, which reports any exit code but 0 as error 22.
enum { LX_TERMINAL_LINE_SIZE = 1024 };

int lx_exit_code(int wait_status)
{
    // system() itself failed; -1 is no wait status, so it must be sorted out before the macros see
    // it.
    if (wait_status == -1)
        return -1;
    if (WIFEXITED(wait_status))
        return WEXITSTATUS(wait_status);
    // The shell's convention: a command ended by signal 9 gives 137.
    if (WIFSIGNALED(wait_status))
        return 128 + WTERMSIG(wait_status);
    return -1;
}

std::string lx_shell_quote(const char *text)
{
    std::string quoted = "'";
    for (const char *p = text; *p != '\0'; p++) {
        // Closes the quoted part, adds an escaped quote and opens a new part: it's becomes
        // 'it'\''s'.
        if (*p == '\'')
            quoted += "'\\''";
        else
            quoted += *p;
    }
    return quoted + "'";
}

std::string lx_setting(const char *key)
{
    const char *text = msg_get_text(key);
    char checked[LX_SETTING_SIZE];
    if (text == nullptr || STR_COPY(checked, text) == nullptr)
        return "";
    return checked;
}

int lx_run_command_script(const LxCommandLine *command)
{
    std::string shell = lx_setting("system_shell");
    std::string terminal = lx_setting("system_xterminal");
    std::string exec_file = lx_setting("system_exec_file");
    LxCommandFile file;
    if (!lx_write_command_file(exec_file.c_str(), shell.c_str(), command, file)) {
        lx_report_error(23, exec_file.c_str());
        // Error 23 has been reported, so 0 keeps lx_run_command from adding error 22.
        return 0;
    }
    char line[LX_TERMINAL_LINE_SIZE];
    int status = 0;
    if (STR_FORMAT(line, "%s %s", terminal.c_str(), lx_shell_quote(file.path.c_str()).c_str()) < 0)
        lx_report_error(23, file.path.c_str());
    else
        status = system(line);
    // The file must outlast system(), as the terminal reads it by its path.
    lx_remove_command_file(file);
    return status;
}

void lx_run_command(const LxCommandLine *command)
{
    if (command == nullptr)
        return;
    if (setenv(g_lx_root_variable, g_lx_settings.root_dir, 1) != 0) {
        lx_report_error(22, "-1");
        return;
    }
    int status = command->next == nullptr ? system(command->text) : lx_run_command_script(command);
    lx_drop_pending_input();
    int code = lx_exit_code(status);
    if (code == 0)
        return;
    lx_report_error(22, std::to_string(code).c_str());
}
