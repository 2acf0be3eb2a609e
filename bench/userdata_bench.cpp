// SPDX-License-Identifier: GPL-3.0-or-later
// The user data library at 10 000 entries:
//  - its first load plus a synchronize (parse and write the whole binary
//    property list) against `plistutil -i FILE -o OUT -f bin` on the same
//    file, which parses and writes it once (process start included); "ratio"
//    is our wall time over plistutil's (below 1: we are faster). Ours writes
//    atomically with fsync, plistutil does not; "load_ms" and "serialise_ms"
//    show the shares of reading and of serialising;
//  - a deck save as the auto-save makes it before each load, once with
//    nothing changed and once with a changed cue point; "of_target" is the
//    time over the 20 µs aimed for.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "Classes/Analysis/AnalysisClasses.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/DataLibraries/DataLibrariesClasses.h"
#include "Classes/DataLibraries/MXUserDataLibrary.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/ModelClasses.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Tracks/UserData/MXTAutoSaveController.h"
#include "Classes/Tracks/UserData/UserDataClasses.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/PropertyList.h"
#include "platform/ui/Application.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

constexpr int kEntries = 10000;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

class BenchTrack : public Object, public TrackAttributes {
public:
    explicit BenchTrack(std::string name) : name_(std::move(name)) {
        attributes_.set("Artist", Value("Bench Crew"));
        attributes_.set("Duration", Value(240.0));
    }
    Value objectForKey(std::string_view key) override { return key == "Name" ? Value(name_) : attributes_.get(key); }
    void setObject(const Value& value, std::string_view key) override { attributes_.set(key, value); }
    Url URL() const override { return Url{"file:///bench/" + name_ + ".flac"}; }
    Url videoURL() const override { return {}; }
    std::string persistentID() const override { return name_; }
    std::string name() const override { return name_; }
    bool isSpotifyTrack() const override { return false; }

private:
    std::string name_;
    Dictionary attributes_;
};

// A profile whose user data library holds kEntries tracks with cue points, an end and a manual tempo.
struct Profile {
    Profile() {
        ::setenv("MIXLO_HOME", home.path().c_str(), 1);
        setMainThreadToCurrent();
        registerModelClasses();
        registerAnalysisClasses();
        registerDataLibrariesClasses();
        registerUserDataClasses();
        Application::shared().setApplicationState(ApplicationState::Active);
        Ref<MXUserDataLibrary> library = make<MXUserDataLibrary>();
        for (int i = 0; i < kEntries; ++i) {
            Array cues;
            for (int c = 0; c < 8; ++c) cues.push_back(Value(static_cast<float>(i % 97 + c * 10)));
            library->setObject(Value(Dictionary{{"song.cuePoints", Value(std::move(cues))},
                                                {"song.songEnd", Value(200.0f + static_cast<float>(i % 40))},
                                                {"song.manualBpm", Value(120.0f + static_cast<float>(i % 10))}}),
                               "track " + std::to_string(i) + "\tbench crew\t240");
        }
        library->synchronize();
        file = library->libraryLocation();
    }
    TempFolder home;
    std::string file;
};

Profile& profile() {
    static Profile made;
    return made;
}

void BM_LoadAndSynchronizeAgainstPlistutil(benchmark::State& state) {
    Profile& p = profile();
    const std::string out = p.home / "plistutil-out.plist";
    double ours = 0, loading = 0, serialise = 0, peer = 0;
    std::size_t songs = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        Ref<MXUserDataLibrary> library = make<MXUserDataLibrary>();
        songs = library->allSongsSettingsDictionary().size();
        loading += secondsSince(start);
        library->setIsDirty(true);
        const bool written = library->synchronize();
        ours += secondsSince(start);
        // The share of the write that is serialisation (the rest is the synced atomic write).
        const auto serialising = Clock::now();
        benchmark::DoNotOptimize(PropertyList::toData(library->mixloLibrary(), PropertyList::Format::Binary));
        serialise += secondsSince(serialising);
        if (!written || songs != static_cast<std::size_t>(kEntries))
            state.SkipWithError("the library did not load and write");

        start = Clock::now();
        const pid_t pid = test::spawnProcess({"plistutil", "-i", p.file, "-o", out, "-f", "bin"});
        const std::optional<int> status = test::waitForExit(pid, 60.0);
        peer += secondsSince(start);
        if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) state.SkipWithError("plistutil failed");
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["entries"] = static_cast<double>(songs);
    state.counters["ours_ms"] = 1000.0 * ours / n;
    state.counters["load_ms"] = 1000.0 * loading / n;
    state.counters["serialise_ms"] = 1000.0 * serialise / n;
    state.counters["plistutil_ms"] = 1000.0 * peer / n;
    state.counters["ratio"] = peer > 0 ? ours / peer : 0.0;
}
BENCHMARK(BM_LoadAndSynchronizeAgainstPlistutil)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeckSave(benchmark::State& state) {
    Profile& p = profile();
    Ref<MXUserDataLibrary> library = make<MXUserDataLibrary>();
    QOSingletonController::shared().registerSharedInstance(library, MXUserDataLibrary::staticClassInfo());
    Turntable& deck = *MXModel::sharedMXModel().turntable1();
    deck.setSongTrack(Value(make<BenchTrack>("Track 5000")));
    deck.song()->setLoadingSuccess(true);
    library->applyAllSavedKeypathsToTurntable(deck);
    const bool changing = state.range(0) != 0;
    float cue = 1.0f;
    double spent = 0;
    for (auto _ : state) {
        if (changing) deck.song()->setCuePoint(cue += 1.0f, 2);
        const auto start = Clock::now();
        MXTAutoSaveController::saveStateForTurntable(deck);
        spent += secondsSince(start);
    }
    const Value saved = library->objectForSongKey("track 5000\tbench crew\t240");
    const bool stored = saved.dictionaryValue().get("song.cuePoints").arrayValue().at(1).floatValue() ==
                        (changing ? cue : deck.song()->cuePoint(2));
    if (!stored) state.SkipWithError("the deck's values did not reach the library");
    state.counters["us_per_save"] = 1e6 * spent / static_cast<double>(state.iterations());
    state.counters["of_target"] = (1e6 * spent / static_cast<double>(state.iterations())) / 20.0;
    (void)p;
}
BENCHMARK(BM_DeckSave)->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace mixlo
