// Parts-file store: the end a killed writer or a text editor leaves behind
// the last complete record, as the next writer under the lock mends it.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "lister/pdx.h"
#include "tests/lister/pdx_test_support.h"
#include "tests/support/dir_replace_steps.h"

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
    // Zeros from any byte of its first or a later line on; from its first
    // byte on, zeros only.
    for (std::size_t length = 0; length <= before_last; length++)
        ends.push_back(kCut.substr(0, length) + std::string(4, '\0'));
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

// The end of a file that a crash left zeros in, what stays of it before
// the new record and what is moved aside.
struct CutCase {
    const char *name;
    std::string end;
    std::string kept;
    std::string moved;
};

TEST(PdxTail, ALineRunningIntoANulByteIsMovedFromItsFirstByte)
{
    using namespace std::string_literals;
    const CutCase cases[] = {
        {"first line cut", "W7N77\0"s, "", "W7N77\0"s},
        {"one byte cut", "W\0"s, "", "W\0"s},
        {"behind an empty line", "\nW1\0"s, "", "W1\0"s},
        {"behind a comment", "$$ c\nW1\0"s, "$$ c\n", "W1\0"s},
        {"zeros after the first line's start", "W1\0\0\0"s, "", "W1\0\0\0"s},
        {"zeros in the second line", "W1\nst\0\0"s, "", "W1\nst\0\0"s},
        {"zeros after two lines", "W1\nx\n\0\0\0\0"s, "", "W1\nx\n\0\0\0\0"s},
        {"zeros only", "\0\0\0"s, "", "\0\0\0"s},
    };
    TempDir dir;
    pdx_test::load_messages();
    for (const CutCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.write("z_pf", kHeader + kFirst + c.end);
        PdxFile *pf = open_full(path);
        ReportCapture reports;
        EXPECT_EQ(0, add(&pf, {"20", "twenty", "n2"}));
        EXPECT_EQ(kHeader + kFirst + c.kept + "20\ntwenty\nn2\n\n", read_file(path));
        EXPECT_EQ(c.moved, read_file(path + ".unfinished"));
        EXPECT_EQ(path + ".unfinished", pdx_aside_path(pf));
        EXPECT_EQ(1u, ReportCapture::lines().size());
        // Later changes find the file whole and move nothing.
        EXPECT_EQ(0, replace(&pf, "20", {"20", "TWENTY", "n2"}));
        EXPECT_STREQ("", pdx_aside_path(pf));
        EXPECT_EQ(0, add(&pf, {"40", "forty", "n4"}));
        EXPECT_EQ(std::vector<std::string>({"10", "20", "40"}), index_keys(pf));
        pdx_close(&pf);
        EXPECT_EQ(std::vector<std::string>({"z_pf", "z_pf.unfinished"}), dir.names());
        unlink((path + ".unfinished").c_str());
    }
}

// Waits until a file written now gets another modification time than
// path's, so that a change made next cannot share its time stamp.
void wait_for_clock_past(const TempDir &dir, const std::string &path)
{
    struct stat old_st, probe;
    ASSERT_EQ(0, stat(path.c_str(), &old_st));
    timespec start, now;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        std::string probe_path = dir.write("probe", "x");
        ASSERT_EQ(0, stat(probe_path.c_str(), &probe));
        unlink(probe_path.c_str());
        if (probe.st_mtim.tv_sec != old_st.st_mtim.tv_sec || probe.st_mtim.tv_nsec != old_st.st_mtim.tv_nsec)
            return;
        clock_gettime(CLOCK_MONOTONIC, &now);
        ASSERT_LT(now.tv_sec - start.tv_sec, 5) << "the file clock does not move";
        const timespec pause = {0, 1000000};
        nanosleep(&pause, nullptr);
    }
}

TEST(PdxTail, ARecordPutAsideByAKilledWriterIsNotPutAsideAgain)
{
    TempDir dir;
    pdx_test::load_messages();
    const std::string torn = "W7N77\n";
    std::string path = dir.write("k_pf", kHeader + kFirst + torn);
    // Killed when it starts to replace the parts file, its side file placed.
    ASSERT_TRUE(replace_steps::killed_at(DIR_REPLACE_STEP_MADE, [&path] {
        g_dir_replace_hook = [](int step) {
            static int made = 0;
            if (step == DIR_REPLACE_STEP_MADE && ++made == 2)
                kill(getpid(), SIGKILL);
        };
        PdxFile *pf = open_full(path);
        add(&pf, {"20", "twenty", "n2"});
    }));
    ASSERT_EQ(kHeader + kFirst + torn, read_file(path));
    ASSERT_EQ(torn, read_file(path + ".unfinished"));

    PdxFile *pf = open_full(path);
    ReportCapture reports;
    EXPECT_EQ(0, add(&pf, {"20", "twenty", "n2"}));
    EXPECT_EQ(kHeader + kFirst + "20\ntwenty\nn2\n\n", read_file(path));
    EXPECT_EQ(torn, read_file(path + ".unfinished"));
    EXPECT_EQ(path + ".unfinished", pdx_aside_path(pf));
    EXPECT_EQ(std::vector<std::string>({path + " ended unfinished, moved to " + path + ".unfinished"}),
              ReportCapture::lines());
    EXPECT_EQ(std::vector<std::string>({"k_pf", "k_pf.unfinished"}), dir.names());

    // The same bytes torn off by a later crash are another record.
    wait_for_clock_past(dir, path + ".unfinished");
    dir.write("k_pf", read_file(path) + torn);
    EXPECT_EQ(0, pdx_delete_record(&pf, "20"));
    EXPECT_EQ(path + ".unfinished-2", pdx_aside_path(pf));
    EXPECT_EQ(torn, read_file(path + ".unfinished-2"));
    EXPECT_EQ(kHeader + kFirst, read_file(path));
    pdx_close(&pf);
}

TEST(PdxTail, ARecordPutAsideFindsANameBeyondAThousandTakenOnes)
{
    TempDir dir;
    pdx_test::load_messages();
    std::string path = dir.write("m_pf", kHeader + kFirst + "W1\nx\n");
    for (int n = 1; n < 1000; n++) {
        std::string name = path + ".unfinished" + (n == 1 ? "" : "-" + std::to_string(n));
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << name;
        close(fd);
    }
    PdxFile *pf = open_full(path);
    ReportCapture reports;
    EXPECT_EQ(0, add(&pf, {"20", "twenty", "n2"}));
    EXPECT_EQ(kHeader + kFirst + "20\ntwenty\nn2\n\n", read_file(path));
    EXPECT_EQ("W1\nx\n", read_file(path + ".unfinished-1000"));
    EXPECT_EQ(path + ".unfinished-1000", pdx_aside_path(pf));
    EXPECT_EQ(std::vector<std::string>({path + " ended unfinished, moved to " + path + ".unfinished-1000"}),
              ReportCapture::lines());
    EXPECT_EQ("", read_file(path + ".unfinished"));
    EXPECT_EQ("", read_file(path + ".unfinished-999"));
    pdx_close(&pf);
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
