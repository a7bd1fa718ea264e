// The topic list of the current book, the choice of a book and the title
// line's text.
#include <cstdlib>
#include <cstring>
#include <string>

#include "programs/docview/docview.h"
#include "support/libkvs.h"
#include "support/string.h"

// Book -1 means that no book has been listed yet; dv_left_out_text tests for it before it speaks
// of "this book".
DvTopicList g_dv_topics = {-1, 0, 0, {}};
DvView g_dv_view;

// Books whose surplus topics were reported already.
static bool s_topics_dropped_reported[DV_MAX_BOOKS];

static const char k_help_prefix[] = "help_";

const char *dv_topic_label(const char *key)
{
    // sizeof counts the closing NUL, so n is 5: "help_intro" gives "intro", and a key without the
    // prefix comes back whole. The label points into key and lives only as long as key does.
    const std::size_t n = sizeof k_help_prefix - 1;
    return std::strncmp(key, k_help_prefix, n) == 0 ? key + n : key;
}

// Says once per book that its topics beyond the limit are not listed.
static void report_topics_dropped(const DvBook *book, int total)
{
    if (s_topics_dropped_reported[book->index])
        return;
    s_topics_dropped_reported[book->index] = true;
    std::string line = "docview: " + std::string(book->name) + " holds " + std::to_string(total) +
                       " topics; only the first " + std::to_string(DV_MAX_TOPICS) + " are listed\n";
    kvs_log(line.c_str(), KVS_LOG_BOTH);
}

// Fills the listing with the book's topics in key order.
static void list_topics(const DvBook *book)
{
    // No slot keeps a button of the previous listing.
    for (int i = 0; i < g_dv_topics.count; i++)
        g_dv_topics.topics[i] = DvTopic{};
    g_dv_topics.book = book->index;
    g_dv_topics.count = 0;
    g_dv_topics.left_out = 0;
    char **keys = nullptr;
    char **texts = nullptr;
    // The two arrays are freed below while the topics keep the pointers taken from them, so the
    // strings themselves must outlive this listing.
    int total = tree_collect(book->header, book->sentinel, &keys, &texts);
    int count = total;
    if (count > DV_MAX_TOPICS) {
        report_topics_dropped(book, total);
        count = DV_MAX_TOPICS;
    }
    for (int i = 0; i < count; i++) {
        DvTopic *topic = &g_dv_topics.topics[i];
        topic->key = keys[i];
        topic->label = dv_topic_label(keys[i]);
        topic->text = texts[i] != nullptr ? texts[i] : "";
        // Measured by dv_topic_length on first demand, so that choosing a book does not run over
        // all its texts.
        topic->length = DV_LENGTH_UNKNOWN;
        topic->button = 0;
    }
    g_dv_topics.count = count;
    g_dv_topics.left_out = total - count;
    std::free(keys);
    std::free(texts);
}

std::size_t dv_topic_length(DvTopic *topic)
{
    if (topic->length == DV_LENGTH_UNKNOWN)
        topic->length = std::strlen(topic->text);
    return topic->length;
}

int dv_choose_book(int n)
{
    // A bad number changes nothing: the book shown so far, its hits and its listing stay.
    if (n < 0 || n >= g_dv_book_count)
        return -1;
    const DvBook *book = &g_dv_books[n];
    STR_FORMAT(g_dv_view.display_name, "%s", dv_book_display_name(book));
    // The text and the hits of the previous book are dropped before its topics are overwritten.
    g_dv_view.current_text = nullptr;
    dv_search_clear_hits();
    list_topics(book);
    return 0;
}

void dv_left_out_text(char *dst, std::size_t capacity)
{
    bool topics = g_dv_topics.book >= 0 && g_dv_topics.left_out > 0;
    bool books = dv_books_left_out() != 0;
    if (topics && books)
        str_format_sized(__FILE__, __LINE__, capacity, dst, "Topics beyond %d and books beyond %d are left out.",
                         DV_MAX_TOPICS, DV_MAX_BOOKS);
    else if (topics)
        str_format_sized(__FILE__, __LINE__, capacity, dst, "Topics beyond %d are left out of this book.",
                         DV_MAX_TOPICS);
    else if (books)
        str_format_sized(__FILE__, __LINE__, capacity, dst, "Books beyond %d are left out of the menu.",
                         DV_MAX_BOOKS);
    else if (capacity > 0)
        dst[0] = '\0';
}

int dv_topic_of_text(const char *text)
{
    if (text == nullptr)
        return -1;
    // Compares addresses, not wording, so only a pointer taken from the listing is found. Topics
    // without a text share one empty literal, and the first of them answers.
    for (int i = 0; i < g_dv_topics.count; i++)
        if (g_dv_topics.topics[i].text == text)
            return i;
    return -1;
}

void dv_title_text(const char *topic, char *dst, std::size_t capacity)
{
    // The key as the title shows it: without surrounding blanks.
    char key[DV_KEY_SIZE];
    // Trimmed in a copy, so the search key itself keeps its blanks. With display name "Guide",
    // topic "Setup" and key " disk " the title reads "<Guide> Setup - [disk]".
    STR_COPY(key, g_dv_search.key);
    str_trim_line(key);
    const char *shown = topic != nullptr ? topic : "";
    if (key[0] != '\0')
        str_format_sized(__FILE__, __LINE__, capacity, dst, "<%s> %s - [%s]", g_dv_view.display_name, shown, key);
    else
        str_format_sized(__FILE__, __LINE__, capacity, dst, "<%s> %s", g_dv_view.display_name, shown);
    // A caller may pass g_dv_view.topic_name itself; the pointer test then avoids copying the
    // buffer onto itself. A null topic leaves the remembered name as it was.
    if (topic != nullptr && topic != g_dv_view.topic_name)
        STR_COPY(g_dv_view.topic_name, topic);
}
