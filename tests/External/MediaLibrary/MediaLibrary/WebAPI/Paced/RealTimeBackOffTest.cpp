// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/External/MediaLibrary/MediaLibrary/WebAPI/WebApiFixture.h"

namespace mixlo::test {
namespace {

// The first retry waits 1.0 s of real time: the retry timer runs on the main
// loop's own clock, not on a count of loop turns or a sleep.
TEST_F(WebApiTest, OnTheRealClockTheFirstRetryComesAfterOneSecond) {
    RunLoop::main().setClock(std::make_shared<SystemClock>());
    api.script("GET", "/v1/x", {CannedReply(429), CannedReply(200, "{}")});
    manager = makeManager();
    manager->setSession(sessionWith(1e6));
    ASSERT_FALSE(wait(manager->GET("/v1/x"))->error);
    const auto arrivals = api.arrivals("/v1/x");
    ASSERT_EQ(arrivals.size(), 2u);
    EXPECT_GE(arrivals[1] - arrivals[0], 1.0);
    EXPECT_LE(arrivals[1] - arrivals[0], 1.2);
}

}  // namespace
}  // namespace mixlo::test
