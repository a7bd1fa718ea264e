// The numbered errors: built-in texts, message-file overrides, the count
// and the log.
#include <cstring>

#include "programs/lnchx/lnchx.h"
#include "support/libkvs.h"
#include "support/msg.h"
#include "support/string.h"

// Turns an error number and one argument into a message, then logs, shows and counts it. The
// number picks an "errmsg_N" text from the message file, or else the built-in entry at the same
// index here, so the order of this table must match the numbers callers pass. The counter in
// g_lx_errors outlives each report: lx_run_entry makes it the exit status on quit, 2 when it is
// not zero.
const char *const g_lx_error_texts[LX_ERROR_COUNT] = {
    "THIS VECTOR CONTAINS THE ERROR MESSAGES FOR THIS PROGRAM\n",
    "Couldn't access root directory %s,\n",
    "Couldn't access message file %s\n",
    "Couldn't access directory search table %s\n",
    "Couldn't open message file %s\n",
    "File error during read operation on file: %s\n",
    "Memory allocation error while loading message file:\n%s\n",
    "String duplication error while loading message file:\n%s\n",
    "Couldn't open directory search table %s\n",
    "Couldn't display empty menu !!!\n",
    "Memory allocation error while directory search table:\n%s\n",
    "String duplication error while loading directory search table:\n%s\n",
    "Couldn't open directory %s\n",
    "Memory allocation error while accessing control file:\n%s\n",
    "Couldn't access control file %s\n",
    "Search on directory %s broken\n",
    "Memory allocation during directory search\n",
    "Couldn't find tag < %s > in the message file !!!\n",
    "Memory allocation error while parsing menus\n",
    "Couldn't open control file %s\n",
    "Error in message file %s.\nLine %s, no separator (^D^) found.\n",
    "Reconfigure is not implemented!\n",
    "System call returned with an error (status %s)!\n",
    "Couldn't open command file %s.\n",
};

LxErrors g_lx_errors;

// Replaces the first %s by plain search, not printf, so any other % sequence in a message file's
// text stays as it is. A null argument fills in as nothing.
std::string lx_fill_placeholder(const char *text, const char *arg)
{
    std::string message = text != nullptr ? text : "";
    std::size_t at = message.find("%s");
    if (at != std::string::npos)
        message.replace(at, 2, arg != nullptr ? arg : "");
    return message;
}

std::string lx_error_message(int n, const char *arg)
{
    // A number outside the table becomes 0, which keeps the index below in range.
    if (n < 1 || n >= LX_ERROR_COUNT)
        n = 0;
    char key[32];
    STR_FORMAT(key, "errmsg_%d", n);
    const char *text = msg_find_text(key);
    // A key with nothing behind its marker holds a line break only.
    if (text == nullptr || std::strcmp(text, "\n") == 0 || std::strcmp(text, "\r\n") == 0 || text[0] == '\0')
        text = g_lx_error_texts[n];
    std::string message = lx_fill_placeholder(text, arg);
    // The cut can take the closing line break with it; lx_report_error puts one back for the log.
    if (message.size() > LX_MESSAGE_SIZE - 1)
        message.resize(LX_MESSAGE_SIZE - 1);
    return message;
}

void lx_report_error(int n, const char *arg)
{
    std::string message = lx_error_message(n, arg);
    std::string line = "lnchx error " + std::to_string(n) + ": " + message;
    if (line.empty() || line.back() != '\n')
        line += '\n';
    // Once loop_started is set, the line goes to the log file only.
    kvs_log(line.c_str(), g_lx_errors.loop_started ? KVS_LOG_FILE_ONLY : KVS_LOG_BOTH);
    lx_show_error_box(message.c_str());
    g_lx_errors.count++;
}
