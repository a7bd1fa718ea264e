#include "support/libkvs.h"
#include <gtest/gtest.h>
TEST(Log, Placeholder) { kvs_log("", 0); }
