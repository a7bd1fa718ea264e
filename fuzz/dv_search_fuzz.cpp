// Searches arbitrary text for an arbitrary key and checks the search and the
// occurrence places against a plain scan of lower-cased copies.
// Input: one byte for the key's length, the key, then the topic's text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "programs/docview/docview.h"
#include "support/string.h"

namespace {

using Places = std::vector<std::pair<int, int>>;

std::string without_nuls(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    for (char &c : text)
        if (c == '\0')
            c = '\1';
    return text;
}

// Every place of key in text, found position by position.
Places plain_places(std::string key, std::string text)
{
    str_to_lower(key.data(), 0);
    str_to_lower(text.data(), 0);
    Places places;
    int line = 1;
    size_t line_start = 0;
    for (size_t i = 0; !key.empty() && i + key.size() <= text.size(); i++) {
        if (text.compare(i, key.size(), key) == 0)
            places.emplace_back(line, static_cast<int>(i - line_start));
        if (text[i] == '\n') {
            line++;
            line_start = i + 1;
        }
    }
    return places;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    size_t key_size = data[0] % 40;
    if (key_size > size - 1)
        key_size = size - 1;
    std::string key = without_nuls(data + 1, key_size);
    std::string text = without_nuls(data + 1 + key_size, size - 1 - key_size);

    g_dv_topics.book = 0;
    g_dv_topics.count = 1;
    g_dv_topics.topics[0] = DvTopic{"t", "t", text.c_str(), text.size(), 7};
    int hits = dv_search_run(key.c_str());
    Places expected = plain_places(key, text);
    if (key.empty() ? hits != -1 : hits != (expected.empty() ? 0 : 1))
        __builtin_trap();
    Places places;
    dv_for_each_occurrence(
        text.c_str(),
        [](int line, int column, void *out) { static_cast<Places *>(out)->emplace_back(line, column); },
        &places);
    if (places != expected)
        __builtin_trap();
    g_dv_topics.count = 0;
    return 0;
}
