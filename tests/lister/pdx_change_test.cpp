// Parts-file store: what a change meets besides its own handle: a lock
// held by another program, a key too long to store, other writers'
// changes made meanwhile, a file that cannot be read.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "lister/matlst.h"
#include "lister/pdx.h"
#include "tests/lister/pdx_test_support.h"

namespace {

using pdx_test::add;
using pdx_test::index_keys;
using pdx_test::open_full;
using pdx_test::read_file;
using pdx_test::replace;
using pdx_test::ReportCapture;
using pdx_test::take_texts;
using pdx_test::TempDir;

// One field takes three lines: name, width and allowed characters. Text has no set, so of the
// closing newlines one ends its width line, one is its empty set and the last is the blank line
// that ends the header. The "1 0 0 0 0" line makes field 1, Part, the only key.
const std::string kHeader = "2\n1 0 0 0 0\nPart\n10\n0..9\nText\n40\n\n\n";
const std::string kTwo = kHeader + "10\nten\n\n20\ntwenty\n\n";

// The lock of a file held as another program holds it, while this lives.
class HeldLock {
public:
    // flock ties the lock to this open of the file, not to the process, so the store's own open of
    // the same path meets it as a foreign lock. LOCK_NB turns a lock that is already taken into a
    // failed expectation instead of a hang, and a failed open shows up there too, since flock
    // refuses -1.
    explicit HeldLock(const std::string &path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        EXPECT_EQ(0, flock(fd_, LOCK_EX | LOCK_NB)) << path;
    }
    // Closing the only descriptor of this open is what gives the lock back.
    ~HeldLock() { close(fd_); }
    // A copy would close the same descriptor a second time.
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;

private:
    int fd_;
};

// A shorter wait for the lock while this lives.
class ShortLockWait {
public:
    ShortLockWait() { pdx_set_lock_wait(0.2); }
    // Runs also when an assertion leaves the test early, so later tests in the process wait up to
    // 5.0 again. It sets that value outright and does not remember an earlier one.
    ~ShortLockWait() { pdx_set_lock_wait(5.0); }
};

// Each change runs twice on one handle, first refused and then let through, so it must not depend
// on having run only once.
struct LockedWriter {
    const char *name;
    const char *locked;  // the file whose lock is held
    int refused;         // the result while it is held
    std::function<int(PdxFile **, const std::string &dir)> change;
};

// The four record and header changes lock the parts file itself and share one result; the two list
// writers lock their output file and have results of their own.
const LockedWriter kLockedWriters[] = {
    {"add", "p_pf", PDX_IN_USE, [](PdxFile **pf, const std::string &) { return add(pf, {"30", "thirty"}); }},
    {"delete", "p_pf", PDX_IN_USE, [](PdxFile **pf, const std::string &) { return pdx_delete_record(pf, "10"); }},
    {"replace", "p_pf", PDX_IN_USE,
     [](PdxFile **pf, const std::string &) { return replace(pf, "10", {"10", "TEN"}); }},
    {"header", "p_pf", PDX_IN_USE,
     [](PdxFile **pf, const std::string &) {
         // The header goes back exactly as it was read, so the lock alone decides whether the call
         // succeeds.
         int keys[PDX_KEY_COUNT];
         pdx_get_keys(*pf, keys);
         CList *defs = pdx_field_defs(*pf);
         int r = pdx_write_header(pdx_field_count(*pf), keys, defs, pf);
         clist_release(&defs);
         return r;
     }},
    {"export", "list", -1,
     [](PdxFile **pf, const std::string &dir) {
         return pdx_export_list(*pf, (dir + "/list").c_str(), nullptr, "");
     }},
    {"material list", "list", -2,
     [](PdxFile **, const std::string &dir) {
         int r = ml_output_open((dir + "/list").c_str());
         // Only an open that gave 0 leaves an output to close; under the held lock the refusal
         // already comes from the open.
         if (r == 0)
             ml_output_close(true);
         return r;
     }},
};

TEST(PdxLock, AChangeGivesUpOnALockHeldLongerThanItsWaitAndWritesNothing)
{
    TempDir dir;
    pdx_test::load_messages();
    ShortLockWait wait;
    for (const LockedWriter &writer : kLockedWriters) {
        SCOPED_TRACE(writer.name);
        std::string path = dir.write("p_pf", kTwo);
        // For the store's own changes this writes p_pf a second time with the same content; for
        // the list writers it makes the old list that must survive. Both writes come before the
        // open, so the handle reads the final file.
        std::string locked = dir.write(writer.locked, writer.locked == std::string("list") ? "old list\n" : kTwo);
        PdxFile *pf = open_full(path);
        {
            // The inner block ends the lock before the second run of the change. The capture is
            // declared after the lock and so goes first.
            HeldLock held(locked);
            ReportCapture reports;
            EXPECT_EQ(writer.refused, writer.change(&pf, dir.path()));
            // Exactly one line, naming the file that is locked: for the list writers this is the
            // list, not the parts file.
            EXPECT_EQ(std::vector<std::string>({locked + " is in use"}), ReportCapture::lines());
            EXPECT_EQ(kTwo, read_file(path));
            EXPECT_EQ(locked == path ? kTwo : "old list\n", read_file(locked));
        }
        // The same handle is used again, so a refusal must leave it fit for a later change.
        EXPECT_EQ(0, writer.change(&pf, dir.path()));
        pdx_close(&pf);
    }
}

// Two key fields of widths 250 and 10: keys of up to 260 characters.
const std::string kWideKeys = "2\n1 2 0 0 0\nA\n250\n\nB\n10\n\n\n";
// Fills the first key field to its full width, so the length of the second value alone decides the
// key length: 250 + 5 = 255 is accepted, 250 + 6 = 256 is not.
const std::string k250 = std::string(250, 'A');

TEST(PdxKeyLength, AKeyOf256CharactersIsRefusedByAddAndReplace)
{
    TempDir dir;
    // The stored record's key is 255 characters long, the longest that is accepted, so the replace
    // cases can still name it in full.
    const std::string stored = kWideKeys + k250 + "\nCCCCC\n\n";
    const struct {
        const char *name;
        std::function<int(PdxFile **)> change;
        int result;
        // The whole file expected afterwards; for a refused change it is the stored text, byte for
        // byte.
        std::string after;
    } cases[] = {
        {"add of 255", [](PdxFile **pf) { return add(pf, {k250, "DDDDD"}); }, 0, stored + k250 + "\nDDDDD\n\n"},
        {"add of 256", [](PdxFile **pf) { return add(pf, {k250, "DDDDDD"}); }, PDX_KEY_TOO_LONG, stored},
        {"add of 260", [](PdxFile **pf) { return add(pf, {k250, "DDDDDDDDDD"}); }, PDX_KEY_TOO_LONG, stored},
        {"replace by 255", [](PdxFile **pf) { return replace(pf, (k250 + "CCCCC").c_str(), {k250, "EEEEE"}); }, 0,
         kWideKeys + k250 + "\nEEEEE\n\n"},
        {"replace by 256", [](PdxFile **pf) { return replace(pf, (k250 + "CCCCC").c_str(), {k250, "EEEEEE"}); },
         PDX_KEY_TOO_LONG, stored},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a freshly written file, as the accepted ones change it.
        std::string path = dir.write("k_pf", stored);
        PdxFile *pf = open_full(path);
        EXPECT_EQ(c.result, c.change(&pf));
        EXPECT_EQ(c.after, read_file(path));
        pdx_close(&pf);
    }
}

TEST(PdxKeyLength, ARecordStoredUnderACutKeyStaysReachableByIt)
{
    TempDir dir;
    // Written before keys were checked: the second key field was left out.
    std::string path = dir.write("c_pf", kWideKeys + k250 + "\nDDDDDD\n\n");
    PdxFile *pf = open_full(path);
    // Both values together would make 256 characters, so the index holds the first field's 250
    // only.
    ASSERT_EQ(std::vector<std::string>({k250}), index_keys(pf));
    CList *values = nullptr;
    ASSERT_EQ(0, pdx_read_record(&pf, k250.c_str(), &values));
    EXPECT_EQ(std::vector<std::string>({k250, "DDDDDD"}), take_texts(&values));
    // The old record is named by its cut key, while the new one has 250 + 5 = 255 characters and
    // is indexed under its full key from then on.
    EXPECT_EQ(0, replace(&pf, k250.c_str(), {k250, "DDDDD"}));
    EXPECT_EQ(std::vector<std::string>({k250 + "DDDDD"}), index_keys(pf));
    EXPECT_EQ(0, pdx_delete_record(&pf, (k250 + "DDDDD").c_str()));
    // Deleting the only record leaves just the header.
    EXPECT_EQ(kWideKeys, read_file(path));
    pdx_close(&pf);
}

TEST(PdxMeanwhile, DeleteAndReplaceRefuseAFileWithAnotherHeader)
{
    // Only the second field's name differs, Note for Text; the records are the same.
    const std::string other_header = "2\n1 0 0 0 0\nPart\n10\n0..9\nNote\n40\n\n\n10\nten\n\n20\ntwenty\n\n";
    // Here field 2 is the key, and the record's values are swapped to match, so a record with key
    // 10 exists in this file as well. The refusal therefore has to come from the header and not
    // from a missing record.
    const std::string other_keys = "2\n2 0 0 0 0\nPart\n10\n0..9\nText\n40\n\n\nten\n10\n\n";
    TempDir dir;
    for (const std::string &meanwhile : {other_header, other_keys}) {
        std::string path = dir.write("h_pf", kTwo);
        PdxFile *pf = open_full(path);
        // The file changes after the open, so the handle still goes by the old header.
        dir.write("h_pf", meanwhile);
        EXPECT_EQ(PDX_VALUE_COUNT, pdx_delete_record(&pf, "10"));
        // Refused like the delete before it: the first refusal must not make the handle take on
        // the other header.
        EXPECT_EQ(PDX_VALUE_COUNT, replace(&pf, "10", {"10", "TEN"}));
        EXPECT_EQ(meanwhile, read_file(path));
        pdx_close(&pf);
    }
}

TEST(PdxMeanwhile, AReplaceOfARecordDeletedMeanwhileWritesNothingAndLeavesTheAddToTheCaller)
{
    TempDir dir;
    std::string path = dir.write("g_pf", kTwo);
    PdxFile *pf = open_full(path);
    // Both handles are open before the delete, so pf still lists record 10 when it tries the
    // replace.
    PdxFile *other = open_full(path);
    ASSERT_EQ(0, pdx_delete_record(&other, "10"));
    pdx_close(&other);
    const std::string without_ten = kHeader + "20\ntwenty\n\n";
    EXPECT_EQ(PDX_GONE, replace(&pf, "10", {"10", "TEN"}));
    EXPECT_EQ(without_ten, read_file(path));
    // A replacement under a new key is no way round it either: nothing is added as 15.
    EXPECT_EQ(PDX_GONE, replace(&pf, "10", {"15", "fifteen"}));
    EXPECT_EQ(without_ten, read_file(path));
    // The handle holds the file as it is now, so the record can be added.
    EXPECT_EQ(0, add(&pf, {"10", "TEN"}));
    EXPECT_EQ(without_ten + "10\nTEN\n\n", read_file(path));
    pdx_close(&pf);
}

TEST(PdxMeanwhile, AReplaceExpectingTheOldValuesWritesNothingOnceAnotherProgramChangedThem)
{
    // What pf saw at its open, passed to the replace as the values it expects to find.
    const std::vector<std::string> opened = {"10", "ten"};
    struct Meanwhile {
        const char *what;
        std::vector<std::string> values;  // the other program's record 10
        int result;
    } const cases[] = {
        {"left alone", {"10", "ten"}, PDX_OK},
        {"changed", {"10", "edited by other"}, PDX_CHANGED},
        {"deleted and added anew", {"10", "its own"}, PDX_CHANGED},
    };
    TempDir dir;
    for (const Meanwhile &c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = dir.write("m_pf", kTwo);
        PdxFile *pf = open_full(path);
        PdxFile *other = open_full(path);
        // The key is the same afterwards, but the record is a new one at the end of the file, so
        // finding the key again is not enough to allow the replace.
        if (std::string(c.what) == "deleted and added anew") {
            ASSERT_EQ(0, pdx_delete_record(&other, "10"));
            ASSERT_EQ(0, add(&other, c.values));
        } else if (c.values != opened) {
            ASSERT_EQ(0, replace(&other, "10", c.values));
        }
        pdx_close(&other);
        // Taken after the other program's change, as that state is the one a refusal must keep.
        const std::string before = read_file(path);
        EXPECT_EQ(c.result, replace(&pf, "10", {"10", "fifty-five"}, &opened));
        if (c.result == PDX_OK) {
            // A replaced record moves to the end, so 20 now comes first.
            EXPECT_EQ(kHeader + "20\ntwenty\n\n10\nfifty-five\n\n", read_file(path));
        } else {
            EXPECT_EQ(before, read_file(path));
            // The values the file now holds let the replace go on.
            EXPECT_EQ(0, replace(&pf, "10", {"10", "fifty-five"}, &c.values));
            EXPECT_NE(std::string::npos, read_file(path).find("10\nfifty-five\n\n"));
        }
        pdx_close(&pf);
    }
}

TEST(PdxRead, AReadErrorUnderTheLockIsToldApartFromADamagedFile)
{
    // Reading this process's memory from address 0 fails with EIO.
    const char *path = "/proc/self/mem";
    // Opened for reading and writing and read at offset 0; the test goes on only if the open
    // succeeds and the read fails.
    int probe = open(path, O_RDWR | O_CLOEXEC);
    char byte;
    if (probe < 0 || read(probe, &byte, 1) >= 0) {
        if (probe >= 0)
            close(probe);
        GTEST_SKIP() << "no file here fails its reads";
    }
    close(probe);
    pdx_test::load_messages();
    PdxFile *pf = nullptr;
    ASSERT_EQ(0, pdx_new(&pf, path));
    // The handle gets good content by hand, because opening this path normally would fail at once.
    // Its index then knows record 10, and the first real read comes with the change itself.
    pf->data.assign(kTwo.begin(), kTwo.end());
    ASSERT_EQ(0, pdx_parse(pf, 0, 0, nullptr, true, true));
    ReportCapture reports;
    EXPECT_EQ(PDX_UNREADABLE, add(&pf, {"30", "thirty"}));
    EXPECT_EQ(PDX_UNREADABLE, pdx_delete_record(&pf, "10"));
    // One line for each of the two changes.
    EXPECT_EQ(std::vector<std::string>(2, std::string(path) + " could not be read"), ReportCapture::lines());
    pdx_close(&pf);
}

}  // namespace
