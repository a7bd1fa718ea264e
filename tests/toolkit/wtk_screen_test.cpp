// The X fixtures stop at a server that does not start: the test fails with
// the server's reason, and no derived set-up goes on to use a null display.
#include <gtest/gtest-spi.h>

#include <string>

#include "tests/toolkit/wtk_screen.h"

namespace {

// A running area whose server refuses its arguments.
class RefusedArea : public WtkRunningArea {
public:
    void TestBody() override {}
    void set_up() { SetUp(); }
    void tear_down() { TearDown(); }

protected:
    XvfbOptions server_options() const override
    {
        XvfbOptions options;
        options.extra_args = {"-no-such-xvfb-option"};
        return options;
    }
};

void start_refused_area()
{
    RefusedArea area;
    area.set_up();
    area.tear_down();
}

}  // namespace

TEST(WtkScreenStart, ServerThatDoesNotStartFailsTheSetUpWithItsReason)
{
    testing::TestPartResultArray results;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        start_refused_area();
    }
    ASSERT_GT(results.size(), 0);
    const testing::TestPartResult &first = results.GetTestPartResult(0);
    EXPECT_TRUE(first.fatally_failed());
    EXPECT_NE(std::string(first.message()).find("Xvfb ended before naming its display"), std::string::npos)
        << first.message();
}
