// The search bench's helper: writes a large help book, and times the search
// of one word over it.
//
//   dvsearch generate FILE          3000 topics, about 20 MB
//   dvsearch time FILE WORD RUNS    prints "<best seconds> <hits>"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "programs/docview/docview.h"
#include "support/getx.h"

namespace {

// Words of the generated text; none holds the bench's rare or absent word.
const char *const k_words[] = {
    "the",     "window",  "of",      "a",      "list",     "Button",  "shows",  "and",     "text",   "menu",
    "file",    "Help",    "topic",   "book",   "search",   "press",   "to",     "in",      "line",   "with",
    "options", "Root",    "message", "key",    "program",  "field",   "parts",  "format",  "output", "input",
    "The",     "select",  "entry",   "status", "pane",     "scroll",  "THE",    "command", "run",    "page",
    "control", "display", "font",    "colour", "position", "Size",    "arrow",  "next",    "back",   "open",
};
const int k_word_count = sizeof k_words / sizeof k_words[0];
const int k_topics = DV_MAX_TOPICS;
const std::size_t k_topic_bytes = 20u * 1000u * 1000u / DV_MAX_TOPICS;
const char k_rare[] = "Quartzite";

int generate(const char *path)
{
    FILE *fp = std::fopen(path, "w");
    if (fp == nullptr) {
        std::perror(path);
        return 1;
    }
    unsigned state = 12345;
    std::string topic;
    for (int t = 0; t < k_topics; t++) {
        topic = "topic_" + std::to_string(10000 + t) + "^D^";
        std::size_t line_start = topic.size();
        while (topic.size() < k_topic_bytes) {
            state = state * 1103515245u + 12345u;
            topic += k_words[(state >> 16) % k_word_count];
            if (topic.size() - line_start > 70) {
                topic += '\n';
                line_start = topic.size();
            } else {
                topic += ' ';
            }
        }
        if (t % 1000 == 7)
            topic += k_rare;
        topic += '\n';
        if (std::fwrite(topic.data(), 1, topic.size(), fp) != topic.size()) {
            std::perror(path);
            std::fclose(fp);
            return 1;
        }
    }
    return std::fclose(fp) == 0 ? 0 : 1;
}

int time_search(const char *path, const char *word, int runs)
{
    if (dv_load_book(path, nullptr, nullptr) != 0 || dv_choose_book(0) != 0) {
        std::fprintf(stderr, "dvsearch: cannot load %s\n", path);
        return 1;
    }
    double best = 1e9;
    int hits = 0;
    for (int i = 0; i < runs; i++) {
        double start = getx_monotonic();
        hits = dv_search_run(word);
        double took = getx_monotonic() - start;
        if (took < best)
            best = took;
    }
    std::printf("%.6f %d\n", best, hits);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "generate") == 0)
        return generate(argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "time") == 0)
        return time_search(argv[2], argv[3], std::atoi(argv[4]));
    std::fprintf(stderr, "usage: dvsearch generate FILE | dvsearch time FILE WORD RUNS\n");
    return 2;
}
