// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/QOFilePlayer/QOQueueWithCArrayImpl.h"
#include "platform/runtime/Log.h"
#include "tests/support/LogCapture.h"

using namespace mixlo;

namespace {

using Q = QOQueueWithCArrayImpl;

std::unique_ptr<QOStructQueue> emptyQueueWithHead(std::uint32_t head) {
    auto q = std::make_unique<QOStructQueue>();
    Q::resetQueue(q.get());
    q->head = head;
    return q;
}

using test::LogCapture;

}  // namespace

TEST(QOQueueWithCArrayImpl, RampWrapsAroundTheEndOfTheData) {
    auto q = emptyQueueWithHead(19990);
    Q::putIncrementalNrOfElements(20, 1.0, 1.0002, q.get());
    ASSERT_EQ(q->count, 20u);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(q->data[19990 + i], 1.0 + 0.00001 * i, 1e-6) << i;
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(q->data[i], 1.0001 + 0.00001 * i, 1e-6) << i;

    double out[20];
    Q::popInArrayNrOfElements(out, 20, q.get());
    for (int i = 0; i < 20; ++i) EXPECT_NEAR(out[i], 1.0 + 0.00001 * i, 1e-6) << i;
    EXPECT_EQ(q->count, 0u);
    EXPECT_EQ(q->head, 10u);
}

TEST(QOQueueWithCArrayImpl, JumpsAreNotSpreadOverTheRamp) {
    // Frames 12 minutes into a file: 128 frames played at rate 1 are 128
    // whole positions, none rounded.
    auto q = emptyQueueWithHead(0);
    Q::putIncrementalNrOfElements(128, 26460000.0, 26460128.0, q.get());
    for (int i = 0; i < 128; ++i) ASSERT_EQ(q->data[i], 26460000.0 + i) << i;

    // Up to four times normal speed is a ramp; beyond it, a jump.
    Q::resetQueue(q.get());
    Q::putIncrementalNrOfElements(128, 1000.0, 1000.0 + 4 * 128, q.get());
    EXPECT_DOUBLE_EQ(q->data[0], 1000.0);
    EXPECT_DOUBLE_EQ(q->data[127], 1000.0 + 4 * 127);
    Q::resetQueue(q.get());
    Q::putIncrementalNrOfElements(128, 1000.0, 1000.0 + 4 * 128 + 1, q.get());
    for (int i = 0; i < 128; ++i) ASSERT_DOUBLE_EQ(q->data[i], 1513.0) << i;
}

TEST(QOQueueWithCArrayImpl, SingleValuesKeepOrderAcrossTheWrap) {
    auto q = emptyQueueWithHead(19998);
    for (double v : {1.0, 2.0, 3.0, 4.0}) Q::putElement(v, q.get());
    EXPECT_DOUBLE_EQ(q->data[0], 3.0);
    EXPECT_DOUBLE_EQ(Q::readTopElementOfQueue(q.get()), 1.0);
    EXPECT_DOUBLE_EQ(Q::popTopElementOfQueue(q.get()), 1.0);
    EXPECT_DOUBLE_EQ(Q::popTopElementOfQueue(q.get()), 2.0);
    EXPECT_EQ(q->head, 0u);  // from 19999 on to 0
    double rest[2];
    Q::popInArrayNrOfLinealElements(rest, 2, q.get());
    EXPECT_DOUBLE_EQ(rest[0], 3.0);
    EXPECT_DOUBLE_EQ(rest[1], 4.0);
}

TEST(QOQueueWithCArrayImpl, OverfullPutsAreDroppedWithAWarning) {
    LogCapture log;
    auto q = emptyQueueWithHead(5);
    std::vector<double> values(QOStructQueue::kCapacity - 1, 7.0);
    Q::putNrOfElements(static_cast<int>(values.size()), values.data(), q.get());
    EXPECT_TRUE(log.lines.empty());

    // One slot is free (index 4, just before head): the ramp's first value
    // goes there and the rest must not overwrite the oldest values.
    Q::putIncrementalNrOfLinealElements(3, 1.0, 2.0, q.get());
    EXPECT_EQ(q->count, QOStructQueue::kCapacity);
    EXPECT_DOUBLE_EQ(q->data[4], 1.0);
    EXPECT_DOUBLE_EQ(q->data[5], 7.0);
    EXPECT_DOUBLE_EQ(q->data[6], 7.0);
    Q::putElement(9.0, q.get());
    EXPECT_EQ(q->count, QOStructQueue::kCapacity);
    EXPECT_DOUBLE_EQ(Q::readTopElementOfQueue(q.get()), 7.0);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("Warning: queue full"), std::string::npos);
}

TEST(QOQueueWithCArrayImpl, PopsBeyondTheCountGiveZerosAndKeepTheCount) {
    LogCapture log;
    auto q = emptyQueueWithHead(0);
    Q::putElement(5.0, q.get());
    double out[3] = {1, 1, 1};
    Q::popInArrayNrOfElements(out, 3, q.get());
    EXPECT_DOUBLE_EQ(out[0], 5.0);
    EXPECT_DOUBLE_EQ(out[1], 0.0);
    EXPECT_DOUBLE_EQ(out[2], 0.0);
    EXPECT_EQ(q->count, 0u);
    EXPECT_DOUBLE_EQ(Q::popTopElementOfQueue(q.get()), 0.0);
    EXPECT_EQ(q->count, 0u);
    EXPECT_EQ(log.lines.size(), 2u);
}
