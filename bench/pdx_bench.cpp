// Parts-file store: opening with the index, finding, deleting and adding on
// generated files of 4 fields (about 45 bytes per record).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "lister/pdx.h"

namespace {

std::string key_of(int n)
{
    char key[16];
    std::snprintf(key, sizeof key, "%08d", n * 7 + 1);
    return key;
}

// The directory for the generated files, removed at exit.
const std::string &bench_dir()
{
    static BenchDir dir("pdx_bench");
    return dir.path();
}

// The parts file of n records in shuffled key order, made once per size.
const std::string &parts_file(int n)
{
    static std::map<int, std::string> made;
    auto found = made.find(n);
    if (found != made.end())
        return found->second;
    std::vector<int> order(n);
    for (int i = 0; i < n; i++)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(42));
    std::string path = bench_dir() + "/bench" + std::to_string(n) + "_pf";
    std::ofstream out(path, std::ios::binary);
    out << "4\n1 0 0 0 0\nPart\n8\n0..9\nText\n40\n\nMaker\n20\n\nPrice\n10\n0..9.\n\n";
    for (int i : order)
        out << key_of(i) << "\nPart description " << i << "\nMaker " << i % 97 << "\n" << i % 1000 << ".50\n\n";
    return made.emplace(n, path).first->second;
}

PdxFile *open_parts(const std::string &path)
{
    PdxFile *pf = nullptr;
    if (pdx_new(&pf, path.c_str()) != 0 || pdx_open(&pf, 0, 0, nullptr) != 0)
        pdx_close(&pf);
    return pf;
}

// A fresh copy of original at work, opened.
PdxFile *open_copy(const std::string &original, const std::string &work)
{
    std::filesystem::copy_file(original, work, std::filesystem::copy_options::overwrite_existing);
    return open_parts(work);
}

// pdx_new and pdx_open with the index (closing is not timed).
void BM_PdxNewOpen(benchmark::State &state)
{
    const std::string &path = parts_file(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PdxFile *pf = open_parts(path);
        state.PauseTiming();
        if (pf == nullptr || pdx_record_count(pf) != state.range(0))
            state.SkipWithError("open failed");
        pdx_close(&pf);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_PdxNewOpen)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_PdxFind10000(benchmark::State &state)
{
    int n = static_cast<int>(state.range(0));
    PdxFile *pf = open_parts(parts_file(n));
    std::mt19937 random(3);
    std::vector<std::string> keys;
    for (int i = 0; i < 10000; i++)
        keys.push_back(key_of(static_cast<int>(random() % n)));
    for (auto _ : state) {
        long found = 0;
        for (const std::string &key : keys)
            found += pdx_find(&pf, key.c_str()) > 0 ? 1 : 0;
        if (found != 10000)
            state.SkipWithError("find failed");
        benchmark::DoNotOptimize(found);
    }
    pdx_close(&pf);
}
BENCHMARK(BM_PdxFind10000)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

// One delete on a fresh copy (the copy and the open are not timed).
void BM_PdxDeleteOne(benchmark::State &state)
{
    int n = static_cast<int>(state.range(0));
    const std::string &original = parts_file(n);
    std::string work = bench_dir() + "/work_pf";
    for (auto _ : state) {
        state.PauseTiming();
        PdxFile *pf = open_copy(original, work);
        state.ResumeTiming();
        if (pdx_delete_record(&pf, key_of(n / 2).c_str()) != 0)
            state.SkipWithError("delete failed");
        state.PauseTiming();
        pdx_close(&pf);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PdxDeleteOne)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

// One add on a fresh copy, the handle's re-read included.
void BM_PdxAddOne(benchmark::State &state)
{
    int n = static_cast<int>(state.range(0));
    const std::string &original = parts_file(n);
    std::string work = bench_dir() + "/work_pf";
    for (auto _ : state) {
        state.PauseTiming();
        PdxFile *pf = open_copy(original, work);
        CList *values = nullptr;
        clist_create(&values, strobj_release, strobj_share);
        for (const char *text : {"99999999", "new part", "maker", "1.00"}) {
            StrObj *value = nullptr;
            strobj_create(&value, text);
            clist_append(values, value);
            strobj_release(&value);
        }
        state.ResumeTiming();
        if (pdx_add_record(&pf, values) != 0)
            state.SkipWithError("add failed");
        state.PauseTiming();
        clist_release(&values);
        pdx_close(&pf);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PdxAddOne)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
