// Showing a book of 3000 topics (about 20 MB) in the help browser: the old
// listing destroyed, one button per topic made, the page laid out and the
// server synchronised, under a private Xvfb. Well under half a second per
// showing is the target.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "programs/docview/docview.h"
#include "tests/tools/xvfb.h"
#include "toolkit/wtk.h"

namespace {

void copy_file(const std::string &from, const std::string &to)
{
    FILE *in = std::fopen(from.c_str(), "rb");
    FILE *out = std::fopen(to.c_str(), "wb");
    char buffer[8192];
    std::size_t n;
    while (in != nullptr && out != nullptr && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        std::fwrite(buffer, 1, n, out);
    if (in != nullptr)
        std::fclose(in);
    if (out != nullptr)
        std::fclose(out);
}

// DV_MAX_TOPICS topics of lines of words, about 20 MB in all.
void write_book(const std::string &path)
{
    FILE *out = std::fopen(path.c_str(), "w");
    if (out == nullptr)
        return;
    const std::string line = "The topic list shows a button per topic of the book and the text pane its text.\n";
    const std::size_t lines = 20u * 1000u * 1000u / DV_MAX_TOPICS / line.size();
    for (int t = 0; t < DV_MAX_TOPICS; t++) {
        std::fprintf(out, "topic_%05d^D^", t);
        for (std::size_t i = 0; i < lines; i++)
            std::fputs(line.c_str(), out);
    }
    std::fclose(out);
}

void BM_ShowBookOf3000Topics(benchmark::State &state)
{
    XvfbServer xvfb;
    if (!xvfb.start()) {
        state.SkipWithError(xvfb.error().c_str());
        return;
    }
    xvfb.export_display();
    BenchDir dir("docview_show_bench");
    std::string root = dir.path() + "/";
    for (const char *sub : {"bin", "msg", "tmp"})
        std::filesystem::create_directory(root + sub);
    const std::string sample = std::string(TORVIK_SOURCE_DIR) + "/sample/msg/";
    copy_file(sample + "docview_ms", root + "msg/docview_ms");
    copy_file(sample + "docview_he", root + "msg/docview_he");
    std::string book = root + "book_he";
    write_book(book);
    std::string program = root + "bin/docview";
    std::vector<char *> argv = {program.data(), const_cast<char *>("-H1"), book.data()};
    dv_start(static_cast<int>(argv.size()), argv.data());
    if (g_dv_topics.count != DV_MAX_TOPICS) {
        state.SkipWithError("the book was not listed whole");
        return;
    }
    const int first = 0;
    for (auto _ : state) {
        dv_show_book(&first);
        wtk_x_sync();
    }
    state.counters["topics"] = g_dv_topics.count;
}
BENCHMARK(BM_ShowBookOf3000Topics)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
