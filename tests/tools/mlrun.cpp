// mlrun: one material-list run from the command line, for tests.
//
//   mlrun -m MSGFILE [-f FORMATKEY] [-H HEADER] [-l LINES] [-b]
//         [-p PARTSFILE]... [-k PARTSFILE]... [-o OUTPUT [-r]] [-n NAME] INPUT...
//     -m   message file to load (also the run's message file name)
//     -f   message key of the format specification (default FORMATGEN1)
//     -H   extra page-header line
//     -l   lines per page (default 0: no paging)
//     -b   backward order
//     -p   a selected parts file; -k a known parts file that is not selected
//     -o   output file (default standard output)
//     -r   OUTPUT is replaced as pardex's START replaces its list: under
//          its lock, through a synced temporary file renamed into place and
//          a synced directory; a run that fails leaves the old file
//     -n   output name as the run sees it (default OUTPUT), e.g. /dev/tty
//
// Reports go to standard error, one line each. Exit status: the result of
// ml_run (0 written, 1 faulty format, 2 input file missing, 3 write error);
// 64 for a faulty command line, 65 when the message file cannot be loaded,
// 66 when the output file cannot be opened.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lister/matlst.h"
#include "lister/pdx_report.h"
#include "lister/settings.h"
#include "support/msg.h"
#include "support/string.h"

namespace {

const int k_usage = 64;
const int k_no_messages = 65;
const int k_no_output = 66;

void print_report(const char *line)
{
    std::fprintf(stderr, "%s\n", line);
}

int usage(const char *why)
{
    std::fprintf(stderr, "mlrun: %s\n", why);
    std::fputs("usage: mlrun -m MSGFILE [-f KEY] [-H HEADER] [-l LINES] [-b] [-p PF]... [-k PF]...\n"
               "             [-o OUTPUT [-r]] [-n NAME] INPUT...\n",
               stderr);
    return k_usage;
}

bool parse_count(const char *text, int *value)
{
    char *end = nullptr;
    errno = 0;
    long number = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || number < 0 || number > INT_MAX)
        return false;
    *value = static_cast<int>(number);
    return true;
}

// Adds the path to the table of known parts files, selected or not.
void add_parts_file(const char *path, bool selected)
{
    ml_add_parts_file(path);
    for (int i = 0; i < g_parts_file_count; i++)
        if (std::strcmp(g_parts_files[i].path, path) == 0)
            g_parts_files[i].selected = selected ? 1 : 0;
}

// A parts file of the command line: its path and whether it is selected.
struct PartsOption {
    const char *path;
    bool selected;
};

struct Options {
    const char *messages = nullptr;
    std::vector<PartsOption> parts;  // added once the messages are loaded
    const char *output = nullptr;
    bool replace = false;
    const char *name = nullptr;
};

// Sets the run globals from argv; 0, or an exit status.
int parse_options(int argc, char **argv, Options *options)
{
    STR_COPY(g_format_key, "FORMATGEN1");
    g_header_line[0] = '\0';
    g_lines_per_page = 0;
    g_sort_mode = ML_SORT_FORWARD;
    g_ml_input_count = 0;
    ml_clear_parts_files();
    int opt;
    while ((opt = getopt(argc, argv, "m:f:H:l:bp:k:o:rn:")) != -1) {
        switch (opt) {
        case 'm': options->messages = optarg; break;
        case 'f':
            if (STR_COPY(g_format_key, optarg) == nullptr)
                return usage("format key too long");
            break;
        case 'H':
            if (STR_COPY(g_header_line, optarg) == nullptr)
                return usage("header line too long");
            break;
        case 'l':
            if (!parse_count(optarg, &g_lines_per_page))
                return usage("bad line count");
            break;
        case 'b': g_sort_mode = ML_SORT_BACKWARD; break;
        case 'p': options->parts.push_back({optarg, true}); break;
        case 'k': options->parts.push_back({optarg, false}); break;
        case 'o': options->output = optarg; break;
        case 'r': options->replace = true; break;
        case 'n': options->name = optarg; break;
        default: return usage("unknown option");
        }
    }
    if (options->messages == nullptr)
        return usage("no message file");
    if (options->replace && options->output == nullptr)
        return usage("-r without -o");
    for (int i = optind; i < argc; i++) {
        if (g_ml_input_count >= ML_MAX_INPUTS)
            return usage("too many input files");
        if (STR_COPY(g_ml_inputs[g_ml_input_count], argv[i]) == nullptr)
            return usage("input path too long");
        g_ml_input_count++;
    }
    const char *name = options->name != nullptr ? options->name : options->output != nullptr ? options->output : "";
    if (STR_COPY(g_ml_output_file, name) == nullptr || STR_COPY(g_msg_file, options->messages) == nullptr)
        return usage("path too long");
    return 0;
}

// The run into a plain output stream; the run's result.
int run_into(FILE *output)
{
    g_ml_output_fp = output;
    int result = ml_run();
    g_ml_output_fp = nullptr;
    if (output != stdout && std::fclose(output) != 0 && result == ML_RUN_WRITTEN)
        result = ML_RUN_WRITE_ERROR;
    if (output == stdout && std::fflush(stdout) != 0 && result == ML_RUN_WRITTEN)
        result = ML_RUN_WRITE_ERROR;
    return result;
}

// The run into a replacement of path; the run's result, or k_no_output.
int run_replacing(const char *path)
{
    if (ml_output_open(path) != 0) {
        std::fprintf(stderr, "mlrun: cannot open %s\n", path);
        return k_no_output;
    }
    int result = ml_run();
    if (ml_output_close(result == ML_RUN_WRITTEN) != 0 && result == ML_RUN_WRITTEN)
        result = ML_RUN_WRITE_ERROR;
    return result;
}

}  // namespace

int main(int argc, char **argv)
{
    pdx_set_status_sink(print_report);
    Options options;
    int status = parse_options(argc, argv, &options);
    if (status != 0)
        return status;
    if (msg_load_texts(options.messages) != 0) {
        std::fprintf(stderr, "mlrun: cannot load %s\n", options.messages);
        return k_no_messages;
    }
    // A full table reports "M0050", whose text is in the message file.
    for (const PartsOption &parts : options.parts)
        add_parts_file(parts.path, parts.selected);
    if (options.replace)
        return run_replacing(options.output);
    FILE *output = stdout;
    if (options.output != nullptr) {
        output = std::fopen(options.output, "w");
        if (output == nullptr) {
            std::fprintf(stderr, "mlrun: cannot open %s\n", options.output);
            return k_no_output;
        }
    }
    return run_into(output);
}
