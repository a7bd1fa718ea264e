// Parts-file store: the end a killed writer or a text editor leaves behind
// the last complete record, as the next writer under the lock mends it.
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "lister/pdx.h"
#include "tests/lister/pdx_test_support.h"

namespace {

using pdx_test::add;
using pdx_test::index_keys;
using pdx_test::open_full;
using pdx_test::printable;
using pdx_test::read_file;
using pdx_test::replace;
using pdx_test::ReportCapture;
using pdx_test::TempDir;

const std::string kHeader = "3\n1 0 0 0 0\nPart\n10\n0..9\nText\n40\n\nNote\n40\n\n\n";
const std::string kFirst = "10\nten\nn1\n\n";
// The record a killed writer was appending.
const std::string kCut = "30\nthirty\nn3\n\n";

// A change of the file and what the records are after it.
struct Writer {
    const char *name;
    std::function<int(PdxFile **)> change;
    std::string records_after;
};

const Writer kWriters[] = {
    {"add", [](PdxFile **pf) { return add(pf, {"20", "twenty", "n2"}); }, kFirst + "20\ntwenty\nn2\n\n"},
    {"delete", [](PdxFile **pf) { return pdx_delete_record(pf, "10"); }, ""},
    {"replace", [](PdxFile **pf) { return replace(pf, "10", {"10", "TEN", "n1"}); }, "10\nTEN\nn1\n\n"},
};

// Every unfinished end a killed append of kCut can leave: from its first
// byte to all its values but the last, with a NUL byte, and behind the
// comment lines that stay.
std::vector<std::string> unfinished_ends()
{
    std::vector<std::string> ends;
    std::size_t before_last = kCut.find("n3");
    for (std::size_t length = 1; length <= before_last; length++)
        ends.push_back(kCut.substr(0, length));
    ends.push_back(std::string("30\nthi\0rty\n", 11));
    ends.push_back(std::string("\0\0\0\0", 4));
    return ends;
}

TEST(PdxTail, AnUnfinishedLastRecordIsMovedAsideByEveryWriter)
{
    TempDir dir;
    pdx_test::load_messages();
    for (const Writer &writer : kWriters) {
        for (const std::string &end : unfinished_ends()) {
            for (const std::string &comments : {std::string(), std::string("$$ kept\n")}) {
                SCOPED_TRACE(std::string(writer.name) + " " + printable(comments + end));
                std::string path = dir.write("u_pf", kHeader + kFirst + comments + end);
                PdxFile *pf = open_full(path);
                ReportCapture reports;
                EXPECT_EQ(0, writer.change(&pf));
                std::string records = writer.records_after;
                if (!comments.empty())
                    records.insert(writer.name == std::string("add") ? kFirst.size() : 0, comments);
                EXPECT_EQ(kHeader + records, read_file(path));
                EXPECT_EQ(end, read_file(path + ".unfinished"));
                EXPECT_EQ(std::vector<std::string>({path + " ended unfinished, moved to " + path + ".unfinished"}),
                          ReportCapture::lines());
                // The file takes further records.
                EXPECT_EQ(0, add(&pf, {"40", "forty", "n4"}));
                EXPECT_GT(pdx_find(&pf, "40"), 0);
                pdx_close(&pf);
                unlink((path + ".unfinished").c_str());
            }
        }
    }
}

TEST(PdxTail, ASecondUnfinishedRecordGetsAFileOfItsOwn)
{
    TempDir dir;
    pdx_test::load_messages();
    std::string path = dir.write("s_pf", kHeader + kFirst + "W1\nx\n");
    ReportCapture reports;
    for (const char *key : {"20", "30"}) {
        PdxFile *pf = open_full(path);
        EXPECT_EQ(0, add(&pf, {key, "value", ""}));
        pdx_close(&pf);
        dir.write("s_pf", read_file(path) + "W" + key + "\n");
    }
    EXPECT_EQ("W1\nx\n", read_file(path + ".unfinished"));
    EXPECT_EQ("W20\n", read_file(path + ".unfinished-2"));
    EXPECT_EQ(2u, ReportCapture::lines().size());
}

TEST(PdxTail, AChangeRefusedUnderTheLockLeavesTheUnfinishedRecordWhereItIs)
{
    TempDir dir;
    pdx_test::load_messages();
    // The handle reads the file before another writer added record 20 and
    // was killed in the middle of the next append.
    std::string content = kHeader + kFirst + "20\ntwenty\nn2\n\n" + "30\nthi";
    const std::pair<const char *, std::function<int(PdxFile **)>> refusals[] = {
        {"add of a key added meanwhile", [](PdxFile **pf) { return add(pf, {"20", "again", ""}); }},
        {"replace by a key added meanwhile", [](PdxFile **pf) { return replace(pf, "10", {"20", "x", ""}); }},
    };
    for (const auto &[name, change] : refusals) {
        SCOPED_TRACE(name);
        std::string path = dir.write("r_pf", kHeader + kFirst);
        PdxFile *pf = open_full(path);
        dir.write("r_pf", content);
        ReportCapture reports;
        EXPECT_EQ(PDX_KEY, change(&pf));
        EXPECT_EQ(content, read_file(path));
        EXPECT_TRUE(ReportCapture::lines().empty());
        pdx_close(&pf);
        EXPECT_EQ(std::vector<std::string>({"r_pf"}), dir.names());
    }
}

// A last record with all its values, only its closing empty line missing,
// and the file's bytes once the writer has completed it.
struct CompleteCase {
    const char *name;
    std::string end;
    std::string completed;
};

TEST(PdxTail, ALastRecordLackingOnlyItsEmptyLineIsCompletedAndKept)
{
    const CompleteCase cases[] = {
        {"no final line end", "30\nthirty\nn3", "30\nthirty\nn3\n\n"},
        {"final line feed", "30\nthirty\nn3\n", "30\nthirty\nn3\n\n"},
        {"final carriage return", "30\rthirty\rn3\r", "30\rthirty\rn3\r\n\n"},
        {"comment inside", "30\n$$ c\nthirty\nn3\n", "30\n$$ c\nthirty\nn3\n\n"},
        {"empty last value", "30\nthirty\n\n", "30\nthirty\n\n\n"},
    };
    TempDir dir;
    for (const CompleteCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.write("c_pf", kHeader + kFirst + c.end);
        PdxFile *pf = open_full(path);
        ASSERT_EQ(1, pdx_record_count(pf));
        ReportCapture reports;
        EXPECT_EQ(10, add(&pf, {"30", "again", ""}));  // the completed record holds the key
        EXPECT_EQ(0, add(&pf, {"20", "twenty", "n2"}));
        EXPECT_EQ(kHeader + kFirst + c.completed + "20\ntwenty\nn2\n\n", read_file(path));
        EXPECT_EQ(std::vector<std::string>({"10", "20", "30"}), index_keys(pf));
        EXPECT_TRUE(ReportCapture::lines().empty());
        pdx_close(&pf);
        EXPECT_EQ(std::vector<std::string>({"c_pf"}), dir.names());
    }
}

}  // namespace
