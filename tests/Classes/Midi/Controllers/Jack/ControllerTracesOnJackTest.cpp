// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MixloTestPaths.h"
#include "platform/midi/MidiBackend.h"
#include "platform/runtime/RunLoop.h"
#include "tests/Classes/Midi/Controllers/ControllerTrace.h"
#include "tests/support/JackMidiController.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace mixlo::test {
namespace {

const std::string kMappings = std::string(MIXLO_SOURCE_DIR) + "/resources/MIDI Mappings";
const std::string kTraces = std::string(MIXLO_SOURCE_DIR) + "/tests/Classes/Midi/Controllers/traces";

// The server's period, and the frames that let a message on its way arrive.
constexpr int kPeriod = 128;
constexpr std::uint32_t kSettleFrames = 4 * kPeriod;

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A trace that waits for the application's timers counts their messages
// between its steps on the manual clock; in real time the count differs, so
// such traces are left to the virtual bus.
bool waitsForTimers(const std::string& trace) {
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string step;
        if (words >> step && step == "wait") return true;
    }
    return false;
}

// Runs the main loop until `done` holds or `seconds` pass. The loop wakes
// only for its own events, so a condition another thread changes is polled.
bool runUntil(const std::function<bool()>& done, double seconds = kArrivalSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        RunLoop::main().runUntil([] { return false; }, 0.002);
    }
    return true;
}

// Counts what the back end's receive thread takes from the controller's port.
class ArrivalCounter final : public MidiInputConsumer {
public:
    void receivePacket(const MidiPacket&) override { count.fetch_add(1, std::memory_order_relaxed); }
    std::atomic<std::size_t> count{0};
};

// A scripted controller on the private server, its ports as the application's
// JACK back end lists them, and the main loop running in real time while the
// trace waits for messages to cross the server.
class JackLink final : public TraceLink {
public:
    explicit JackLink(JackMidiController& controller) : controller_(controller), seen_(controller.received().size()) {
        MidiBackend& backend = *MidiBackend::shared();
        if (!controller_.isActive()) return;
        backend.restart();
        runUntil([&] {
            source_ = find(backend.sources(), controller_.outPort());
            destination_ = find(backend.destinations(), controller_.inPort());
            return source_ && destination_;
        });
        if (source_ && !backend.connectSource(source_, &arrivals_)) source_ = nullptr;
    }
    ~JackLink() override {
        if (source_) MidiBackend::shared()->disconnectSource(*source_, &arrivals_);
    }

    bool ready() const { return source_ && destination_; }

    Ref<MidiEndpoint> source() override { return source_; }
    Ref<MidiEndpoint> destination() override { return destination_; }
    bool send(const Bytes& bytes) override {
        const std::size_t before = arrivals_.count.load();
        if (!controller_.schedule(bytes)) return false;
        if (!runUntil([&] { return arrivals_.count.load() > before; })) return false;
        // The device's receiver is handed the packet in the same pass.
        settle();
        return true;
    }
    std::vector<Bytes> take() override {
        const auto all = controller_.received();
        std::vector<Bytes> fresh;
        for (std::size_t i = seen_; i < all.size(); ++i) fresh.push_back(all[i].bytes);
        seen_ = all.size();
        return fresh;
    }
    void wait(double seconds) override {
        RunLoop::main().runUntil([] { return false; }, seconds);
    }
    bool until(const std::function<bool()>& done) override { return runUntil(done); }
    bool realTime() const override { return true; }
    void settle() override {
        RunLoop::main().runOnce();
        const std::uint32_t from = controller_.frameTime();
        runUntil([&] { return controller_.frameTime() - from >= kSettleFrames; });
        RunLoop::main().runOnce();
    }

private:
    static Ref<MidiEndpoint> find(const std::vector<Ref<MidiEndpoint>>& endpoints, const std::string& key) {
        for (const auto& endpoint : endpoints)
            if (endpoint->key() == key) return endpoint;
        return nullptr;
    }

    JackMidiController& controller_;
    Ref<MidiEndpoint> source_, destination_;
    ArrivalCounter arrivals_;
    std::size_t seen_;
};

class ControllerTracesOnJack : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        ::setenv("MIXLO_MIDI_API", "jack", 1);
        MidiBackend::setShared(MidiBackend::makeDefault());
        ASSERT_TRUE(MidiBackend::shared());
        ASSERT_EQ(MidiBackend::shared()->name(), "jack");
        controller = std::make_unique<JackMidiController>("traced");
        ASSERT_TRUE(controller->isActive());
    }
    void TearDown() override {
        controller.reset();
        MidiBackend::setShared(nullptr);
        ::unsetenv("MIXLO_MIDI_API");
    }

    // Replays `trace`; a try that saw the server miss cycles (whose events
    // are lost) is made again, up to three times.
    std::string replay(const std::string& trace) {
        std::string result;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const std::size_t xruns = controller->xruns().size();
            JackLink link(*controller);
            if (!link.ready()) return "the controller's ports were not listed";
            result = runControllerTrace(trace, kMappings, link);
            if (result.empty() || controller->xruns().size() == xruns) return result;
        }
        return result;
    }

    TempFolder folder;
    JackTestServer server{"mixlo-tracejack-" + std::to_string(::getpid()),
                          {.period = kPeriod, .logPath = folder.path() + "/jackd.log"}};
    std::unique_ptr<JackMidiController> controller;
};

// Every golden trace that waits for no timer, with one controller on one
// server: the messages our models send cross the server
// exactly as on the virtual bus, in order; a changed byte is caught here too.
TEST_F(ControllerTracesOnJack, EachModelSendsItsTracesMessagesInOrder) {
    std::vector<fs::path> traces;
    for (const auto& entry : fs::directory_iterator(kTraces)) traces.push_back(entry.path());
    std::sort(traces.begin(), traces.end());
    std::size_t replayed = 0;
    for (const fs::path& path : traces) {
        const std::string trace = readText(path);
        if (waitsForTimers(trace)) continue;
        SCOPED_TRACE(path.stem().string());
        EXPECT_EQ(replay(trace), "");
        ++replayed;
    }
    EXPECT_GE(replayed, 25u);

    std::string changed = readText(kTraces + "/DenonMC6000.trace");
    const auto out = changed.find("\nout ");
    ASSERT_NE(out, std::string::npos);
    const auto end = changed.find('\n', out + 1);
    changed[end - 1] = changed[end - 1] == '0' ? '1' : '0';
    EXPECT_NE(replay(changed), "");
}

}  // namespace
}  // namespace mixlo::test
