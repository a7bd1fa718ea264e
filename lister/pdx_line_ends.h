// Parts-file store: the line ends of a record found 64 bytes at a time.
// The bytes are looked at as bit masks (one bit a byte): where an LF
// stands, and where a byte stands that a plain line may not hold (CR, a
// NUL byte, or "$" that could start a comment). A record whose bytes hold
// none of those is read from the masks alone; any other is read line by
// line.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class PdxLineEnds {
public:
    static const long k_block = 64;

    // Over data up to end; every block read ends before end, so that the
    // byte after an LF is always there to look at.
    PdxLineEnds(const char *data, long end) : data_(data), end_(end) {}

    // Starts a record at pos: false when the bytes left are too few for a
    // whole block.
    [[gnu::always_inline]] bool start(long pos)
    {
        if (pos >= base_ && pos < base_ + k_block) {
            unsigned skip = static_cast<unsigned>(pos - base_);
            std::uint64_t below = (std::uint64_t{1} << skip) - 1;
            lf_ &= ~below;
            odd_ &= ~below;
            plain_ = true;
            return true;
        }
        if (pos + k_block >= end_)
            return false;
        load(pos);
        plain_ = true;
        return true;
    }

    // The next LF of the record: false when the bytes left are too few for
    // the next block.
    [[gnu::always_inline]] bool next(long *lf)
    {
        if (!reach_lf())
            return false;
        unsigned bit = static_cast<unsigned>(std::countr_zero(lf_));
        lf_ &= lf_ - 1;
        *lf = base_ + bit;
        last_bit_ = bit;
        return true;
    }

    // As next m times (m >= 1): the m-th LF from here, the ones before it
    // passed over.
    [[gnu::always_inline]] bool skip(int m, long *lf)
    {
        for (; m > 1; m--) {
            if (!reach_lf())
                return false;
            lf_ &= lf_ - 1;
        }
        return next(lf);
    }

    // Whether the record read since start, up to the last LF given and the
    // byte after it, held only plain lines ended by a plain LF.
    bool plain() const
    {
        std::uint64_t upto = last_bit_ == 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << last_bit_) - 1;
        return plain_ && (odd_ & upto) == 0 && data_[base_ + last_bit_ + 1] != '\r';
    }

private:
    // Loads the next blocks until one holds an LF not given yet: false
    // when the bytes left are too few for the next block.
    [[gnu::always_inline]] bool reach_lf()
    {
        while (lf_ == 0) {
            // The rest of the block belongs to the line being read.
            plain_ = plain_ && odd_ == 0;
            if (base_ + 2 * k_block >= end_)
                return false;
            load(base_ + k_block);
        }
        return true;
    }

    [[gnu::always_inline]] void load(long base)
    {
        base_ = base;
        masks(data_ + base, &lf_, &odd_);
    }

    [[gnu::always_inline]] static void masks(const char *bytes, std::uint64_t *lf, std::uint64_t *odd)
    {
#if defined(__SSE2__)
        const __m128i lf_bytes = _mm_set1_epi8('\n');
        const __m128i cr_bytes = _mm_set1_epi8('\r');
        const __m128i dollars = _mm_set1_epi8('$');
        const __m128i zeros = _mm_setzero_si128();
        auto bits = [](__m128i found, int k) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(found))) << (16 * k);
        };
        auto other = [&](__m128i v) {
            return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr_bytes), _mm_cmpeq_epi8(v, zeros)),
                                _mm_cmpeq_epi8(v, dollars));
        };
        const __m128i *at = reinterpret_cast<const __m128i *>(bytes);
        __m128i v0 = _mm_loadu_si128(at), v1 = _mm_loadu_si128(at + 1);
        __m128i v2 = _mm_loadu_si128(at + 2), v3 = _mm_loadu_si128(at + 3);
        *lf = bits(_mm_cmpeq_epi8(v0, lf_bytes), 0) | bits(_mm_cmpeq_epi8(v1, lf_bytes), 1) |
              bits(_mm_cmpeq_epi8(v2, lf_bytes), 2) | bits(_mm_cmpeq_epi8(v3, lf_bytes), 3);
        __m128i o0 = other(v0), o1 = other(v1), o2 = other(v2), o3 = other(v3);
        // Most blocks hold none of those bytes: one test tells.
        *odd = 0;
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(o0, o1), _mm_or_si128(o2, o3))) != 0)
            *odd = bits(o0, 0) | bits(o1, 1) | bits(o2, 2) | bits(o3, 3);
#else
        std::uint64_t l = 0, o = 0;
        for (int i = 0; i < k_block; i++) {
            char c = bytes[i];
            l |= static_cast<std::uint64_t>(c == '\n') << i;
            o |= static_cast<std::uint64_t>(c == '\r' || c == '\0' || c == '$') << i;
        }
        *lf = l;
        *odd = o;
#endif
    }

    const char *data_;
    long end_;
    long base_ = -k_block;   // start of the block in the masks
    std::uint64_t lf_ = 0;   // LFs of the block not given yet
    std::uint64_t odd_ = 0;  // bytes of the block, from the record's start, that no plain line holds
    unsigned last_bit_ = 0;  // the last LF given, in the block
    bool plain_ = true;      // no such byte in the record's earlier blocks
};
