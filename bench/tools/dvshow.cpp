// Helper of docview_show_bench.sh: docview's start-up with a book, then
// the showing of that book (reading its topics, making a button per topic,
// laying out the page) timed until the server has done it.
//
//   dvshow RUNS BOOK [docview options]   prints "<best seconds> <topics>"
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "programs/docview/docview.h"
#include "support/getx.h"
#include "toolkit/wtk.h"

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fputs("usage: dvshow RUNS BOOK [docview options]\n", stderr);
        return 2;
    }
    int runs = std::atoi(argv[1]);
    std::vector<char *> args = {argv[0], const_cast<char *>("-H1"), argv[2]};
    for (int i = 3; i < argc; i++)
        args.push_back(argv[i]);
    dv_start(static_cast<int>(args.size()), args.data());
    double best = -1;
    for (int run = 0; run < runs; run++) {
        int book = 0;
        double start = getx_monotonic();
        dv_show_book(&book);
        wtk_x_sync();
        double took = getx_monotonic() - start;
        if (best < 0 || took < best)
            best = took;
    }
    std::printf("%.6f %d\n", best, g_dv_topics.count);
    return 0;
}
