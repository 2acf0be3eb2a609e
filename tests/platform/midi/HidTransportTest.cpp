// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/midi/FakeHidTransport.h"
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

// A device thread sends reports while the main thread opens and closes the
// connection: every report reaches the handler of the connection it was
// sent to, and none arrives once that connection is gone.
TEST(FakeHidTransport, ReportsFromAnotherThreadStopWithTheirConnection) {
    FakeHidTransport hid;
    const HidDeviceInfo pad{0x26AD, 0x65A2, "/dev/hidraw-pad", "Pad"};
    hid.addDevice(pad);
    std::atomic<bool> stop{false};
    std::thread device([&] {
        std::uint8_t n = 0;
        while (!stop.load()) {
            hid.sendInputReport(pad.path, {0x01, ++n});
            std::this_thread::yield();
        }
    });
    int open = -1;  // the connection whose reports may arrive
    int strays = 0, delivered = 0;
    for (int round = 0; round < 20; ++round) {
        auto connection = hid.open(
            pad,
            [&, round](std::vector<std::uint8_t>) {
                if (round == open) {
                    ++delivered;
                } else {
                    ++strays;
                }
            },
            [](const Ref<Error>&) {});
        ASSERT_TRUE(connection);
        open = round;
        const int before = delivered;
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return delivered > before + 5; }, 5.0));
        connection.reset();
        open = -1;
        for (int turn = 0; turn < 5; ++turn) RunLoop::main().runOnce();
    }
    stop = true;
    device.join();
    RunLoop::main().runOnce();
    EXPECT_EQ(strays, 0);
}

}  // namespace
}  // namespace mixlo
