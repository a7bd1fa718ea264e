// The fixture of the tests that run lnchx's commands and report its
// errors: a fresh error count, the log and the message file in a temporary
// directory.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "programs/lnchx/lnchx.h"
#include "support/libkvs.h"
#include "support/msg.h"
#include "tests/tools/temp_dir.h"

class LnchxRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_lx_errors.count = 0;
        g_lx_errors.loop_started = 1;
        kvs_open_log(dir_.file("lnchx.log").c_str());
        msg_free_texts();
    }
    void TearDown() override
    {
        msg_free_texts();
        kvs_open_log("/dev/null");
        g_log_file_name[0] = '\0';
    }
    // Loads a message file of the given entries.
    void messages(const std::string &text) { ASSERT_EQ(msg_load_texts(dir_.write("lnch_ms", text).c_str()), 0); }
    std::string log() const { return dir_.read("lnchx.log"); }

    test_files::TempDir dir_;
};
