// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "platform/midi/HidapiTransport.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {
namespace {

// Against the real library: this machine may have no HID device at all,
// which hidapi says with an empty list, not an error.
TEST(HidapiTransport, ListsDevicesAndRefusesWhatIsNoHidNode) {
    HidapiTransport transport;
    Ref<Error> error;
    for (const HidDeviceInfo& device : transport.devices(&error)) EXPECT_FALSE(device.path.empty());
    EXPECT_FALSE(error) << error->localizedDescription();

    // Not /dev/null: hidapi leaks its device record for a node that opens but is no hidraw device.
    for (const char* path : {"/nonexistent/hidraw0", "/", ""}) {
        Ref<Error> refused;
        int calls = 0;
        auto connection = transport.open(
            {0x1234, 0x5678, path, "none"}, [&](std::vector<std::uint8_t>) { ++calls; },
            [&](const Ref<Error>&) { ++calls; }, &refused);
        EXPECT_FALSE(connection) << path;
        ASSERT_TRUE(refused) << path;
        EXPECT_EQ(refused->domain(), HidTransport::kErrorDomain);
        EXPECT_EQ(refused->code(), HidTransport::kOpenFailed);
        EXPECT_FALSE(refused->localizedDescription().empty());
        RunLoop::main().runOnce();
        EXPECT_EQ(calls, 0);
    }
}

// Reports wait on the main queue in order, up to a bound; a cancelled
// channel delivers nothing more, and its end is delivered once.
TEST(HidReportChannel, DeliversInOrderBoundedAndNothingAfterItsEnd) {
    std::vector<int> delivered;
    int closes = 0;
    auto channel = std::make_shared<HidReportChannel>(
        [&](std::vector<std::uint8_t> report) { delivered.push_back(report[0] | report[1] << 8); },
        [&](const Ref<Error>&) { ++closes; });
    int accepted = 0;
    for (int i = 0; i < 2 * HidReportChannel::kMaxQueuedReports; ++i)
        accepted += channel->postReport({static_cast<std::uint8_t>(i & 0xFF), static_cast<std::uint8_t>(i >> 8)});
    EXPECT_EQ(accepted, HidReportChannel::kMaxQueuedReports);
    RunLoop::main().runOnce();
    ASSERT_EQ(delivered.size(), static_cast<std::size_t>(HidReportChannel::kMaxQueuedReports));
    for (int i = 0; i < HidReportChannel::kMaxQueuedReports; ++i) ASSERT_EQ(delivered[i], i);

    EXPECT_TRUE(channel->postReport({0, 0}));
    channel->postClose(Error::make(HidTransport::kErrorDomain, HidTransport::kReadFailed, "gone"));
    channel->postClose(Error::make(HidTransport::kErrorDomain, HidTransport::kReadFailed, "gone again"));
    RunLoop::main().runOnce();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(delivered.size(), static_cast<std::size_t>(HidReportChannel::kMaxQueuedReports) + 1);
    EXPECT_TRUE(channel->postReport({0, 0}));
    RunLoop::main().runOnce();
    EXPECT_EQ(delivered.size(), static_cast<std::size_t>(HidReportChannel::kMaxQueuedReports) + 1);

    auto cancelled = std::make_shared<HidReportChannel>([&](std::vector<std::uint8_t>) { ++closes; },
                                                        [&](const Ref<Error>&) { ++closes; });
    cancelled->postReport({1});
    cancelled->postClose(nullptr);
    cancelled->cancel();
    RunLoop::main().runOnce();
    EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace mixlo
