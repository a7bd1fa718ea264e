// The helper of bench/docview_vs_grep.sh: writes a generated help book, and
// runs docview's windows under a private Xvfb, timing what the script asks
// for between its own runs of grep.
//
//   dvsearch generate FILE [TOPICS]  the first TOPICS (default 3000) topics
//                                    of a book of 3000, about 20 MB in all
//   dvsearch serve ROOT BIG SMALL    docview (root ROOT, books BIG and
//                                    SMALL); requests on standard input
//   dvsearch count BOOK TEXT PRIOR   BOOK loaded and searched for PRIOR,
//                                    then for TEXT in
//                                    dvsearch_counted_search alone (for
//                                    callgrind's --toggle-collect); prints
//                                    the hits
//
// serve says "ready TOPICS" once the windows are up, then answers each
// request with one line (times in ns), "error WHY" when it cannot:
//   search TEXT    "ok NS RUN_NS HITS": the search box's OK callbacks with
//                  TEXT in its field (NS), and dv_search_run alone (RUN_NS)
//   load           "ok NS TOPICS": BIG loaded and its topic list shown
//   scroll WHICH N "ok TOPICS LIST_NS TEXT_NS MOVED": the medians of N
//                  steps of the topic list and of the text pane, WHICH being
//                  big or small; MOVED is 1 when both pages moved
//   quit
// Whatever docview writes to standard output goes to standard error.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "programs/docview/docview.h"
#include "tests/tools/xvfb.h"
#include "toolkit/wtk.h"

namespace {

// ---- The book ----

const int k_book_topics = DV_MAX_TOPICS;
// The lengths add up to this; each topic runs on to the end of its
// paragraph, about 130 bytes more, and so the book comes to about 20 MB.
const double k_book_bytes = 19.6e6;
const double k_min_topic = 150;
const double k_max_topic = 40000;
// Topic 0 is always the longest: the text pane's scroll shows it.
const int k_long_topic = 0;
// The rare word stands in every thousandth topic. Neither it nor the
// bench's absent word comes from the vocabulary: the made-up words have
// no q, x, y or z.
const char k_rare[] = "quartzite";

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // In (0, 1].
    double unit() { return (static_cast<double>(next() >> 11) + 1.0) / 9007199254740992.0; }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t state_;
};

const char *const k_common[] = {
    "the",     "of",      "to",     "a",       "and",      "is",       "in",      "be",     "for",    "file",
    "that",    "this",    "with",   "by",      "on",       "not",      "are",     "as",     "an",     "or",
    "it",      "which",   "window", "button",  "line",     "text",     "option",  "list",   "when",   "if",
    "from",    "can",     "page",   "topic",   "menu",     "key",      "each",    "one",    "its",    "at",
    "all",     "new",     "first",  "name",    "value",    "shown",    "press",   "scroll", "pane",   "search",
    "book",    "help",    "field",  "mode",    "status",   "entry",    "box",     "set",    "no",     "program",
    "default", "command", "last",   "next",    "used",     "only",     "given",   "number", "mouse",  "pointer",
    "display", "font",    "colour", "size",    "position", "bar",      "arrow",   "thumb",  "title",  "return",
    "error",   "message", "input",  "output",  "directory", "path",    "format",  "selected", "character",
    "string",  "see",     "also",   "print",   "read",     "write",    "open",    "close",  "start",  "end",
};
// Words of real manual pages that the bench searches for, in place of the
// made-up words at these ranks, so that each stands in some hundreds of
// topics; "regular" is followed by "expression" one time in two.
const struct {
    const char *word;
    std::size_t rank;
} k_placed[] = {{"signal", 300}, {"regular", 700}, {"expression", 900}, {"deprecated", 1400}};
const char k_phrase_head[] = "regular";
const char k_phrase_tail[] = "expression";

const char *const k_sections[] = {"DESCRIPTION", "OPTIONS", "FILES", "ENVIRONMENT", "NOTES", "EXAMPLES", "SEE ALSO"};

// The common words, then made-up ones, drawn by Zipf's law over that order.
class Vocabulary {
public:
    Vocabulary()
    {
        for (const char *word : k_common)
            words_.push_back(word);
        static const char consonants[] = "bcdfghklmnprstvw";
        static const char vowels[] = "aeiou";
        Rng rng(7);
        while (words_.size() < 4000) {
            std::string word;
            int syllables = 1 + rng.below(4);
            for (int s = 0; s < syllables; s++) {
                word += consonants[rng.below(16)];
                word += vowels[rng.below(5)];
            }
            if (rng.below(2) == 0)
                word += consonants[rng.below(16)];
            words_.push_back(word);
        }
        for (const auto &placed : k_placed)
            words_[placed.rank] = placed.word;
        double sum = 0;
        for (std::size_t rank = 0; rank < words_.size(); rank++) {
            sum += 1.0 / (static_cast<double>(rank) + 2.0);
            cumulative_.push_back(sum);
        }
    }
    const std::string &draw(Rng &rng) const
    {
        double at = rng.unit() * cumulative_.back();
        auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), at);
        std::size_t i = std::min(static_cast<std::size_t>(it - cumulative_.begin()), words_.size() - 1);
        return words_[i];
    }

private:
    std::vector<std::string> words_;
    std::vector<double> cumulative_;
};

// The length of every topic, log-normal as manual pages roughly are, cut to
// k_min_topic..k_max_topic and scaled to k_book_bytes in all.
std::vector<double> topic_lengths()
{
    Rng rng(2024);
    std::vector<double> raw(k_book_topics);
    for (double &length : raw) {
        double normal = std::sqrt(-2.0 * std::log(rng.unit())) * std::cos(2.0 * M_PI * rng.unit());
        length = std::exp(std::log(4000.0) + 1.1 * normal);
    }
    auto total = [&raw](double scale) {
        double sum = k_max_topic;
        for (int t = 0; t < k_book_topics; t++)
            if (t != k_long_topic)
                sum += std::clamp(raw[t] * scale, k_min_topic, k_max_topic);
        return sum;
    };
    double low = 0.01, high = 100.0;
    for (int i = 0; i < 100; i++) {
        double middle = (low + high) / 2;
        (total(middle) < k_book_bytes ? low : high) = middle;
    }
    std::vector<double> lengths(k_book_topics);
    for (int t = 0; t < k_book_topics; t++)
        lengths[t] = t == k_long_topic ? k_max_topic : std::clamp(raw[t] * low, k_min_topic, k_max_topic);
    return lengths;
}

std::string topic_key(int t)
{
    char key[32];
    std::snprintf(key, sizeof key, "topic_%05d", t);
    return key;
}

// Lines of at most 72 columns indented by 7, as a formatted manual page.
class TopicWriter {
public:
    explicit TopicWriter(std::string &text) : text_(text) {}
    void word(const std::string &word)
    {
        if (column_ > 7 && column_ + 1 + word.size() > 72)
            end_line();
        if (column_ == 0) {
            text_ += "       ";
            column_ = 7;
        } else {
            text_ += ' ';
            column_++;
        }
        text_ += word;
        column_ += word.size();
    }
    void end_line()
    {
        if (column_ > 0)
            text_ += '\n';
        column_ = 0;
    }
    void heading(const char *name)
    {
        end_line();
        text_ += '\n';
        text_ += name;
        text_ += '\n';
    }

private:
    std::string &text_;
    std::size_t column_ = 0;
};

// A word as it stands in a sentence: capitalised first, now and then in
// capitals throughout.
std::string sentence_word(const std::string &word, Rng &rng, bool first)
{
    std::string shown = word;
    bool all = rng.below(300) == 0;
    for (std::size_t i = 0; i < shown.size() && (all || (first && i == 0)); i++)
        shown[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(shown[i])));
    return shown;
}

// One topic: NAME, SYNOPSIS and sections of sentences up to its length.
std::string make_topic(int t, std::size_t length, const Vocabulary &words)
{
    Rng rng(0x5eed0000u + static_cast<std::uint64_t>(t));
    const std::string key = topic_key(t);
    std::string text = key + "^D^NAME\n";
    TopicWriter out(text);
    out.word(key);
    out.word("-");
    for (int i = 0, n = 3 + rng.below(6); i < n; i++)
        out.word(words.draw(rng));
    out.heading("SYNOPSIS");
    out.word(key);
    for (int i = 0, n = 1 + rng.below(4); i < n; i++)
        out.word("[-" + words.draw(rng) + "]");
    std::size_t section_end = text.size();
    int section = 0;
    while (text.size() < length) {
        if (text.size() >= section_end) {
            out.heading(k_sections[std::min(section++, 6)]);
            section_end = text.size() + 800 + static_cast<std::size_t>(rng.below(4000));
        }
        for (int sentences = 1 + rng.below(5); sentences > 0; sentences--) {
            for (int i = 0, n = 5 + rng.below(14); i < n; i++) {
                std::string drawn = words.draw(rng);
                if (drawn == k_phrase_head && rng.below(2) == 0)
                    drawn = drawn + " " + k_phrase_tail;
                std::string word = sentence_word(drawn, rng, i == 0);
                out.word(i + 1 == n ? word + "." : word);
            }
        }
        out.end_line();
        text += '\n';
    }
    if (t % 1000 == 7) {
        out.word("See");
        out.word(std::string(k_rare) + ".");
    }
    out.end_line();
    return text;
}

int generate(const char *path, int topics)
{
    FILE *fp = std::fopen(path, "w");
    if (fp == nullptr) {
        std::perror(path);
        return 1;
    }
    const Vocabulary words;
    const std::vector<double> lengths = topic_lengths();
    for (int t = 0; t < topics && t < k_book_topics; t++) {
        std::string topic = make_topic(t, static_cast<std::size_t>(lengths[t]), words);
        if (std::fwrite(topic.data(), 1, topic.size(), fp) != topic.size()) {
            std::perror(path);
            std::fclose(fp);
            return 1;
        }
    }
    return std::fclose(fp) == 0 ? 0 : 1;
}

// ---- docview under Xvfb ----

Window win(int id)
{
    return static_cast<Window>(static_cast<unsigned int>(id));
}

long long now_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

long long median(std::vector<long long> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::string text_of(int window)
{
    const WtkLabel *label = wtk_get_text(win(window));
    return label != nullptr && label->text != nullptr ? label->text : "";
}

struct Session {
    std::string big_path;
    std::string small_path;
    int big = 0;   // book rows
    int small = 1;
};

// Lists the book's topics anew, or only when another book is listed.
void show_book(int book, bool anew)
{
    if (anew || g_dv_topics.book != book)
        dv_show_book(&book);
    wtk_x_sync();
}

// From the start of the OK button's callbacks (after its flash): the box
// hidden, then dv_search; the server synchronised once the status is drawn.
std::string search(Session &s, const std::string &text)
{
    show_book(s.big, false);
    long long start = now_ns();
    int hits = dv_search_run(text.c_str());
    long long run_ns = now_ns() - start;
    dv_open_search(nullptr);
    const WtkLabel *field = wtk_get_text(win(g_dv_windows.search_field));
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    wtk_text_set(win(g_dv_windows.search_field), {field != nullptr ? field->x : 10, field != nullptr ? field->y : 0,
                                                  copy.data()});
    wtk_x_sync();
    start = now_ns();
    wtk_hide(&g_dv_windows.search_box);
    int result = dv_search(nullptr);
    wtk_x_sync();
    long long ns = now_ns() - start;
    if (result != 0 || g_dv_search.hit_count != hits || text_of(g_dv_windows.status_line).empty())
        return "error the search of \"" + text + "\" failed";
    return "ok " + std::to_string(ns) + " " + std::to_string(run_ns) + " " + std::to_string(hits);
}

// As dv_start does it after the start-up text: the book through the
// program's loader, its topic list built; the server synchronised. The
// book table is emptied first and the small book shown, so that every
// round starts alike.
std::string load(Session &s)
{
    dv_free_books();
    if (dv_load_book(s.small_path.c_str(), nullptr, nullptr) != 0)
        return "error cannot load " + s.small_path;
    s.small = 0;
    show_book(s.small, true);
    long long start = now_ns();
    if (dv_load_book(s.big_path.c_str(), nullptr, nullptr) != 0)
        return "error cannot load " + s.big_path;
    int book = g_dv_book_count - 1;
    dv_show_book(&book);
    wtk_x_sync();
    long long ns = now_ns() - start;
    s.big = book;
    return "ok " + std::to_string(ns) + " " + std::to_string(g_dv_topics.count);
}

int page_y(int page)
{
    WtkPoint point{};
    wtk_get_geometry(win(page), &point, nullptr);
    return point.y;
}

// One programmatic move of the page's vertical bar to its end (direction
// 1) or start (0), with the server synchronised; in ns.
long long step(int page, int direction)
{
    long long start = now_ns();
    wtk_pane_step_bar1(win(page), direction);
    wtk_x_sync();
    return now_ns() - start;
}

// The book's topic list and the longest topic in the text pane, each
// stepped to its end and back, steps times in all; the search ended first
// so that no marks are drawn.
std::string scroll(int book, int steps)
{
    dv_search_run(nullptr);
    show_book(book, true);
    const DvTopic *shown = nullptr;
    const std::string key = topic_key(k_long_topic);
    for (int i = 0; i < g_dv_topics.count; i++)
        if (key == g_dv_topics.topics[i].key)
            shown = &g_dv_topics.topics[i];
    if (shown == nullptr)
        return "error the book has no " + key;
    dv_show_title(shown->label);
    dv_show_text(shown->text);
    wtk_x_sync();
    const DvWindows &w = g_dv_windows;
    // Warming up; it also handles what the earlier requests left queued.
    for (int direction : {1, 0}) {
        step(w.topic_page, direction);
        step(w.text_canvas, direction);
    }
    const int list_top = page_y(w.topic_page), text_top = page_y(w.text_canvas);
    bool moved = true;
    std::vector<long long> list_ns, text_ns;
    for (int i = 0; i < steps; i++) {
        int direction = i % 2 == 0 ? 1 : 0;
        list_ns.push_back(step(w.topic_page, direction));
        text_ns.push_back(step(w.text_canvas, direction));
        if (direction == 1 && (page_y(w.topic_page) == list_top || page_y(w.text_canvas) == text_top))
            moved = false;
    }
    return "ok " + std::to_string(g_dv_topics.count) + " " + std::to_string(median(list_ns)) + " " +
           std::to_string(median(text_ns)) + " " + (moved ? "1" : "0");
}

std::string answer(Session &s, const std::string &request)
{
    if (request.rfind("search ", 0) == 0)
        return search(s, request.substr(7));
    if (request == "load")
        return load(s);
    char which[16] = "";
    int steps = 0;
    if (std::sscanf(request.c_str(), "scroll %15s %d", which, &steps) == 2 && steps > 0) {
        if (std::strcmp(which, "big") == 0)
            return scroll(s.big, steps);
        if (std::strcmp(which, "small") == 0)
            return scroll(s.small, steps);
    }
    return "error unknown request: " + request;
}

int serve(const char *root, const char *big, const char *small)
{
    // The replies keep the real standard output; docview's own output goes
    // to standard error.
    int reply_fd = dup(STDOUT_FILENO);
    FILE *replies = reply_fd >= 0 ? fdopen(reply_fd, "w") : nullptr;
    if (replies == nullptr || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::perror("dvsearch");
        return 1;
    }
    XvfbServer xvfb;
    if (!xvfb.start()) {
        std::fprintf(replies, "error %s\n", xvfb.error().c_str());
        return 1;
    }
    xvfb.export_display();
    std::string program = std::string(root) + "/bin/docview";
    Session s{big, small};
    std::vector<char *> argv = {program.data(), const_cast<char *>("-H1"), s.big_path.data(),
                                const_cast<char *>("-H2"), s.small_path.data()};
    dv_start(static_cast<int>(argv.size()), argv.data());
    if (g_dv_book_count < 2 || g_dv_topics.book != s.big) {
        std::fprintf(replies, "error the books did not load\n");
        return 1;
    }
    std::fprintf(replies, "ready %d\n", g_dv_topics.count);
    std::fflush(replies);
    std::string request;
    while (std::getline(std::cin, request) && request != "quit") {
        std::fprintf(replies, "%s\n", answer(s, request).c_str());
        std::fflush(replies);
    }
    std::fclose(replies);
    return 0;
}

} // namespace

// The one search that an instruction count of the count mode takes in.
extern "C" __attribute__((noinline)) int dvsearch_counted_search(const char *text)
{
    return dv_search_run(text);
}

namespace {

// As a search after the user's first one: the text lengths known, another
// key searched before.
int count(const char *path, const char *text, const char *prior)
{
    if (dv_load_book(path, nullptr, nullptr) != 0 || dv_choose_book(0) != 0) {
        std::fprintf(stderr, "dvsearch: cannot load %s\n", path);
        return 1;
    }
    dv_search_run(prior);
    std::printf("%d\n", dvsearch_counted_search(text));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "generate") == 0)
        return generate(argv[2], argc == 4 ? std::atoi(argv[3]) : k_book_topics);
    if (argc == 5 && std::strcmp(argv[1], "serve") == 0)
        return serve(argv[2], argv[3], argv[4]);
    if (argc == 5 && std::strcmp(argv[1], "count") == 0)
        return count(argv[2], argv[3], argv[4]);
    std::fprintf(stderr, "usage: dvsearch generate FILE [TOPICS] | dvsearch serve ROOT BIG SMALL"
                         " | dvsearch count BOOK TEXT PRIOR\n");
    return 2;
}
