// Every way the store and the lister replace a file leaves no temporary
// behind once a writer killed at any step of it is followed by one more
// write of the same file.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "lister/matlst.h"
#include "lister/pdx.h"
#include "lister/settings.h"
#include "tests/lister/pdx_test_support.h"
#include "tests/support/dir_replace_steps.h"

namespace {

using pdx_test::make_values;
using pdx_test::TempDir;

// Blank lines after the last record: an add rewrites the whole file.
const char k_parts[] = "2\n1 0 0 0 0\nKey\n10\n\nValue\n20\n\n\nk1\nv1\n\nk2\nv2\n\n\n";

// write gets only the directory and opens whatever it needs itself, so it can start afresh after a
// killed run.
struct Writer {
    const char *name;
    const char *target;  // the file it replaces
    std::function<void(const std::string &dir)> write;
};

// Skips the change when the file cannot be opened, but closes the handle either way.
void with_handle(const std::string &path, const std::function<void(PdxFile **)> &use)
{
    PdxFile *pf = nullptr;
    if (pdx_new(&pf, path.c_str()) == 0 && pdx_open(&pf, 0, 0, nullptr) == 0)
        use(&pf);
    pdx_close(&pf);
}

// The add must stay first: the append test below picks it as k_writers[0].
const Writer k_writers[] = {
    {"add", "p_pf",
     [](const std::string &dir) {
         with_handle(dir + "/p_pf", [](PdxFile **pf) {
             CList *values = make_values({"k9", "v9"});
             pdx_add_record(pf, values);
             clist_release(&values);
         });
     }},
    {"delete", "p_pf",
     [](const std::string &dir) { with_handle(dir + "/p_pf", [](PdxFile **pf) { pdx_delete_record(pf, "k1"); }); }},
    {"replace", "p_pf",
     [](const std::string &dir) {
         with_handle(dir + "/p_pf", [](PdxFile **pf) {
             CList *values = make_values({"k2", "changed"});
             pdx_replace_record(pf, "k2", values);
             clist_release(&values);
         });
     }},
    {"header", "p_pf",
     [](const std::string &dir) {
         with_handle(dir + "/p_pf", [](PdxFile **pf) {
             // Writes the header back unchanged; the rewrite of the file is what matters here, not
             // a new header.
             int keys[PDX_KEY_COUNT];
             pdx_get_keys(*pf, keys);
             CList *defs = pdx_field_defs(*pf);
             pdx_write_header(pdx_field_count(*pf), keys, defs, pf);
             clist_release(&defs);
         });
     }},
    {"create", "new_pf",
     [](const std::string &dir) {
         const char *names[] = {"A"};
         const char *charsets[] = {""};
         int widths[] = {5};
         // pdx_create reads the count and the keys from these globals, so they must be set before
         // the call.
         g_num_fields = 1;
         g_key_fields[0] = 1;
         pdx_create((dir + "/new_pf").c_str(), names, widths, charsets);
     }},
    {"copy", "copy_pf",
     [](const std::string &dir) { pdx_copy_structure((dir + "/p_pf").c_str(), (dir + "/copy_pf").c_str()); }},
    {"export", "list",
     [](const std::string &dir) {
         with_handle(dir + "/p_pf", [&](PdxFile **pf) { pdx_export_list(*pf, (dir + "/list").c_str(), nullptr, ""); });
     }},
    {"material list", "out",
     [](const std::string &dir) {
         if (ml_output_open((dir + "/out").c_str()) == 0) {
             // Gives the list some content, as the test expects the target not to be empty at the
             // end.
             std::fputs("a list\n", g_ml_output_fp);
             ml_output_close(true);
         }
     }},
};

TEST(PdxLeftovers, NextWriteRemovesWhatKilledWritersLeft)
{
    pdx_test::ReportCapture reports;
    for (const Writer &writer : k_writers) {
        // A new directory for each writer, so a leftover can only come from that writer.
        TempDir dir;
        dir.write("p_pf", k_parts);
        for (int step : replace_steps::kSteps) {
            ASSERT_TRUE(replace_steps::killed_at(step, [&] { writer.write(dir.path()); }))
                << writer.name << " step " << step;
            // Still one hidden file after several kills in the same directory: each run must clear
            // the one before it and then leaves its own. Without that the count would grow with
            // each step.
            EXPECT_EQ(replace_steps::hidden(dir.names()).size(), 1u) << writer.name << " step " << step;
        }
        // The one run that is not killed must remove the last leftover and put the target in
        // place.
        writer.write(dir.path());
        EXPECT_TRUE(replace_steps::hidden(dir.names()).empty()) << writer.name;
        EXPECT_FALSE(dir.read(writer.target).empty()) << writer.name;
    }
}

TEST(PdxLeftovers, AnAddThatOnlyAppendsRemovesWhatKilledReplacesLeft)
{
    pdx_test::ReportCapture reports;
    // No blank lines at the end: the add appends to the file.
    const std::string content = "2\n1 0 0 0 0\nKey\n10\n\nValue\n20\n\n\nk1\nv1\n\nk2\nv2\n\n";
    for (const Writer &writer : k_writers) {
        // Leaves delete, replace and header, the other writers of p_pf; the names are compared as
        // strings, since comparing the pointers would not compare the text.
        if (std::string(writer.target) != "p_pf" || std::string(writer.name) == "add")
            continue;
        TempDir dir;
        dir.write("p_pf", content);
        ASSERT_TRUE(replace_steps::killed_at(DIR_REPLACE_STEP_SYNCED, [&] { writer.write(dir.path()); }))
            << writer.name;
        // Makes sure there is something to remove, as the check after the add would otherwise pass
        // without proving anything.
        ASSERT_EQ(replace_steps::hidden(dir.names()).size(), 1u) << writer.name;
        k_writers[0].write(dir.path());
        EXPECT_TRUE(replace_steps::hidden(dir.names()).empty()) << writer.name;
        // The killed change must not have reached the file: both old records are there, followed
        // by the new one.
        EXPECT_EQ(content + "k9\nv9\n\n", dir.read("p_pf")) << writer.name;
    }
}

}  // namespace
