// Helpers of the material lister's reading-phase tests: a fresh lister
// state with known keywords, report keys captured, entries as texts and
// small parts files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lister/matlst.h"
#include "lister/settings.h"
#include "support/msg.h"
#include "support/string.h"
#include "tests/lister/pdx_test_support.h"

namespace ml_test {

using pdx_test::ReportCapture;
using pdx_test::TempDir;

// Every report shows its key and its arguments in brackets.
inline const char kMessages[] =
    "M0030^D^M0030\n"
    "M0120^D^M0120 <{$1}>\n"
    "M0128^D^M0128 <{$1}>\n"
    "M0300^D^M0300 <{$1}>\n"
    "M1710^D^M1710\n"
    "M1720^D^M1720 <{$1}>\n"
    "M1730^D^M1730 <{$1}>\n";

// What an entry holds, for comparisons.
struct EntryView {
    long long quantity;
    std::vector<std::string> lfields;
    bool found;
    std::vector<std::string> pfields;
    std::vector<std::string> refdes;
    bool operator==(const EntryView &) const = default;
};

inline std::vector<std::string> texts_of(CList *list)
{
    std::vector<std::string> texts;
    StrObj *item = nullptr;
    while (list != nullptr && clist_next(list, &item) == 1)
        texts.push_back(strobj_text(item));
    return texts;
}

inline EntryView view_of(MlEntry *entry)
{
    return EntryView{static_cast<long long>(entry->quantity), texts_of(entry->lfields), entry->found != 0,
                     texts_of(entry->pfields), texts_of(entry->refdes)};
}

inline std::vector<EntryView> listed_entries()
{
    std::vector<EntryView> views;
    MlEntry *entry = nullptr;
    while (g_ml.entries != nullptr && clist_next(g_ml.entries, &entry) == 1)
        views.push_back(view_of(entry));
    return views;
}

inline void print_view(std::ostream &out, const EntryView &v)
{
    out << "{qty " << v.quantity << " L[";
    for (const std::string &t : v.lfields)
        out << t << "|";
    out << "] found " << v.found << " P[";
    for (const std::string &t : v.pfields)
        out << t << "|";
    out << "] R[";
    for (const std::string &t : v.refdes)
        out << t << "|";
    out << "]}";
}

inline std::ostream &operator<<(std::ostream &out, const EntryView &v)
{
    print_view(out, v);
    return out;
}

// A parts file: count line, key line, per field name, width, all
// characters allowed; then the records.
inline std::string parts_file(const std::vector<std::string> &names, const std::vector<int> &keys,
                              const std::vector<std::vector<std::string>> &records)
{
    std::string text = std::to_string(names.size()) + "\n";
    for (std::size_t i = 0; i < 5; i++)
        text += std::to_string(i < keys.size() ? keys[i] : 0) + (i < 4 ? " " : "\n");
    for (const std::string &name : names)
        text += name + "\n20\n\n";
    text += "\n";
    for (const auto &record : records) {
        for (const std::string &value : record)
            text += value + "\n";
        text += "\n";
    }
    return text;
}

// A fresh lister state for every test: the test messages, keywords with a
// ";" separator, a reset format, an empty entry list, no inputs and no
// parts files.
class ReadingTest : public testing::Test {
protected:
    void SetUp() override
    {
        msg_free_texts();
        ASSERT_EQ(0, msg_load_texts(dir_.write("test_ms", kMessages).c_str()));
        set_keyword(g_ml.lmdc, ";");
        set_keyword(g_ml.ref, "REF");
        set_keyword(g_ml.drawid1, "DRAWID");
        set_keyword(g_ml.drawid2, "DWG");
        set_keyword(g_ml.nfm, "NOTFOUND");
        set_keyword(g_ml.lccs, "TP1 TP2");
        set_keyword(g_ml.defrefdes, "#");
        set_keyword(g_ml.delim1, ",");
        set_keyword(g_ml.delim2, "-");
        set_keyword(g_ml.delim3, "..");
        for (char *line : g_ml.drawid_lines)
            line[0] = '\0';
        ml_reset_format();
        clist_release(&g_ml.entries);
        ASSERT_EQ(0, clist_create(&g_ml.entries, ml_entry_release, ml_entry_share));
        g_ml.unresolved = 0;
        g_ml_input_count = 0;
        ml_clear_parts_files();
    }
    void TearDown() override
    {
        clist_release(&g_ml.entries);
        for (XmPartsFileEntry &row : g_parts_files)
            pdx_close(&row.handle);
        ml_clear_parts_files();
        g_ml_input_count = 0;
        ml_reset_format();
        msg_free_texts();
    }
    static void set_keyword(char (&keyword)[ML_TEXT_SIZE], const char *text)
    {
        STR_COPY(keyword, text);
        if (&keyword == &g_ml.lmdc)
            g_ml.separator = text[0];
    }
    // Adds an input file with the content; its path.
    std::string add_input(const std::string &name, const std::string &content)
    {
        std::string path = dir_.write(name, content);
        add_input_path(path);
        return path;
    }
    void add_input_path(const std::string &path)
    {
        STR_COPY(g_ml_inputs[g_ml_input_count], path.c_str());
        g_ml_input_count++;
    }
    // Adds and selects a parts file.
    void add_parts_file(const std::string &name, const std::string &content)
    {
        std::string path = dir_.write(name, content);
        ml_add_parts_file(path.c_str());
        g_parts_files[g_parts_file_count - 1].selected = 1;
    }
    static void add_column(int kind, int field, int width)
    {
        MlColumn &column = g_ml.format.columns[g_ml.format.column_count++];
        column.kind = kind;
        column.field = field;
        column.width = width;
    }
    static void set_merge_keys(const std::vector<MlKey> &keys)
    {
        for (int i = 0; i < ML_MAX_MERGE_KEYS; i++)
            g_ml.format.merge_keys[i] = i < static_cast<int>(keys.size()) ? keys[i] : MlKey{ML_KIND_NONE, 0};
    }
    static void set_refdes_mode(int field)
    {
        g_ml.format.refdes_field = field;
        g_ml.format.refdes_mode = 1;
    }
    // The report lines of a capture that begin with key.
    static std::vector<std::string> reports_of(const std::string &key)
    {
        std::vector<std::string> found;
        for (const std::string &line : ReportCapture::lines())
            if (line.compare(0, key.size(), key) == 0)
                found.push_back(line);
        return found;
    }

    TempDir dir_;
};

}  // namespace ml_test
