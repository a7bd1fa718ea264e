// Helpers of the material-lister tests: a message table whose report texts
// show their key and arguments, a capturing report sink, and run settings.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "lister/matlst.h"
#include "lister/pdx_report.h"
#include "lister/settings.h"
#include "support/msg.h"
#include "support/string.h"

namespace ml_test {

// (key, $1, $2) of one report; an argument left out is "".
using Report = std::tuple<std::string, std::string, std::string>;

inline std::vector<std::string> &captured_lines()
{
    static std::vector<std::string> lines;
    return lines;
}

inline void capture_line(const char *line)
{
    captured_lines().push_back(line);
}

// Report keys whose test texts are "KEY|{$1}|{$2}".
inline const std::vector<std::string> &report_keys()
{
    static const std::vector<std::string> keys = {
        "M0030", "M0050", "M0060", "M0120", "M0125", "M0128", "M0300", "M0310", "M1110", "M1220", "M1230", "M1240",
        "M1250", "M1260", "M1270", "M1280", "M1290", "M1300", "M1310", "M1320", "M1330", "M1340", "M1350",
        "M1360", "M1370", "M1380", "M1390", "M1710", "M1720", "M1730", "M1740"};
    return keys;
}

// The reports captured so far, each line split back into its parts.
inline std::vector<Report> reports()
{
    std::vector<Report> result;
    for (const std::string &line : captured_lines()) {
        std::string parts[3];
        std::size_t start = 0;
        for (int i = 0; i < 3; i++) {
            std::size_t bar = i < 2 ? line.find('|', start) : std::string::npos;
            parts[i] = line.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            start = bar == std::string::npos ? line.size() : bar + 1;
        }
        for (int i = 1; i < 3; i++)
            if (parts[i] == "{$" + std::to_string(i) + "}")
                parts[i].clear();
        result.emplace_back(parts[0], parts[1], parts[2]);
    }
    return result;
}

inline std::map<std::string, std::string> default_keywords()
{
    return {{"YES", "YES"},       {"NO", "NO"},      {"FORWARD", "FORWARD"}, {"BACKWARD", "BACKWARD"},
            {"LMDC", ";"},        {"LCCS", "TP1 TP2"}, {"DEFREFDES", "-"},   {"DELIM1", ","},
            {"DELIM2", "/"},      {"DELIM3", "-"},   {"REF", "REF"},         {"DRAWID1", "DRAWING"},
            {"DRAWID2", "DWG"},   {"NFM", "NOT FOUND"}};
}

// A mkdtemp directory, removed at the end, with a message file of the
// report texts, the keywords and the given extra entries.
class MessageTable {
public:
    explicit MessageTable(const std::map<std::string, std::string> &entries,
                          const std::map<std::string, std::string> &keywords = default_keywords())
    {
        char name[] = "/tmp/ml_test_XXXXXX";
        if (mkdtemp(name) != nullptr)
            dir_ = name;
        std::string text = "$$ test messages\n";
        for (const std::string &key : report_keys())
            text += key + "^D^" + key + "|{$1}|{$2}\n";
        for (const auto &[key, value] : keywords)
            text += key + "^D^" + value + "\n";
        for (const auto &[key, value] : entries)
            text += key + "^D^" + value + "\n";
        path_ = write("test_ms", text);
        msg_free_texts();
        EXPECT_EQ(msg_load_texts(path_.c_str()), 0);
        STR_COPY(g_msg_file, path_.c_str());
        captured_lines().clear();
        pdx_set_status_sink(capture_line);
    }
    ~MessageTable()
    {
        pdx_set_status_sink(nullptr);
        msg_free_texts();
        std::error_code ignored;
        if (!dir_.empty())
            std::filesystem::remove_all(dir_, ignored);
    }
    MessageTable(const MessageTable &) = delete;
    MessageTable &operator=(const MessageTable &) = delete;

    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return dir_ + "/" + name; }
    std::string write(const std::string &name, const std::string &content) const
    {
        std::string target = file(name);
        std::ofstream out(target, std::ios::binary);
        out << content;
        EXPECT_TRUE(out.good()) << target;
        return target;
    }

private:
    std::string dir_;
    std::string path_;
};

inline std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Run settings of a plain run: no inputs, no parts files, no paging.
inline void reset_run_settings(const char *format_key)
{
    STR_COPY(g_format_key, format_key);
    g_header_line[0] = '\0';
    g_lines_per_page = 0;
    g_sort_mode = ML_SORT_FORWARD;
    g_ml_input_count = 0;
    g_ml_output_fp = nullptr;
    g_ml_output_file[0] = '\0';
    ml_clear_parts_files();
}

}  // namespace ml_test
