// The editor's List on a parts file of 100,000 records from an empty start
// key, as its OKAY runs it: the file opened with its index, the list file
// checked, every record exported in key order with the "STARS" line of the
// sample message file, the file closed. The records are in shuffled key
// order in the file, so the list has to follow the index.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/bench_files.h"
#include "lister/pdx.h"
#include "programs/pardex/xmenu.h"
#include "support/msg.h"

namespace {

enum { k_records = 100000 };

const std::string &bench_dir()
{
    static BenchDir dir("pfe_list_bench");
    return dir.path();
}

const std::string &parts_file()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = bench_dir() + "/list100000_pf";
    bench_write_parts_file(path, k_records);
    return path;
}

// What OKAY of the list form does with an empty start key; 0 or -1.
int list_all(const std::string &parts, const std::string &list)
{
    PdxFile *pf = nullptr;
    if (pdx_new(&pf, parts.c_str()) != 0 || pdx_open(&pf, 0, 0, nullptr) != 0 ||
        pfe_probe_output(list.c_str(), parts.c_str()) != 0) {
        pdx_close(&pf);
        return -1;
    }
    const int no_keys[PDX_KEY_COUNT] = {};
    int r = pdx_export_list(pf, list.c_str(), no_keys, "");
    pdx_close(&pf);
    return r;
}

// Every record, in key order, each followed by the separator.
bool list_is_complete(const std::string &list)
{
    std::ifstream in(list);
    std::string line, previous, stars;
    int records = 0;
    for (int n = 0; std::getline(in, line); n++) {
        if (n % 5 == 0) {
            if (!previous.empty() && line <= previous)
                return false;
            previous = line;
            records++;
        } else if (n % 5 == 4) {
            if (stars.empty())
                stars = line;
            if (line != stars || stars.find('*') == std::string::npos)
                return false;
        }
    }
    return records == k_records;
}

void BM_PfeListEveryRecord(benchmark::State &state)
{
    if (msg_load_texts(TORVIK_SOURCE_DIR "/sample/msg/pardex_ms") != 0) {
        state.SkipWithError("no sample message file");
        return;
    }
    const std::string &parts = parts_file();
    std::string list = bench_dir() + "/list.txt";
    for (auto _ : state) {
        if (list_all(parts, list) != 0) {
            state.SkipWithError("the list was not written");
            break;
        }
    }
    if (!list_is_complete(list))
        state.SkipWithError("the list is not every record in key order");
    state.SetItemsProcessed(state.iterations() * k_records);
}
BENCHMARK(BM_PfeListEveryRecord)->Unit(benchmark::kMillisecond);

}  // namespace
