// The search's matcher: a lower-case key found in raw text without regard to
// case (as str_char_lower folds it). Two bytes of the key at their fixed
// distance, both rare in text, pick the candidates 16 places at a time; each
// candidate is checked against the whole key through the fold table.
#pragma once

#include <cstddef>

inline constexpr std::size_t DV_NO_MATCH = static_cast<std::size_t>(-1);

struct DvMatcher {
    const unsigned char *key; // lower case, as str_to_lower leaves it
    std::size_t length;
    bool possible;            // false when a key byte is no byte's lower case
    std::size_t first_at;     // the filter bytes' places in the key
    std::size_t second_at;    // (the same place for a key of one byte)
    unsigned char first[2];   // the raw bytes that fold to each of them
    unsigned char second[2];  // (a byte twice when only one does)
};

// Prepares the search for lower_key, which must outlive the matcher.
void dv_matcher_init(DvMatcher *matcher, const char *lower_key);

// The first place at or after from where the key starts in text of length
// bytes, ignoring case; DV_NO_MATCH when there is none or the key is empty.
std::size_t dv_matcher_find(const DvMatcher &matcher, const char *text, std::size_t length, std::size_t from);
