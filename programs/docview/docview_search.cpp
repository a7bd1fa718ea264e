// The search over the current book: case folded by a table, one pass over
// each topic's text, a hit table with a row per topic, stepping through the
// hits and the places of the key's occurrences for the marks.
#include <cstring>
#include <string>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "programs/docview/docview.h"
#include "support/string.h"

DvSearch g_dv_search;

namespace {

constexpr std::size_t k_none = static_cast<std::size_t>(-1);

// Every byte's lower-case form, as str_char_lower maps it.
struct FoldTable {
    unsigned char lower[256];
    FoldTable()
    {
        for (int c = 0; c < 256; c++)
            lower[c] = static_cast<unsigned char>(str_char_lower(c));
    }
};
const FoldTable k_fold;

// How common a byte is in text, roughly (English letter frequencies; blanks
// and line feeds the most common): the key's rarest byte is looked for first.
int commonness(unsigned char c)
{
    static const char k_letters[] = "zqjxkvbypgwfmucdlhrsnioate";
    if (c == ' ' || c == '\n' || c == '\t')
        return 100;
    if (const char *at = std::strchr(k_letters, c); at != nullptr && c != '\0')
        return 10 + static_cast<int>(at - k_letters);
    return 15;
}

// A lower-case key with its shift table (Horspool) over raw text bytes,
// and its rarest byte: its place in the key and the raw bytes that fold to
// it (the scan for it takes 16 bytes at a time).
struct KeyMatcher {
    const unsigned char *key;
    std::size_t length;
    std::size_t shift[256];
    std::size_t rare_at;
    int rare_forms;  // 1 or 2 raw bytes; 0: scan with the shift table
    unsigned char rare[2];
};

void matcher_init(KeyMatcher *matcher, const char *lower_key)
{
    matcher->key = reinterpret_cast<const unsigned char *>(lower_key);
    std::size_t m = std::strlen(lower_key);
    matcher->length = m;
    std::size_t folded_shift[256];
    for (std::size_t &s : folded_shift)
        s = m;
    for (std::size_t i = 0; i + 1 < m; i++)
        folded_shift[matcher->key[i]] = m - 1 - i;
    for (int c = 0; c < 256; c++)
        matcher->shift[c] = folded_shift[k_fold.lower[c]];
    matcher->rare_at = 0;
    for (std::size_t i = 1; i < m; i++)
        if (commonness(matcher->key[i]) < commonness(matcher->key[matcher->rare_at]))
            matcher->rare_at = i;
    matcher->rare_forms = 0;
    for (int c = 0; c < 256 && m > 0; c++) {
        if (k_fold.lower[c] != matcher->key[matcher->rare_at])
            continue;
        if (matcher->rare_forms == 2) {
            matcher->rare_forms = 0;
            break;
        }
        matcher->rare[matcher->rare_forms++] = static_cast<unsigned char>(c);
    }
    if (matcher->rare_forms == 1)
        matcher->rare[1] = matcher->rare[0];
}

// Whether the key starts at pos (pos + m <= length), ignoring case.
bool matches_at(const KeyMatcher &matcher, const unsigned char *t, std::size_t pos)
{
    for (std::size_t i = 0; i < matcher.length; i++)
        if (k_fold.lower[t[pos + i]] != matcher.key[i])
            return false;
    return true;
}

// The byte positions in [at, at + 16) holding either rare form, as bits.
unsigned rare_bits(const KeyMatcher &matcher, const unsigned char *t, std::size_t at)
{
#ifdef __SSE2__
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + at));
    __m128i a = _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(matcher.rare[0])));
    __m128i b = _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(matcher.rare[1])));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(a, b)));
#else
    unsigned bits = 0;
    for (unsigned i = 0; i < 16; i++)
        if (t[at + i] == matcher.rare[0] || t[at + i] == matcher.rare[1])
            bits |= 1u << i;
    return bits;
#endif
}

// The search by the rare byte: candidates where it stands, then the key.
std::size_t find_by_rare_byte(const KeyMatcher &matcher, const unsigned char *t, std::size_t length,
                              std::size_t from)
{
    const std::size_t m = matcher.length, r = matcher.rare_at;
    std::size_t at = from + r;               // where the rare byte would stand
    const std::size_t last = length - m + r; // its last possible place
    while (at + 16 <= last + 1) {
        for (unsigned bits = rare_bits(matcher, t, at); bits != 0; bits &= bits - 1) {
            std::size_t pos = at + static_cast<std::size_t>(__builtin_ctz(bits)) - r;
            if (matches_at(matcher, t, pos))
                return pos;
        }
        at += 16;
    }
    for (; at <= last; at++)
        if ((t[at] == matcher.rare[0] || t[at] == matcher.rare[1]) && matches_at(matcher, t, at - r))
            return at - r;
    return k_none;
}

// The first place at or after from where the key starts in text, ignoring
// case; k_none when there is none.
std::size_t matcher_find(const KeyMatcher &matcher, const char *text, std::size_t length, std::size_t from)
{
    const std::size_t m = matcher.length;
    if (m == 0 || length < m || from > length - m)
        return k_none;
    if (matcher.rare_forms > 0)
        return find_by_rare_byte(matcher, reinterpret_cast<const unsigned char *>(text), length, from);
    const unsigned char *t = reinterpret_cast<const unsigned char *>(text);
    const unsigned char *key = matcher.key;
    const unsigned char last = key[m - 1];
    const unsigned char *lower = k_fold.lower;
    for (std::size_t pos = from; pos + m <= length;) {
        unsigned char c = t[pos + m - 1];
        if (lower[c] == last) {
            std::size_t i = 0;
            while (i + 1 < m && lower[t[pos + i]] == key[i])
                i++;
            if (i + 1 >= m)
                return pos;
        }
        pos += matcher.shift[c];
    }
    return k_none;
}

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
    KeyMatcher matcher;
    matcher_init(&matcher, g_dv_search.key);
    for (int i = 0; i < g_dv_topics.count; i++) {
        DvTopic *topic = &g_dv_topics.topics[i];
        if (matcher_find(matcher, topic->text, dv_topic_length(topic), 0) == k_none)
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
    KeyMatcher matcher;
    matcher_init(&matcher, g_dv_search.key);
    const std::size_t length = std::strlen(text);
    int count = 0;
    int line = 1;
    std::size_t line_start = 0; // first character of the current line
    std::size_t counted = 0;    // line feeds before this are counted
    for (std::size_t at = matcher_find(matcher, text, length, 0); at != k_none;
         at = matcher_find(matcher, text, length, at + 1)) {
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
