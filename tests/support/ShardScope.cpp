// SPDX-License-Identifier: GPL-3.0-or-later
// The suite runs a test program's cases in shards, one process each, through
// GoogleTest's sharding variables. A test that starts this program again to
// run one case in a child (a restart, a window on a private X server) must not
// hand them on, or the child would run only its shard's part of that one case:
// most of the time, nothing. GoogleTest has chosen this process's cases before
// it sets up the environments, so the variables are dropped there.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class ShardScope : public ::testing::Environment {
public:
    void SetUp() override {
        ::unsetenv("GTEST_TOTAL_SHARDS");
        ::unsetenv("GTEST_SHARD_INDEX");
        ::unsetenv("GTEST_SHARD_STATUS_FILE");
    }
};

[[maybe_unused]] ::testing::Environment* const shardScope = ::testing::AddGlobalTestEnvironment(new ShardScope);

}  // namespace
