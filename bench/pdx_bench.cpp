// Parts-file store: opening with the index, finding, deleting and adding on
// generated files of 4 fields (about 45 bytes per record) with numeric keys,
// and opening, closing and keyed lookups on files with keys as real parts
// lists have them (letters, digits and "-", about 11 keys per 8-byte prefix).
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
#include "support/getx.h"

namespace {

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
    std::string path = bench_dir() + "/bench" + std::to_string(n) + "_pf";
    bench_write_parts_file(path, n);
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

// pdx_new and the open that leaves the index in file order, as a
// material-list run opens its parts files (closing is not timed).
void BM_PdxNewOpenUnsorted(benchmark::State &state)
{
    const std::string &path = parts_file(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PdxFile *pf = nullptr;
        if (pdx_new(&pf, path.c_str()) != 0 || pdx_open_unsorted(&pf) != 0)
            pdx_close(&pf);
        state.PauseTiming();
        if (pf == nullptr || pdx_record_count(pf) != state.range(0))
            state.SkipWithError("open failed");
        pdx_close(&pf);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_PdxNewOpenUnsorted)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_PdxFind10000(benchmark::State &state)
{
    int n = static_cast<int>(state.range(0));
    PdxFile *pf = open_parts(parts_file(n));
    std::mt19937 random(3);
    std::vector<std::string> keys;
    for (int i = 0; i < 10000; i++)
        keys.push_back(bench_part_key(static_cast<int>(random() % n)));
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
        if (pdx_delete_record(&pf, bench_part_key(n / 2).c_str()) != 0)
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

const char *const k_types[] = {"R", "C", "L", "D", "Q", "U"};
const char *const k_mantissas[] = {"1", "12", "15", "18", "22", "27", "33", "39", "47", "56", "68", "82"};
const char *const k_units[] = {"R", "K", "M", "N", "P"};
const char *const k_packages[] = {"0201",  "0402",   "0603",   "0805",    "1206",    "1210",  "2010",
                                  "2512",  "SOT23",  "SOT223", "SOD123",  "SOD323",  "SO8",   "SO14",
                                  "SO16",  "TSSOP16", "TSSOP20", "QFN16", "QFN32",   "DPAK",  "D2PAK",
                                  "TO220", "TO92",   "MELF",   "1812"};
const char *const k_suffixes[] = {"F", "J", "G", "X7R-50V", "X5R-16V", "NP0-25V",
                                  "1%-0W1", "5%-0W25", "TR", "Y5V-10V", "C0G-100V", "Q"};

// Key k of the realistic files, as bench/bench_parts.awk makes them.
std::string part_key(int k)
{
    int c = k % 108000;
    int generation = k / 108000;
    std::string key = std::string(k_types[c % 6]) + k_mantissas[c / 6 % 12] + k_units[c / 72 % 5] + "-" +
                      k_packages[c / 360 % 25] + "-" + k_suffixes[c / 9000];
    return generation > 0 ? key + "-V" + std::to_string(generation) : key;
}

// The realistic parts file of n records in shuffled key order, made once per size.
const std::string &realistic_file(int n)
{
    static std::map<int, std::string> made;
    auto found = made.find(n);
    if (found != made.end())
        return found->second;
    std::string path = bench_dir() + "/parts" + std::to_string(n) + "_pf";
    std::ofstream out(path, std::ios::binary);
    out << "5\n1 0 0 0 0\nPart\n24\n\nText\n40\n\nMaker\n12\n\nPrice\n10\n0..9.\nStock\n6\n0..9\n\n";
    for (long r = 0; r < n; r++) {
        int k = static_cast<int>(r * 7919 % n);
        out << part_key(k) << "\nPart " << k_types[k % 6] << " grade " << k / 7 % 100 << "\nMaker" << k % 8
            << "\n" << k % 90 + 1 << "." << k % 100 << "\n" << k % 5000 << "\n\n";
    }
    return made.emplace(n, path).first->second;
}

// Opening time per record count, for the growth from one size to the next.
std::map<long, double> s_open_seconds;

// Opening with the index and closing, timed apart: open_ms, close_ms and
// their ratio close_per_open (goal: under 0.1); growth, the opening time
// against that of half as many records (goal: at most 2.2).
void BM_PdxOpenCloseRealistic(benchmark::State &state)
{
    const std::string &path = realistic_file(static_cast<int>(state.range(0)));
    double opening = 0, closing = 0;
    for (auto _ : state) {
        double t0 = getx_monotonic();
        PdxFile *pf = open_parts(path);
        double t1 = getx_monotonic();
        if (pf == nullptr || pdx_record_count(pf) != state.range(0))
            state.SkipWithError("open failed");
        pdx_close(&pf);
        double t2 = getx_monotonic();
        opening += t1 - t0;
        closing += t2 - t1;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["open_ms"] = opening / n * 1000;
    state.counters["close_ms"] = closing / n * 1000;
    state.counters["close_per_open"] = closing / opening;
    s_open_seconds[state.range(0)] = opening / n;
    auto half = s_open_seconds.find(state.range(0) / 2);
    if (half != s_open_seconds.end())
        state.counters["growth"] = opening / n / half->second;
}
// Several openings of each size, so that the growth is not that of one cold run.
BENCHMARK(BM_PdxOpenCloseRealistic)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->MinTime(0.3)
    ->Unit(benchmark::kMillisecond);

// One open, 1,000 keyed reads of which 5% find nothing, close: the reads'
// time against the open's as reads_per_open (goal: under 0.1).
void BM_PdxOpenRead1000(benchmark::State &state)
{
    int n = static_cast<int>(state.range(0));
    const std::string &path = realistic_file(n);
    std::mt19937 random(5);
    std::vector<std::string> keys;
    for (int i = 0; i < 1000; i++)
        keys.push_back(i % 20 == 7 ? "X" + std::to_string(i) + "-ABSENT" : part_key(static_cast<int>(random() % n)));
    double opening = 0, reading = 0;
    for (auto _ : state) {
        double t0 = getx_monotonic();
        PdxFile *pf = open_parts(path);
        double t1 = getx_monotonic();
        int found = 0;
        for (const std::string &key : keys) {
            CList *values = nullptr;
            if (pdx_read_record(&pf, key.c_str(), &values) == PDX_OK)
                found++;
            clist_release(&values);
        }
        double t2 = getx_monotonic();
        if (found != 950)
            state.SkipWithError("reads failed");
        pdx_close(&pf);
        opening += t1 - t0;
        reading += t2 - t1;
    }
    double iterations = static_cast<double>(state.iterations());
    state.counters["open_ms"] = opening / iterations * 1000;
    state.counters["reads_ms"] = reading / iterations * 1000;
    state.counters["reads_per_open"] = reading / opening;
}
BENCHMARK(BM_PdxOpenRead1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
