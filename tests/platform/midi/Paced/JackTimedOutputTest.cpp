// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/midi/RtMidiBackend.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/JackMidiController.h"
#include "tests/support/JackTestServer.h"

namespace mixlo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Timed messages leave on their own frames, not at a cycle's start: ticks
// 20.833 ms apart land that many frames apart, within 6 (JACK's clock estimate
// wanders by a few frames between cycles on a virtual machine; a message sent
// at its cycle's start would be off by up to a 128-frame period); a message flushed
// before its time never arrives. A loaded machine makes JACK miss cycles,
// whose events are lost or late: the run is tried up to five times and
// judged on the first that arrives whole, or on the last.
TEST(JackTimedOutput, TicksLandOnTheirFramesAndAFlushedMessageNever) {
    test::JackTestServer server{"mixlo-timed-" + std::to_string(::getpid()), {.period = 128}};
    ASSERT_TRUE(server.start()) << "jackd did not start";
    Ref<Error> error;
    auto backend = RtMidiBackend::open(RtMidiBackend::Api::Jack, &error);
    ASSERT_TRUE(backend) << error->localizedDescription();
    test::JackMidiController controller("clk");
    // The controller's events come on its own thread: the loop looks every 10 ms.
    const auto look = Timer::scheduledTimer(0.01, true, [](Timer&) {});
    Ref<MidiEndpoint> destination;
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            for (const auto& d : backend->destinations())
                if (d->key() == "clk:in") destination = d;
            return destination != nullptr;
        },
        1.0));

    constexpr std::uint64_t kPeriod = 20'833'333;
    constexpr std::size_t kTicks = 48;
    const double frames = static_cast<double>(kPeriod) * kSessionSampleRate / 1e9;
    constexpr double kFrames = 6.0;
    std::vector<test::JackMidiController::Received> ticks;
    const auto spacedRight = [&] {
        for (std::size_t k = 1; k < ticks.size(); ++k)
            if (std::abs(static_cast<double>(ticks[k].frameTime - ticks[k - 1].frameTime) - frames) > kFrames)
                return false;
        return ticks.size() == kTicks;
    };
    // One message first, so the timed output's own client is up and
    // connected before the timed run starts.
    ASSERT_TRUE(backend->sendAt(destination, Bytes{0xF8}, hostTimeNanoseconds()));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !controller.received().empty(); }, 5.0));
    bool lateInTry = false;
    for (int attempt = 0; attempt < 5 && !spacedRight(); ++attempt) {
        const std::uint64_t lateBefore = backend->lateMessages();
        const std::size_t xrunsBefore = controller.xruns().size();
        const std::size_t before = controller.received().size();
        const std::uint64_t base = hostTimeNanoseconds() + 200'000'000;
        for (std::size_t k = 0; k < kTicks; ++k)
            ASSERT_TRUE(backend->sendAt(destination, Bytes{0xF8}, base + k * kPeriod));
        RunLoop::main().runUntil([&] { return controller.received().size() >= before + kTicks; },
                                 static_cast<double>(kTicks * kPeriod) / 1e9 + 2.0);
        const auto all = controller.received();
        ticks.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        lateInTry = backend->lateMessages() != lateBefore || controller.xruns().size() != xrunsBefore;
    }
    SCOPED_TRACE(lateInTry ? "the last try had a message written late or an xrun" : "the last try ran clean");
    ASSERT_EQ(ticks.size(), kTicks);
    for (std::size_t k = 1; k < kTicks; ++k) {
        EXPECT_EQ(ticks[k].bytes, Bytes{0xF8});
        EXPECT_NEAR(static_cast<double>(ticks[k].frameTime - ticks[k - 1].frameTime), frames, kFrames) << k;
    }

    const std::size_t arrived = controller.received().size();
    ASSERT_TRUE(backend->sendAt(destination, Bytes{0xFC}, hostTimeNanoseconds() + 300'000'000));
    backend->flushTimed(*destination);
    RunLoop::main().runUntil([] { return false; }, 0.6);
    EXPECT_EQ(controller.received().size(), arrived);

    // A message due a tenth of a millisecond from now mostly falls in the
    // cycle under way, whose callback has run: it goes out in the next
    // cycle, after its frame, and counts as late like one sent late.
    const std::uint64_t lateBefore = backend->lateMessages();
    for (int i = 0; i < 20 && backend->lateMessages() == lateBefore; ++i) {
        ASSERT_TRUE(backend->sendAt(destination, Bytes{0xF8}, hostTimeNanoseconds() + 100'000));
        RunLoop::main().runUntil([] { return false; }, 0.01);
    }
    EXPECT_GT(backend->lateMessages(), lateBefore);
}

}  // namespace
}  // namespace mixlo
