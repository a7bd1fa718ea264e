// The search over the current book: one pass of the matcher over each
// topic's text, a hit table with a row per topic, stepping through the hits
// and the places of the key's occurrences for the marks.
#include <cstring>
#include <string>

#include "programs/docview/docview.h"
#include "programs/docview/docview_match.h"
#include "support/string.h"

DvSearch g_dv_search;

namespace {

// status = "<message> <number>: <topic>".
void format_step(char *status, std::size_t capacity, const char *message_key, int number, const char *topic)
{
    str_format_sized(__FILE__, __LINE__, capacity, status, "%s %d: %s", dv_msg(message_key), number, topic);
}

void format_message(char *status, std::size_t capacity, const char *message_key)
{
    str_format_sized(__FILE__, __LINE__, capacity, status, "%s", dv_msg(message_key));
}

} // namespace

void dv_search_clear_hits(void)
{
    g_dv_search.hit_count = 0;
    g_dv_search.position = 0;
    std::memset(g_dv_search.hits, 0, sizeof g_dv_search.hits);
}

// Makes input the search key, lower case for the search and upper case for
// the marks; a key that does not fit leaves the previous one.
static void set_key(const char *input)
{
    if (STR_COPY(g_dv_search.key, input) == nullptr)
        return;
    str_to_lower(g_dv_search.key, 0);
    STR_COPY(g_dv_search.mark_key, g_dv_search.key);
    str_to_upper(g_dv_search.mark_key, 0);
}

int dv_search_run(const char *input)
{
    dv_search_clear_hits();
    if (input == nullptr || input[0] == '\0') {
        g_dv_search.key[0] = '\0';
        g_dv_search.mark_key[0] = '\0';
        return -1;
    }
    set_key(input);
    DvMatcher matcher;
    dv_matcher_init(&matcher, g_dv_search.key);
    for (int i = 0; i < g_dv_topics.count; i++) {
        DvTopic *topic = &g_dv_topics.topics[i];
        if (dv_matcher_find(matcher, topic->text, dv_topic_length(topic), 0) == DV_NO_MATCH)
            continue;
        DvHit *hit = &g_dv_search.hits[g_dv_search.hit_count++];
        hit->key = topic->label;
        hit->text = topic->text;
        hit->button = topic->button;
        hit->topic = i;
    }
    return g_dv_search.hit_count;
}

const DvHit *dv_current_hit(void)
{
    if (g_dv_search.hit_count == 0)
        return nullptr;
    return &g_dv_search.hits[g_dv_search.position];
}

int dv_step_next(char *status, std::size_t capacity)
{
    DvSearch &s = g_dv_search;
    if (s.position + 1 < s.hit_count) {
        s.position++;
        format_step(status, capacity, "BOTTOM_MSG_4", s.position + 1, s.hits[s.position].key);
        return 0;
    }
    if (s.hit_count == 0)
        format_message(status, capacity, "BOTTOM_MSG_2");
    else
        format_step(status, capacity, "BOTTOM_MSG_5", s.position + 1, s.hits[s.position].key);
    return -1;
}

int dv_step_prev(char *status, std::size_t capacity)
{
    DvSearch &s = g_dv_search;
    if (s.position > 0) {
        s.position--;
        format_step(status, capacity, "BOTTOM_MSG_4", s.position + 1, s.hits[s.position].key);
        return 0;
    }
    if (s.hit_count == 0)
        format_message(status, capacity, "BOTTOM_MSG_2");
    else
        format_step(status, capacity, "BOTTOM_MSG_3", 1, s.hits[0].key);
    return -1;
}

void dv_found_text(char *status, std::size_t capacity)
{
    if (g_dv_search.hit_count == 0) {
        format_message(status, capacity, "FOUND_MSG_NOT");
        return;
    }
    // The message is no format: only its first "%s" and first "%d" are
    // filled in, anything else stays as written.
    const std::string message = dv_msg("FOUND_MSG");
    const std::size_t key_at = message.find("%s");
    const std::size_t count_at = message.find("%d");
    std::string text;
    for (std::size_t i = 0; i < message.size(); i++) {
        if (i == key_at) {
            text += g_dv_search.key;
            i++;
        } else if (i == count_at) {
            text += std::to_string(g_dv_search.hit_count);
            i++;
        } else {
            text += message[i];
        }
    }
    str_format_sized(__FILE__, __LINE__, capacity, status, "%s", text.c_str());
}

int dv_for_each_occurrence(const char *text, DvOccurrenceVisit visit, void *data)
{
    if (text == nullptr)
        return 0;
    DvMatcher matcher;
    dv_matcher_init(&matcher, g_dv_search.key);
    const std::size_t length = std::strlen(text);
    int count = 0;
    int line = 1;
    std::size_t line_start = 0; // first character of the current line
    std::size_t counted = 0;    // line feeds before this are counted
    for (std::size_t at = dv_matcher_find(matcher, text, length, 0); at != DV_NO_MATCH;
         at = dv_matcher_find(matcher, text, length, at + 1)) {
        while (const void *lf = std::memchr(text + counted, '\n', at - counted)) {
            counted = static_cast<std::size_t>(static_cast<const char *>(lf) - text) + 1;
            line_start = counted;
            line++;
        }
        counted = at;
        count++;
        if (visit != nullptr)
            visit(line, static_cast<int>(at - line_start), data);
    }
    return count;
}
