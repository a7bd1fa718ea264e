// Running commands: one line through the shell, several through a command
// file run in the terminal; exit codes and their report.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "programs/lnchx/lnchx.h"
#include "support/libkvs.h"
#include "support/sys.h"
#include "support/msg.h"
#include "support/string.h"

enum { LX_SETTING_SIZE = 256, LX_TERMINAL_LINE_SIZE = 1024 };

int lx_exit_code(int wait_status)
{
    if (wait_status == -1)
        return -1;
    if (WIFEXITED(wait_status))
        return WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status))
        return 128 + WTERMSIG(wait_status);
    return -1;
}

std::string lx_shell_quote(const char *text)
{
    std::string quoted = "'";
    for (const char *p = text; *p != '\0'; p++) {
        if (*p == '\'')
            quoted += "'\\''";
        else
            quoted += *p;
    }
    return quoted + "'";
}

static std::string command_file_text(const char *shell, const LxCommandLine *command)
{
    std::string text = std::string(shell) + " \n\n";
    for (; command != nullptr; command = command->next)
        text += std::string(command->text) + "\n";
    return text;
}

bool lx_write_command_file(const char *exec_file, const char *shell, const LxCommandLine *command,
                           std::string &path_out)
{
    path_out.clear();
    if (exec_file == nullptr || exec_file[0] == '\0')
        return false;
    // The terminal gets the absolute path, or it would search PATH for it.
    char absolute[PATH_MAX];
    if (kvs_absolute_path(exec_file, absolute, sizeof absolute) == nullptr)
        return false;
    std::string name = std::string(absolute) + ".XXXXXX";
    int fd = mkstemp(name.data());
    if (fd < 0)
        return false;
    struct stat st;
    std::string text = command_file_text(shell, command);
    bool ok = sys_write_all(fd, text.data(), text.size()) && fchmod(fd, 0500) == 0 && fstat(fd, &st) == 0 &&
              (st.st_mode & 07777) == 0500;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(name.c_str());
        return false;
    }
    path_out = name;
    return true;
}

// A setting of at most 255 characters; the empty text when it is missing
// or longer.
static std::string setting(const char *key)
{
    const char *text = msg_get_text(key);
    char checked[LX_SETTING_SIZE];
    if (text == nullptr || STR_COPY(checked, text) == nullptr)
        return "";
    return checked;
}

int lx_run_command_script(const LxCommandLine *command)
{
    std::string shell = setting("system_shell");
    std::string terminal = setting("system_xterminal");
    std::string exec_file = setting("system_exec_file");
    std::string path;
    if (!lx_write_command_file(exec_file.c_str(), shell.c_str(), command, path)) {
        lx_report_error(23, exec_file.c_str());
        return 0;
    }
    char line[LX_TERMINAL_LINE_SIZE];
    int status = 0;
    if (STR_FORMAT(line, "%s %s", terminal.c_str(), lx_shell_quote(path.c_str()).c_str()) < 0)
        lx_report_error(23, path.c_str());
    else
        status = system(line);
    unlink(path.c_str());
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
