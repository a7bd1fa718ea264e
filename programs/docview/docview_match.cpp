// Case-folded search for a key in a topic's text: candidates by a pair of
// the key's rarest bytes, checked through the fold table.
#include "programs/docview/docview_match.h"

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "support/string.h"

namespace {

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

// How often a lower-case byte stands in help text, roughly per mille
// (English letter frequencies; blanks the most common).
int byte_weight(unsigned char c)
{
    static const unsigned char k_letters[26] = {82, 15, 28, 43, 127, 22, 20, 61, 70, 2,  8,  40, 24,
                                                67, 75, 19, 1,  60, 63,  91, 28, 10, 24, 2,  20, 1};
    if (c >= 'a' && c <= 'z')
        return k_letters[c - 'a'];
    if (c == ' ')
        return 180;
    if (c == '\n')
        return 30;
    if (c == '.' || c == ',' || c == '-')
        return 10;
    if ((c >= '0' && c <= '9') || c == 0xCC || c == 0xCE || c == 0xCF)
        return 5;
    if (c > ' ' && c < 0x7F)
        return 3;
    return 1;
}

// The key's rarest byte other than at place skip (none: skip = length).
std::size_t rarest_place(const unsigned char *key, std::size_t length, std::size_t skip)
{
    std::size_t best = skip == 0 ? 1 : 0;
    for (std::size_t i = best + 1; i < length; i++)
        if (i != skip && byte_weight(key[i]) < byte_weight(key[best]))
            best = i;
    return best;
}

// The raw bytes that fold to c, into forms (the one twice when alone);
// false when there is none.
bool raw_forms(unsigned char c, unsigned char forms[2])
{
    int found = 0;
    for (int b = 0; b < 256 && found < 2; b++)
        if (k_fold.lower[b] == c)
            forms[found++] = static_cast<unsigned char>(b);
    if (found == 1)
        forms[1] = forms[0];
    return found > 0;
}

// Whether the key starts at pos (pos + length within the text).
bool matches_at(const DvMatcher &matcher, const unsigned char *t, std::size_t pos)
{
    for (std::size_t i = 0; i < matcher.length; i++)
        if (k_fold.lower[t[pos + i]] != matcher.key[i])
            return false;
    return true;
}

bool pair_at(const DvMatcher &matcher, const unsigned char *t, std::size_t pos)
{
    unsigned char a = t[pos + matcher.first_at], b = t[pos + matcher.second_at];
    return (a == matcher.first[0] || a == matcher.first[1]) && (b == matcher.second[0] || b == matcher.second[1]);
}

// The filter of the scan: the raw forms of the two filter bytes, for SSE2
// as the bits in which the forms differ and the value they have once those
// bits are set (which lets in two more bytes for an umlaut; the check drops
// them).
struct PairFilter {
    const unsigned char *first_at;  // the text as seen from the filter bytes'
    const unsigned char *second_at; // places in the key
#ifdef __SSE2__
    __m128i first_bits, first, second_bits, second;
#else
    unsigned char first[2], second[2];
#endif
};

PairFilter pair_filter(const DvMatcher &matcher, const unsigned char *t)
{
    PairFilter filter;
    filter.first_at = t + matcher.first_at;
    filter.second_at = t + matcher.second_at;
#ifdef __SSE2__
    filter.first_bits = _mm_set1_epi8(static_cast<char>(matcher.first[0] ^ matcher.first[1]));
    filter.first = _mm_set1_epi8(static_cast<char>(matcher.first[0] | matcher.first[1]));
    filter.second_bits = _mm_set1_epi8(static_cast<char>(matcher.second[0] ^ matcher.second[1]));
    filter.second = _mm_set1_epi8(static_cast<char>(matcher.second[0] | matcher.second[1]));
#else
    std::memcpy(filter.first, matcher.first, 2);
    std::memcpy(filter.second, matcher.second, 2);
#endif
    return filter;
}

#ifdef __SSE2__
// The candidates among the 16 starts from pos, as 0xFF bytes.
inline __attribute__((always_inline)) __m128i pair_hits(const PairFilter &f, std::size_t pos)
{
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(f.first_at + pos));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(f.second_at + pos));
    return _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, f.first_bits), f.first),
                         _mm_cmpeq_epi8(_mm_or_si128(b, f.second_bits), f.second));
}

inline __attribute__((always_inline)) std::uint64_t bits_of(__m128i hits)
{
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// The candidates among the 16 starts from pos, as bits.
inline __attribute__((always_inline)) std::uint64_t pair_bits16(const PairFilter &f, std::size_t pos)
{
#ifdef __SSE2__
    return bits_of(pair_hits(f, pos));
#else
    std::uint64_t bits = 0;
    for (unsigned i = 0; i < 16; i++) {
        unsigned char a = f.first_at[pos + i], b = f.second_at[pos + i];
        if ((a == f.first[0] || a == f.first[1]) && (b == f.second[0] || b == f.second[1]))
            bits |= std::uint64_t{1} << i;
    }
    return bits;
#endif
}

// The candidates among the 64 starts from pos, as bits.
inline __attribute__((always_inline)) std::uint64_t pair_bits64(const PairFilter &f, std::size_t pos)
{
#ifdef __SSE2__
    const __m128i a = pair_hits(f, pos), b = pair_hits(f, pos + 16);
    const __m128i c = pair_hits(f, pos + 32), d = pair_hits(f, pos + 48);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0)
        return 0;
    return bits_of(a) | bits_of(b) << 16 | bits_of(c) << 32 | bits_of(d) << 48;
#else
    std::uint64_t bits = 0;
    for (unsigned i = 0; i < 64; i += 16)
        bits |= pair_bits16(f, pos + i) << i;
    return bits;
#endif
}

// The first candidate of bits (starts from pos) that the key matches.
std::size_t check_candidates(const DvMatcher &matcher, const unsigned char *t, std::size_t pos, std::uint64_t bits)
{
    for (; bits != 0; bits &= bits - 1) {
        std::size_t at = pos + static_cast<std::size_t>(__builtin_ctzll(bits));
        if (matches_at(matcher, t, at))
            return at;
    }
    return DV_NO_MATCH;
}

} // namespace

void dv_matcher_init(DvMatcher *matcher, const char *lower_key)
{
    const unsigned char *key = reinterpret_cast<const unsigned char *>(lower_key);
    const std::size_t m = std::strlen(lower_key);
    matcher->key = key;
    matcher->length = m;
    matcher->possible = m > 0;
    for (std::size_t i = 0; i < m; i++) {
        unsigned char forms[2];
        if (!raw_forms(key[i], forms))
            matcher->possible = false;
    }
    matcher->first_at = 0;
    matcher->second_at = 0;
    matcher->first[0] = matcher->first[1] = 0;
    matcher->second[0] = matcher->second[1] = 0;
    if (!matcher->possible)
        return;
    std::size_t a = rarest_place(key, m, m);
    std::size_t b = m > 1 ? rarest_place(key, m, a) : a;
    matcher->first_at = a < b ? a : b;
    matcher->second_at = a < b ? b : a;
    raw_forms(key[matcher->first_at], matcher->first);
    raw_forms(key[matcher->second_at], matcher->second);
}

std::size_t dv_matcher_find(const DvMatcher &matcher, const char *text, std::size_t length, std::size_t from)
{
    const std::size_t m = matcher.length;
    if (!matcher.possible || length < m || from > length - m)
        return DV_NO_MATCH;
    const unsigned char *t = reinterpret_cast<const unsigned char *>(text);
    const std::size_t last = length - m; // the last possible start
    const PairFilter filter = pair_filter(matcher, t);
    std::size_t pos = from;
    // Whole blocks: every start and every byte of the loads within the text.
    for (; pos <= last && last - pos >= 63; pos += 64)
        if (std::uint64_t bits = pair_bits64(filter, pos); bits != 0)
            if (std::size_t at = check_candidates(matcher, t, pos, bits); at != DV_NO_MATCH)
                return at;
    for (; pos <= last && last - pos >= 15; pos += 16)
        if (std::uint64_t bits = pair_bits16(filter, pos); bits != 0)
            if (std::size_t at = check_candidates(matcher, t, pos, bits); at != DV_NO_MATCH)
                return at;
    for (; pos <= last; pos++)
        if (pair_at(matcher, t, pos) && matches_at(matcher, t, pos))
            return pos;
    return DV_NO_MATCH;
}
