// Material-list run: ml_run on generated inputs. Scale 1 is 50,000 input
// lines in 20 files (25,000 parts, each on two lines, a tenth of them in no
// parts file), 5 selected parts files of 20,000 records each and a format
// of 8 columns, paged; scale 2 doubles the lines, the parts and the records.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "bench/bench_files.h"
#include "lister/matlst.h"
#include "lister/pdx.h"
#include "lister/pdx_report.h"
#include "lister/settings.h"
#include "support/getx.h"
#include "support/msg.h"
#include "support/string.h"

namespace {

const int k_input_files = 20;
const int k_parts_files = 5;

// The directory for the generated files, removed at exit.
const std::string &bench_dir()
{
    static BenchDir dir("ml_bench");
    return dir.path();
}

std::string part_number(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "PN%07d", n);
    return text;
}

void write_messages(const std::string &path)
{
    std::ofstream out(path, std::ios::binary);
    out << "YES^D^YES\nNO^D^NO\nFORWARD^D^FORWARD\nBACKWARD^D^BACKWARD\nLMDC^D^;\nLCCS^D^TP1\n"
           "DEFREFDES^D^-\nDELIM1^D^,\nDELIM2^D^/\nDELIM3^D^-\nREF^D^REF\nDRAWID1^D^DRAWING\n"
           "DRAWID2^D^DWG\nNFM^D^NOT FOUND\n"
           "FORMATBENCH^D^Q2\nK1\nU L1\nS L1\nL0A\nL1('Part',12)\nL3('Remark',20)\nL4\nP2('Text',30)\nP3\nP4A\nP5\n";
}

// Parts file f of a scale: records for the part numbers f, f + 5, f + 10 ...
// so that every file serves a fifth of the parts; the last tenth of the
// parts of the inputs is in no file.
void write_parts_file(const std::string &path, int file, int records)
{
    std::ofstream out(path, std::ios::binary);
    out << "5\n1 0 0 0 0\nPart\n12\n\nText\n40\n\nMaker\n12\n\nPrice\n10\n\nStock\n3\n\n\n";
    for (int r = 0; r < records; r++) {
        int n = r * k_parts_files + file;
        out << part_number(n) << "\nPart text " << n << "\nMAKER" << n % 37 << "\n" << n % 1000 << ".25\nYES\n\n";
    }
}

// The part number of part u of the inputs: a record of some parts file,
// except for every tenth part, which no file holds.
std::string input_part(int u, int records)
{
    return part_number(u % 10 == 9 ? records * k_parts_files + u : u * 4);
}

// Input file i: every one of the parts appears on two lines of the inputs.
void write_input_file(const std::string &path, int file, int parts, int records, int lines_per_file)
{
    std::ofstream out(path, std::ios::binary);
    for (int l = 0; l < lines_per_file; l++) {
        int line = file * lines_per_file + l;
        int u = static_cast<int>(static_cast<long long>(line) * 7919 % parts);
        out << input_part(u, records) << ";" << 1 + line % 5 << ";remark " << line % 100 << ";x" << line % 3 << "\n";
    }
}

struct Scale {
    std::string messages;
    std::string parts[k_parts_files];
    std::string inputs[k_input_files];
};

const Scale &scale_files(int scale)
{
    static std::map<int, Scale> made;
    auto found = made.find(scale);
    if (found != made.end())
        return found->second;
    Scale files;
    std::string prefix = bench_dir() + "/s" + std::to_string(scale) + "_";
    files.messages = prefix + "ms";
    write_messages(files.messages);
    int records = 20000 * scale;
    int lines = 50000 * scale;
    int parts = lines / 2;
    for (int f = 0; f < k_parts_files; f++) {
        files.parts[f] = prefix + std::to_string(f) + "_pf";
        write_parts_file(files.parts[f], f, records);
    }
    for (int i = 0; i < k_input_files; i++) {
        files.inputs[i] = prefix + std::to_string(i) + "_m";
        write_input_file(files.inputs[i], i, parts, records, lines / k_input_files);
    }
    return made.emplace(scale, files).first->second;
}

void ignore_report(const char *) {}

void set_run(const Scale &files, FILE *out)
{
    STR_COPY(g_format_key, "FORMATBENCH");
    g_header_line[0] = '\0';
    g_lines_per_page = 60;
    g_sort_mode = ML_SORT_FORWARD;
    ml_clear_parts_files();
    for (const std::string &path : files.parts)
        ml_add_parts_file(path.c_str());
    for (int i = 0; i < g_parts_file_count; i++)
        g_parts_files[i].selected = 1;
    g_ml_input_count = 0;
    for (const std::string &path : files.inputs) {
        STR_COPY(g_ml_inputs[g_ml_input_count], path.c_str());
        g_ml_input_count++;
    }
    g_ml_output_fp = out;
    STR_COPY(g_ml_output_file, "/dev/null");
}

// Loads the scale's messages and opens the output; NULL (and the
// benchmark skipped) when either fails.
FILE *prepare_run(benchmark::State &state, const Scale &files)
{
    msg_free_texts();
    if (msg_load_texts(files.messages.c_str()) != 0) {
        state.SkipWithError("no messages");
        return nullptr;
    }
    pdx_set_status_sink(ignore_report);
    FILE *out = std::fopen("/dev/null", "w");
    if (out == nullptr)
        state.SkipWithError("no /dev/null");
    return out;
}

void BM_MlRun(benchmark::State &state)
{
    const Scale &files = scale_files(static_cast<int>(state.range(0)));
    FILE *out = prepare_run(state, files);
    if (out == nullptr)
        return;
    for (auto _ : state) {
        set_run(files, out);
        if (ml_run() != ML_RUN_WRITTEN)
            state.SkipWithError("run failed");
    }
    std::fclose(out);
    g_ml_output_fp = nullptr;
    pdx_set_status_sink(nullptr);
    state.counters["lines"] = 50000.0 * static_cast<double>(state.range(0));
}
BENCHMARK(BM_MlRun)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The phases of ml_run one by one, with their seconds as counters.
void BM_MlRunPhases(benchmark::State &state)
{
    const Scale &files = scale_files(static_cast<int>(state.range(0)));
    FILE *out = prepare_run(state, files);
    if (out == nullptr)
        return;
    double open = 0, read = 0, write = 0, release = 0;
    for (auto _ : state) {
        set_run(files, out);
        g_ml.output_fp = out;
        STR_COPY(g_ml.output_name, "/dev/null");
        ml_read_keywords();
        clist_create(&g_ml.entries, ml_entry_release, ml_entry_share);
        char error = 0;
        ml_parse_format(&error);
        double t0 = getx_monotonic();
        ml_open_parts_files();
        ml_default_pcol_widths();
        ml_default_pcol_headers();
        double t1 = getx_monotonic();
        ml_read_inputs();
        for (XmPartsFileEntry &row : g_parts_files)
            pdx_close(&row.handle);
        double t2 = getx_monotonic();
        ml_write_list();
        double t3 = getx_monotonic();
        clist_release(&g_ml.entries);
        double t4 = getx_monotonic();
        open += t1 - t0;
        read += t2 - t1;
        write += t3 - t2;
        release += t4 - t3;
    }
    std::fclose(out);
    g_ml_output_fp = nullptr;
    g_ml.output_fp = nullptr;
    pdx_set_status_sink(nullptr);
    double n = static_cast<double>(state.iterations());
    state.counters["open_ms"] = open / n * 1000;
    state.counters["read_lookup_ms"] = read / n * 1000;
    state.counters["write_ms"] = write / n * 1000;
    state.counters["release_ms"] = release / n * 1000;
}
BENCHMARK(BM_MlRunPhases)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
