/*
 * Checks how failed logins slow down further attempts on an account. The tests drive LoginThrottle
 * with a clock they move by hand, so waits of seconds or hours take no real time. An allowed begin
 * opens an attempt and finish reports how it ended.
 */
#include "LoginThrottle.h"

#include <gtest/gtest.h>

namespace pingxi::tables {
namespace {

using namespace std::chrono_literals;
using Attempt = LoginThrottle::Attempt;

class LoginThrottleTest : public ::testing::Test {
protected:
    bool fail_once(const std::string& account)
    {
        // A refused attempt was never opened, so it gets no finish and does not count as a
        // failure.
        if (!throttle.begin(account, now).allowed)
            return false;
        throttle.finish(account, Attempt::failed, now);
        return true;
    }

    LoginThrottle throttle;
    LoginThrottle::Clock::time_point now{};
};

TEST_F(LoginThrottleTest, EachFailureBeyondTheFreeOnesDoublesTheWait)
{
    for (int i = 0; i < LoginThrottle::free_failures; ++i)
        ASSERT_TRUE(fail_once("a"));
    for (const auto wait : {1s, 2s, 4s, 8s}) {
        const auto verdict = throttle.begin("a", now);
        EXPECT_FALSE(verdict.allowed);
        EXPECT_EQ(verdict.retry_after, wait);
        // Probes both sides of the limit: for the 2 s wait, 1.999 s is still refused and 2 s is
        // allowed. The failure there starts the 4 s wait.
        now += wait - 1ms;
        EXPECT_FALSE(throttle.begin("a", now).allowed);
        now += 1ms;
        EXPECT_TRUE(fail_once("a"));
    }
    EXPECT_TRUE(throttle.begin("b", now).allowed) << "accounts are slowed one by one";
}

TEST_F(LoginThrottleTest, WaitsAreCappedAndSuccessOrAQuietHourClearsThem)
{
    for (int i = 0; i < 40; ++i) {
        // Steps the clock until begin allows the try, so 40 failures are really recorded.
        while (!fail_once("a"))
            now += 1s;
    }
    EXPECT_LE(throttle.begin("a", now).retry_after, LoginThrottle::longest_wait);

    now += LoginThrottle::forget_after + 1s;
    const auto after_quiet = throttle.begin("a", now);
    ASSERT_TRUE(after_quiet.allowed);
    throttle.finish("a", Attempt::failed, now);
    EXPECT_TRUE(throttle.begin("a", now).allowed) << "one failure after a quiet hour is free again";
    // Closes the attempt that the expectation above opened.
    throttle.finish("a", Attempt::succeeded, now);
    for (int i = 0; i < LoginThrottle::free_failures; ++i)
        EXPECT_TRUE(fail_once("a")) << "success clears the count";
}

TEST_F(LoginThrottleTest, ParallelAttemptsGetNoMoreTriesThanSerialOnes)
{
    // These attempts stay open, and open ones use up the free tries just as failures do.
    for (int i = 0; i < LoginThrottle::free_failures; ++i)
        ASSERT_TRUE(throttle.begin("a", now).allowed);
    EXPECT_FALSE(throttle.begin("a", now).allowed);
    throttle.finish("a", Attempt::abandoned, now);
    EXPECT_TRUE(throttle.begin("a", now).allowed) << "an abandoned attempt counts for nothing";
}

} // namespace
} // namespace pingxi::tables
