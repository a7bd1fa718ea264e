// Helpers of the parts-file store tests: temporary directories, files,
// value lists and a capturing report sink.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lister/pdx.h"
#include "lister/pdx_internal.h"
#include "lister/pdx_report.h"
#include "support/msg.h"
#include "tests/tools/temp_dir.h"

namespace pdx_test {

inline const std::string kFixtures = std::string(TORVIK_FIXTURES) + "/lister/";

using test_files::read_file;
using test_files::TempDir;

// A list of StrObj holding the texts.
inline CList *make_values(const std::vector<std::string> &texts)
{
    CList *list = nullptr;
    clist_create(&list, strobj_release, strobj_share);
    for (const std::string &text : texts) {
        StrObj *value = nullptr;
        strobj_create(&value, text.c_str());
        clist_append(list, value);
        strobj_release(&value);
    }
    return list;
}

// pdx_add_record of the texts.
inline int add(PdxFile **pf, const std::vector<std::string> &texts)
{
    CList *values = make_values(texts);
    int r = pdx_add_record(pf, values);
    clist_release(&values);
    return r;
}

// pdx_replace_record of the record of key by the texts (only while it
// holds the expected ones, when given).
inline int replace(PdxFile **pf, const char *key, const std::vector<std::string> &texts,
                   const std::vector<std::string> *expected = nullptr)
{
    CList *values = make_values(texts);
    int r = pdx_replace_record(pf, key, values, expected);
    clist_release(&values);
    return r;
}

// The texts of a list of StrObj; the list is released.
inline std::vector<std::string> take_texts(CList **list)
{
    std::vector<std::string> texts;
    StrObj *value = nullptr;
    while (*list != nullptr && clist_next(*list, &value) == 1)
        texts.push_back(strobj_text(value));
    clist_release(list);
    return texts;
}

// Opens path fully; fails the test when that does not give 0.
inline PdxFile *open_full(const std::string &path, int header_only = 0)
{
    PdxFile *pf = nullptr;
    EXPECT_EQ(0, pdx_new(&pf, path.c_str()));
    EXPECT_EQ(0, pdx_open(&pf, header_only, 0, nullptr)) << path;
    return pf;
}

// Keys of the index in order.
inline std::vector<std::string> index_keys(const PdxFile *pf)
{
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < pf->index.size(); i++)
        keys.emplace_back(pdx_index_key(pf, i));
    return keys;
}

// Every record's values in key order through pdx_next_record.
inline std::vector<std::vector<std::string>> walk(PdxFile **pf, const char *start)
{
    std::vector<std::vector<std::string>> records;
    PdxIndexEntry *cursor = nullptr;
    for (;;) {
        CList *values = nullptr;
        EXPECT_EQ(0, pdx_next_record(pf, &cursor, start, &values));
        if (cursor == nullptr) {
            EXPECT_EQ(nullptr, values);
            clist_release(&values);
            return records;
        }
        records.push_back(take_texts(&values));
    }
}

// text with every byte outside letters, digits and ".-_" written as \xNN,
// for the names of parameterised tests.
inline std::string printable(const std::string &text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
            c == '_') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Collects the report lines while it lives.
class ReportCapture {
public:
    ReportCapture()
    {
        lines().clear();
        pdx_set_status_sink(capture);
    }
    ~ReportCapture() { pdx_set_status_sink(nullptr); }
    ReportCapture(const ReportCapture &) = delete;
    ReportCapture &operator=(const ReportCapture &) = delete;
    static std::vector<std::string> &lines()
    {
        static std::vector<std::string> captured;
        return captured;
    }

private:
    static void capture(const char *line) { lines().push_back(line); }
};

// Loads the store's test message texts.
inline void load_messages()
{
    msg_free_texts();
    ASSERT_EQ(0, msg_load_texts((kFixtures + "pdx_kelvo_ms").c_str()));
}

}  // namespace pdx_test
