// Loading keyed text files: the time should grow with the file size alone.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "support/msg.h"

namespace {

// The generated files, in a mkdtemp directory removed at exit.
class BenchFiles {
public:
    ~BenchFiles()
    {
        for (const auto &entry : files_)
            unlink(entry.second.c_str());
        if (!dir_.empty())
            rmdir(dir_.c_str());
    }

    // A file of `entries` entries of 100 bytes: an entry line and one
    // continuation line, keys in scattered order.
    const std::string &entries_file(int entries)
    {
        return file("entries", entries, [entries](FILE *fp) {
            for (int i = 0; i < entries; i++) {
                int number = static_cast<int>((static_cast<long long>(i) * 7919) % entries);
                std::fprintf(fp, "MSG%07d^D^%045d\n%040d\n", number, i, number);
            }
        });
    }

    // A file of one entry continued by `lines` lines of 40 bytes.
    const std::string &long_entry_file(int lines)
    {
        return file("long", lines, [lines](FILE *fp) {
            std::fputs("LONG^D^first line\n", fp);
            for (int i = 0; i < lines; i++)
                std::fprintf(fp, "continuation line number %013d\n", i);
        });
    }

private:
    template <class Writer>
    const std::string &file(const std::string &kind, int n, Writer write)
    {
        std::string name = kind + std::to_string(n);
        auto found = files_.find(name);
        if (found != files_.end())
            return found->second;
        if (dir_.empty()) {
            char templ[] = "/tmp/msg_load_bench_XXXXXX";
            if (mkdtemp(templ) != nullptr)
                dir_ = templ;
        }
        std::string path = dir_ + "/" + name;
        FILE *fp = std::fopen(path.c_str(), "w");
        if (fp != nullptr) {
            write(fp);
            if (std::fclose(fp) != 0)
                path.clear();
        } else {
            path.clear();
        }
        return files_[name] = path;
    }

    std::string dir_;
    std::map<std::string, std::string> files_;
};

BenchFiles g_files;

// A program loads its files once into a fresh heap. Repeated loads and frees
// would otherwise make every load pay for consolidating the previous
// iteration's small freed blocks, which says nothing about the loader.
const int g_no_fast_bins = mallopt(M_MXFAST, 0);

long file_size(const std::string &path)
{
    FILE *fp = std::fopen(path.c_str(), "r");
    if (fp == nullptr)
        return 0;
    std::fseek(fp, 0, SEEK_END);
    long size = std::ftell(fp);
    std::fclose(fp);
    return size;
}

void load_and_free(benchmark::State &state, const std::string &path)
{
    if (path.empty()) {
        state.SkipWithError("could not write the keyed file");
        return;
    }
    for (auto _ : state) {
        BintreeNode *header = nullptr;
        BintreeNode *sentinel = nullptr;
        if (msg_load_keyed(path.c_str(), &header, &sentinel) != 0) {
            state.SkipWithError("loading failed");
            break;
        }
        benchmark::DoNotOptimize(header->count);
        state.PauseTiming();  // freeing is not loading
        msg_free_keyed(&header, &sentinel);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file_size(path));
}

void BM_MsgLoadEntries(benchmark::State &state)
{
    load_and_free(state, g_files.entries_file(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_MsgLoadEntries)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_MsgLoadOneLongEntry(benchmark::State &state)
{
    load_and_free(state, g_files.long_entry_file(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_MsgLoadOneLongEntry)->Arg(250000)->Arg(500000)->Unit(benchmark::kMillisecond);

} // namespace
