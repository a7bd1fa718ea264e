// Module key_head: the first bytes of a key as 64-bit numbers that order
// like the bytes (zeros past the key's end), so that keys compare by a few
// integer comparisons before their bytes are read. The parts-file store's
// index and the material-list engine's sort both order keys by them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace key_head_detail {

inline std::uint64_t big_endian(std::uint64_t native)
{
    if constexpr (std::endian::native == std::endian::little)
        return __builtin_bswap64(native);
    return native;
}

// Eight bytes of a key as a number that orders like them; past count
// bytes it holds zeros.
inline std::uint64_t word_of(const char *bytes, std::size_t count)
{
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, count < 8 ? count : 8);
    return big_endian(value);
}

// The same from eight bytes that may all be read.
inline std::uint64_t word_of_eight(const char *bytes, std::size_t count)
{
    std::uint64_t value;
    std::memcpy(&value, bytes, 8);
    if (count < 8) {
        std::uint64_t kept = (std::uint64_t{1} << (8 * count)) - 1;
        value &= std::endian::native == std::endian::little ? kept : ~(~std::uint64_t{0} >> (8 * count));
    }
    return big_endian(value);
}

}  // namespace key_head_detail

// Fills words[0..count) from the key of length bytes at key; at most
// readable - key bytes are read.
inline void key_head(const char *key, std::size_t length, const char *readable, std::uint64_t *words,
                     std::size_t count)
{
    using namespace key_head_detail;
    if (readable - key >= static_cast<long>(8 * count)) {
        for (std::size_t w = 0; w < count; w++)
            words[w] = 8 * w < length ? word_of_eight(key + 8 * w, length - 8 * w) : 0;
        return;
    }
    for (std::size_t w = 0; w < count; w++)
        words[w] = 8 * w < length ? word_of(key + 8 * w, length - 8 * w) : 0;
}
