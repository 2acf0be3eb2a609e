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
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "MixloTestPaths.h"
#include "platform/midi/MidiBackend.h"
#include "platform/runtime/RunLoop.h"
#include "tests/Classes/Midi/Controllers/ControllerTrace.h"
#include "tests/Classes/Midi/Jack/MidiJackRig.h"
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

// The seconds a trace waits for the application's timers, which pass in real
// time here.
double waitedSeconds(const std::string& trace) {
    std::istringstream lines(trace);
    double seconds = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string step;
        double wait = 0;
        if (words >> step && step == "wait" && words >> wait) seconds += wait;
    }
    return seconds;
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
    JackLink(JackMidiController& controller, const JackTestServer& server, std::string dumpLog)
        : controller_(controller), server_(server), dumpLog_(std::move(dumpLog)), seen_(controller.received().size()) {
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
    std::vector<Received> take() override {
        if (!dump_ && !dumpLog_.empty()) watch();
        const auto all = controller_.received();
        std::vector<Received> fresh;
        for (std::size_t i = seen_; i < all.size(); ++i) fresh.push_back({all[i].bytes, seconds(all[i].frameTime)});
        seen_ = all.size();
        return fresh;
    }
    double now() const override { return seconds(controller_.frameTime()); }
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

    // `jack_midi_dump -a`, an independent reader of our port that feeds the
    // controller from when the trace's device opened it: what it read is what
    // the controller got, in the same order (a message the server lost in a
    // cycle the reader missed may be absent). "" when it agrees.
    bool listened() const { return dump_.has_value(); }
    std::string dumpAgrees() {
        if (!dump_) return {};
        const auto all = controller_.received();
        std::vector<std::string> received;
        for (std::size_t i = watchedFrom_; i < all.size(); ++i) received.push_back(hex(all[i].bytes));
        waitFor([&] { return dumpedMessages(readTextFile(dumpLog_)).size() >= received.size(); }, 2.0);
        dump_->stop(SIGTERM);
        const auto dumped = dumpedMessages(readTextFile(dumpLog_));
        std::size_t at = 0;
        for (const std::string& message : dumped) {
            while (at < received.size() && received[at] != message) ++at;
            if (at == received.size()) return "jack_midi_dump read " + message + " out of the controller's order";
            ++at;
        }
        if (received.size() >= 3 && dumped.empty()) return "jack_midi_dump read nothing";
        return {};
    }

private:
    // Connects the reader once our port to the controller is there.
    void watch() {
        const std::string ours = connectedPort(server_.ports("-c"), controller_.inPort());
        if (ours.empty()) return;
        watchedFrom_ = controller_.received().size();
        dump_.emplace(spawnProcess({"jack_midi_dump", "-a", "dump"}, {dumpLog_, "", true}));
        if (dump_->pid() <= 0 ||
            !waitFor([&] { return server_.ports().find("dump:input") != std::string::npos; }, 5.0) ||
            std::system(("jack_connect '" + ours + "' dump:input").c_str()) != 0)
            return;
        waitFor([&] { return server_.ports("-c").find("   dump:input") != std::string::npos; }, 5.0);
        // Only what arrives once the reader listens is compared.
        watchedFrom_ = controller_.received().size();
    }

    // The server's frame clock, from the link's start, so it does not wrap in a test's time.
    double seconds(std::uint32_t frameTime) const {
        return static_cast<double>(frameTime - start_) / kSessionSampleRate;
    }
    static Ref<MidiEndpoint> find(const std::vector<Ref<MidiEndpoint>>& endpoints, const std::string& key) {
        for (const auto& endpoint : endpoints)
            if (endpoint->key() == key) return endpoint;
        return nullptr;
    }

    JackMidiController& controller_;
    const JackTestServer& server_;
    std::string dumpLog_;
    std::optional<ChildGuard> dump_;
    std::size_t watchedFrom_ = 0;
    Ref<MidiEndpoint> source_, destination_;
    ArrivalCounter arrivals_;
    std::size_t seen_;
    std::uint32_t start_ = controller_.frameTime();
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

    // Replays `trace`; a failed try is made again, up to three times: a
    // loaded test server loses events in cycles its clients miss, and now
    // and then one in a cycle they ran, without reporting an xrun. A changed
    // byte fails every try.
    std::string replay(const std::string& trace) {
        std::string result;
        for (int attempt = 0; attempt < 3; ++attempt) {
            JackLink link(*controller, server, readBack ? folder.path() + "/dump-" + std::to_string(++dumps) : "");
            if (!link.ready()) return "the controller's ports were not listed";
            result = runControllerTrace(trace, kMappings, link);
            if (result.empty()) result = link.dumpAgrees();
            if (result.empty() && link.listened()) ++listened;
            if (result.empty()) return result;
        }
        return result;
    }

    TempFolder folder;
    JackTestServer server{"mixlo-tracejack-" + std::to_string(::getpid()),
                          {.period = kPeriod, .logPath = folder.path() + "/jackd.log"}};
    std::unique_ptr<JackMidiController> controller;
    int dumps = 0;
    // Starting and connecting jack_midi_dump holds the main loop up to a
    // second, which would move the application's timers against a trace's
    // waits: only traces without timers are read back.
    bool readBack = true;
    std::size_t listened = 0;  // traces jack_midi_dump read too

    std::vector<std::string> traces(bool waiting) const {
        std::vector<fs::path> paths;
        for (const auto& entry : fs::directory_iterator(kTraces)) paths.push_back(entry.path());
        std::sort(paths.begin(), paths.end());
        std::vector<std::string> names;
        for (const fs::path& path : paths) {
            const double waited = waitedSeconds(readText(path));
            // The Philips battery alert's five-minute spacing is left to the manual clock.
            if ((waited > 0) == waiting && waited < 60) names.push_back(path.stem().string());
        }
        return names;
    }
    std::string replayFile(const std::string& name) { return replay(readText(kTraces + "/" + name + ".trace")); }
};

// Every golden trace that waits for no timer, with one controller on one
// server: the messages our models send cross the server exactly as on the
// virtual bus, in order, and jack_midi_dump reads them so; a changed byte is
// caught here too.
TEST_F(ControllerTracesOnJack, EachModelSendsItsTracesMessagesInOrder) {
    const auto names = traces(false);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(replayFile(name), "");
    }
    EXPECT_GE(names.size(), 25u);
    EXPECT_GE(listened, names.size() / 2);

    std::string changed = readText(kTraces + "/DenonMC6000.trace");
    const auto out = changed.find("\nout ");
    ASSERT_NE(out, std::string::npos);
    const auto end = changed.find('\n', out + 1);
    changed[end - 1] = changed[end - 1] == '0' ? '1' : '0';
    EXPECT_NE(replay(changed), "");
}

// The traces whose messages the application's timers send (keep-alives,
// delayed set-up, scratch and hold time-outs, ring and display updates), with
// the timers running in real time: periodic messages keep their rate within
// 5 %, and the others arrive once each; a keep-alive at the wrong rate is
// caught.
TEST_F(ControllerTracesOnJack, TimedMessagesArriveAndKeepTheirRate) {
    readBack = false;
    const auto names = traces(true);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(replayFile(name), "");
    }
    EXPECT_GE(names.size(), 25u);

    std::string changed = readText(kTraces + "/PioneerDDJSX2.trace");
    const auto every = changed.find("every 0.25 ");
    ASSERT_NE(every, std::string::npos);
    changed.replace(every, 10, "every 0.3");
    changed += "wait 2\n";
    EXPECT_NE(replay(changed), "");
}

}  // namespace
}  // namespace mixlo::test
