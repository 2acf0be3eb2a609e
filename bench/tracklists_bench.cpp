// SPDX-License-Identifier: GPL-3.0-or-later
// The automix queue and the history on large lists: a 10 000-entry queue in
// shuffled keep mode (taking the next track, inserting at the front, moving an
// entry), each beside the same change of a plain array of tracks; and the
// history's work per crossfader move with a 5 000-entry running set, beside
// the same move with nobody watching.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Tracks/History/QOHistoryController.h"
#include "Classes/Tracks/History/QOQueueController.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemMediaObject.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace mixlo;

constexpr int kQueueEntries = 10000;
constexpr int kSessionEntries = 5000;

// A track over a file of the music folder (the file need not exist for lists).
Ref<QOTrack> track(int n) {
    const std::string path = "/music/track " + std::to_string(n) + ".wav";
    return QOTrackFactory::trackForMediaObject(Value(make<QUCFileSystemMediaObject>(Url::fileURL(path), nullptr)));
}

const std::vector<Ref<QOTrack>>& tracks() {
    static const std::vector<Ref<QOTrack>> all = [] {
        ::setenv("MIXLO_HOME", (TempFolder::forProgram() / "home").c_str(), 1);
        std::vector<Ref<QOTrack>> made;
        for (int n = 0; n < kQueueEntries; ++n) made.push_back(track(n));
        return made;
    }();
    return all;
}

struct ShuffledQueue {
    Ref<MXModel> model = make<MXModel>();
    Ref<QOQueueController> queue = make<QOQueueController>(model.get());
    ShuffledQueue() {
        UserDefaults::standard().setObject(Value(false), kQOQueueRemoveTrackWhenPlayed);
        UserDefaults::standard().setObject(Value(true), kMXAutomixShuffleSongs);
        model->setAutomix(true);
        for (const Ref<QOTrack>& t : tracks()) queue->insertObjectPrivate(t, queue->count());
        queue->resetAutomix();
        queue->popNextTrack();  // makes the shuffle map
    }
};

void BM_QueuePopNextTrack(benchmark::State& state) {
    ShuffledQueue q;
    for (auto _ : state) {
        Ref<QOTrack> next = q.queue->popNextTrack();
        if (!next) {
            state.PauseTiming();
            q.queue->resetAutomix();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(next);
    }
}
BENCHMARK(BM_QueuePopNextTrack)->Unit(benchmark::kMicrosecond);

void BM_QueueInsertAtFront(benchmark::State& state) {
    ShuffledQueue q;
    for (auto _ : state) {
        q.queue->insertObject(tracks()[0], 0);
        state.PauseTiming();
        q.queue->removeObjectFromTracksAtIndex(0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QueueInsertAtFront)->Unit(benchmark::kMicrosecond);

void BM_QueueMove(benchmark::State& state) {
    ShuffledQueue q;
    std::size_t from = 10;
    for (auto _ : state) {
        q.queue->moveTrackAtIndex(from, kQueueEntries - 10);
        from = kQueueEntries - 10 - from + 10;  // and back on the next turn
    }
}
BENCHMARK(BM_QueueMove)->Unit(benchmark::kMicrosecond);

// The peer: the same changes on a plain array of tracks.
void BM_PlainArrayInsertAtFrontAndMove(benchmark::State& state) {
    std::vector<Ref<QOTrack>> array = tracks();
    for (auto _ : state) {
        array.insert(array.begin(), tracks()[0]);
        array.erase(array.begin());
        Ref<QOTrack> moved = array[10];
        array.erase(array.begin() + 10);
        array.insert(array.end() - 10, moved);
        benchmark::DoNotOptimize(array.data());
    }
}
BENCHMARK(BM_PlainArrayInsertAtFrontAndMove)->Unit(benchmark::kMicrosecond);

// Deck 2 plays on side 2; the crossfader moves between 0.99 and exactly 1.0,
// so the history checks deck 2 on every arrival.
struct CrossfaderStage {
    Ref<MXModel> model = make<MXModel>();
    CrossfaderStage() {
        tracks();
        Ref<Turntable> deck = model->turntable2();
        deck->setSongTrack(Value(tracks()[1]));
        deck->song()->setLoadingSuccess(true);
        model->mixer()->volumeEffectForChannel(2)->setCurrentValue(1.0f);
        deck->setIsPlaying(true);
    }
    void move(bool arrive) { model->mixer()->setMasterCrossfade(arrive ? 1.0f : 0.99f); }
};

void BM_HistoryPerCrossfaderMove(benchmark::State& state) {
    CrossfaderStage stage;
    Ref<QOHistoryController> history = make<QOHistoryController>(stage.model.get());
    for (int n = 0; n < kSessionEntries; ++n) history->addTrack(tracks()[2 + n]);
    history->addTrack(tracks()[1]);
    bool arrive = false;
    for (auto _ : state) stage.move(arrive = !arrive);
    state.counters["entries"] = static_cast<double>(history->currentSession()->count());
}
BENCHMARK(BM_HistoryPerCrossfaderMove)->Unit(benchmark::kMicrosecond);

void BM_CrossfaderMoveUnwatched(benchmark::State& state) {
    CrossfaderStage stage;
    bool arrive = false;
    for (auto _ : state) stage.move(arrive = !arrive);
}
BENCHMARK(BM_CrossfaderMoveUnwatched)->Unit(benchmark::kMicrosecond);

}  // namespace
