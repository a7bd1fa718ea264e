// pdxtool: the parts-file store from the command line, for tests.
//
//   pdxtool [-m MSGFILE] COMMAND ARGS
//     create FILE "K1 K2 K3 K4 K5" NAME WIDTH ALLOWED [NAME WIDTH ALLOWED ...]
//     add FILE VALUE...          append a record
//     find FILE KEY...           print each record's offset, one a line
//                                (-1 for a missing key)
//     read FILE KEY...           print each record's values, one per line;
//                                with several keys every record (and each
//                                missing one) is followed by an empty line
//                                (a key "-" stands for the lines of standard
//                                input; all keys are answered from one open)
//     delete FILE KEY
//     list FILE [START]          one line per record in key order, values
//                                separated by tabs
//     copy TEMPLATE NEW          new file with the template's header
//     export FILE LIST [START]   write the list file
//     scan TABLE [ROOT]          print every parts file the search table finds
//
// Exit status: 0 success; otherwise the store's result r, as r when it is
// positive and 100 - r when it is negative (for several keys, that of the
// first key that failed); 64 for a faulty command line.
// Reports go to standard error, one line each.
// PDXTOOL_LOCK_WAIT (seconds) replaces the store's wait for another
// writer's lock, for tests that run many writers at once.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lister/pdx.h"
#include "lister/pdx_internal.h"
#include "lister/pdx_report.h"
#include "lister/settings.h"
#include "lister/vt.h"
#include "support/msg.h"
#include "support/string.h"

namespace {

const int k_usage = 64;

int exit_status(long result)
{
    if (result == 0)
        return 0;
    return result > 0 ? static_cast<int>(result) : static_cast<int>(100 - result);
}

void print_report(const char *line)
{
    std::fprintf(stderr, "%s\n", line);
}

int usage()
{
    std::fputs("usage: pdxtool [-m MSGFILE] create|add|find|read|delete|list|copy|export|scan ARGS\n", stderr);
    return k_usage;
}

// Opens a handle on the file (all records); the result of pdx_open.
int open_file(PdxFile **pf, const char *path)
{
    if (pdx_new(pf, path) != 0)
        return -1;
    int r = pdx_open(pf, 0, 0, nullptr);
    if (r != 0)
        pdx_close(pf);
    return r;
}

void print_values(CList *values, const char *between)
{
    StrObj *value = nullptr;
    bool first = true;
    while (clist_next(values, &value) == 1) {
        if (!first)
            std::fputs(between, stdout);
        std::fputs(strobj_text(value), stdout);
        first = false;
    }
    std::putchar('\n');
}

int command_create(int argc, char **argv)
{
    if (argc < 2 || (argc - 2) % 3 != 0)
        return usage();
    if (std::sscanf(argv[1], "%d %d %d %d %d", &g_key_fields[0], &g_key_fields[1], &g_key_fields[2],
                    &g_key_fields[3], &g_key_fields[4]) != 5)
        return usage();
    std::vector<const char *> names, charsets;
    std::vector<int> widths;
    for (int i = 2; i + 2 < argc; i += 3) {
        names.push_back(argv[i]);
        widths.push_back(std::atoi(argv[i + 1]));
        charsets.push_back(argv[i + 2]);
    }
    g_num_fields = static_cast<int>(names.size());
    return pdx_create(argv[0], names.data(), widths.data(), charsets.data()) == 1 ? 0 : exit_status(-1);
}

int command_add(int argc, char **argv)
{
    PdxFile *pf = nullptr;
    int r = pdx_new(&pf, argv[0]) == 0 ? pdx_open(&pf, 0, 0, nullptr) : -1;
    if (r != 0) {
        pdx_close(&pf);
        return exit_status(r);
    }
    CList *values = nullptr;
    clist_create(&values, strobj_release, strobj_share);
    for (int i = 1; i < argc; i++) {
        StrObj *value = nullptr;
        strobj_create(&value, argv[i]);
        clist_append(values, value);
        strobj_release(&value);
    }
    r = pdx_add_record(&pf, values);
    clist_release(&values);
    pdx_close(&pf);
    return exit_status(r);
}

// The keys of a find or read: the arguments, where "-" stands for the
// lines of standard input (one key a line).
std::vector<std::string> keys_of(int argc, char **argv)
{
    std::vector<std::string> keys;
    for (int i = 0; i < argc; i++) {
        if (std::strcmp(argv[i], "-") != 0) {
            keys.push_back(argv[i]);
            continue;
        }
        char *line = nullptr;
        std::size_t room = 0;
        ssize_t length;
        while ((length = getline(&line, &room, stdin)) > 0) {
            if (line[length - 1] == '\n')
                length--;
            keys.emplace_back(line, static_cast<std::size_t>(length));
        }
        std::free(line);
    }
    return keys;
}

// The exit status of several lookups: 0, or that of the first failure.
void note_result(int *status, long result)
{
    if (*status == 0)
        *status = exit_status(result);
}

int command_find(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    PdxFile *pf = nullptr;
    int r = open_file(&pf, argv[0]);
    if (r != 0)
        return exit_status(r);
    int status = 0;
    for (const std::string &key : keys_of(argc - 1, argv + 1)) {
        long offset = pdx_find(&pf, key.c_str());
        std::printf("%ld\n", offset);
        note_result(&status, offset > 0 ? 0 : offset);
    }
    pdx_close(&pf);
    return status;
}

int command_read(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    PdxFile *pf = nullptr;
    int r = open_file(&pf, argv[0]);
    if (r != 0)
        return exit_status(r);
    std::vector<std::string> keys = keys_of(argc - 1, argv + 1);
    bool several = argc > 2 || std::strcmp(argv[1], "-") == 0;
    int status = 0;
    for (const std::string &key : keys) {
        CList *values = nullptr;
        r = pdx_read_record(&pf, key.c_str(), &values);
        if (r == 0)
            print_values(values, "\n");
        if (several)
            std::printf("\n");
        clist_release(&values);
        note_result(&status, r);
    }
    pdx_close(&pf);
    return status;
}

int command_delete(int argc, char **argv)
{
    if (argc != 2)
        return usage();
    PdxFile *pf = nullptr;
    int r = open_file(&pf, argv[0]);
    if (r != 0)
        return exit_status(r);
    r = pdx_delete_record(&pf, argv[1]);
    pdx_close(&pf);
    return exit_status(r);
}

int command_list(int argc, char **argv)
{
    if (argc > 2)
        return usage();
    PdxFile *pf = nullptr;
    int r = open_file(&pf, argv[0]);
    if (r != 0)
        return exit_status(r);
    PdxIndexEntry *cursor = nullptr;
    do {
        CList *values = nullptr;
        r = pdx_next_record(&pf, &cursor, argc > 1 ? argv[1] : "", &values);
        if (values != nullptr && cursor != nullptr)
            print_values(values, "\t");
        clist_release(&values);
    } while (r == 0 && cursor != nullptr);
    pdx_close(&pf);
    return exit_status(r);
}

int command_copy(int argc, char **argv)
{
    if (argc != 2)
        return usage();
    return exit_status(pdx_copy_structure(argv[0], argv[1]));
}

int command_export(int argc, char **argv)
{
    if (argc < 2 || argc > 3)
        return usage();
    PdxFile *pf = nullptr;
    int r = open_file(&pf, argv[0]);
    if (r != 0)
        return exit_status(r);
    const int no_keys[PDX_KEY_COUNT] = {0, 0, 0, 0, 0};
    r = pdx_export_list(pf, argv[1], no_keys, argc > 2 ? argv[2] : "");
    pdx_close(&pf);
    return exit_status(r);
}

int command_scan(int argc, char **argv)
{
    if (argc < 1 || argc > 2)
        return usage();
    vt_set_root(argc > 1 ? argv[1] : "");
    int status = 0;
    vt_load(argv[0], &status);
    if (status != 0)
        return exit_status(PDX_CANNOT_OPEN);
    pdx_scan_parts_files();
    for (int i = 0; i < g_parts_file_count; i++)
        std::printf("%s\n", g_parts_files[i].path);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    pdx_set_status_sink(print_report);
    if (const char *wait = std::getenv("PDXTOOL_LOCK_WAIT"); wait != nullptr && std::atof(wait) > 0)
        pdx_set_lock_wait(std::atof(wait));
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "-m") == 0) {
        if (STR_COPY(g_msg_file, argv[2]) == nullptr || msg_load_texts(g_msg_file) != 0) {
            std::fprintf(stderr, "pdxtool: cannot load %s\n", argv[2]);
            return k_usage;
        }
        first = 3;
    }
    if (argc - first < 2)
        return usage();
    const char *command = argv[first];
    int rest = argc - first - 1;
    char **args = argv + first + 1;
    struct {
        const char *name;
        int (*run)(int, char **);
    } const commands[] = {
        {"create", command_create}, {"add", command_add},   {"find", command_find},
        {"read", command_read},     {"delete", command_delete}, {"list", command_list},
        {"copy", command_copy},     {"export", command_export}, {"scan", command_scan},
    };
    for (const auto &c : commands)
        if (std::strcmp(command, c.name) == 0)
            return c.run(rest, args);
    return usage();
}
