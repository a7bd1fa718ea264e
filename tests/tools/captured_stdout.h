// What a test captured on standard output, once the stream is flushed.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

inline std::string captured_stdout_after_flush()
{
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}
