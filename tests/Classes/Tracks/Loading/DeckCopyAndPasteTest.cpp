// SPDX-License-Identifier: GPL-3.0-or-later
// Deck copy, recordings and pasted audio, loaded onto the offline-rendered engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Recording/Library/QORecording.h"
#include "Classes/Tracks/Loading/LoadingClasses.h"
#include "Classes/Tracks/Loading/LoadingKeys.h"
#include "Classes/Tracks/Loading/MXTSongLoader.h"
#include "Classes/Tracks/Loading/QOSongLoader.h"
#include "Classes/Tracks/Loading/QOTurntableCopy.h"
#include "Classes/Tracks/TracksClasses.h"
#include "Classes/Widgets/MXTLibraryButton.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Pasteboard.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/SignalMeasure.h"

namespace mixlo {
namespace {

class DeckCopyTest : public test::RenderedEngine {
protected:
    void SetUp() override {
        RenderedEngine::SetUp();
        UserDefaults::standard().setObject(Value(false), "MXLockActiveTable");
        UserDefaults::standard().setObject(Value(false), "MXAutoPlay");
        tone = (home.dir() / "tone.wav").string();
        test::writeSineFile(tone, {}, 1000.0, 6.0, 0.25f);
    }
    void TearDown() override {
        AlertPresenter::shared().removeAll();
        for (const Value& v : model.turntables()) {
            auto deck = v.objectAs<Turntable>();
            deck->setLoading(false);
            deck->setSongTrack(Value());
        }
        RenderedEngine::TearDown();
    }
    void loadAndWait(const Ref<Turntable>& deck, const Value& object) {
        ASSERT_TRUE(QOSongLoader::loadMediaObject(object, deck.get(), true));
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] { return deck->song()->loadingSuccess() || deck->song()->loadingError(); }, 10.0));
    }
    std::string tone;
};

TEST_F(DeckCopyTest, TheOtherDeckLoadsTheSameTrackAndTakesTheSourcesValues) {
    Ref<Turntable> deck1 = model.turntableNumber(1), deck2 = model.turntableNumber(2);
    // A source that failed, or holds nothing, copies nothing.
    QOTurntableCopy::copyTurntable(deck1.get(), deck2.get());
    EXPECT_FALSE(deck2->songTrack().object());

    loadAndWait(deck1, Value(Url::fileURL(tone)));
    Ref<Song> source = deck1->song();
    source->setCuePoint(1.5f, 1);
    source->setCuePoint(3.0f, 2);
    source->setLoopRegion(Dictionary{{"loopStart", Value(1.0f)}, {"loopEnd", Value(2.0f)}});
    source->setManualBpm(124.0f);
    const std::pair<const char*, Value> knobs[] = {{"effects.lowEQ.currentValue", Value(-6.0f)},
                                                   {"effects.gain.currentValue", Value(3.0f)},
                                                   {"effects.filter.currentValue", Value(0.3f)},
                                                   {"effects.pitch.currentValue", Value(2.0f)}};
    for (const auto& [path, value] : knobs) deck1->setValueForKeyPath(value, path);

    int copies = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(kMXTurntableCopyLoadingSuccess, deck2.get(),
                                                                    [&](const Notification&) { ++copies; });
    QOTurntableCopy::copyTurntable(deck1.get(), deck2.get());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return copies == 1; }, 10.0));
    auto copied = deck2->songTrack().objectAs<QOTrack>();
    ASSERT_TRUE(copied);
    EXPECT_NE(copied.get(), deck1->songTrack().object());
    EXPECT_EQ(deck2->song()->URL(), source->URL());
    EXPECT_FALSE(copied->attributes().contains(kTrackReplicateKey));
    EXPECT_FALSE(deck2->isPlaying());
    EXPECT_NEAR(deck2->song()->currentTime(), 0.0, 0.05);  // no jump to the start point
    for (const char* path : QOTurntableCopy::copiedKeyPaths()) {
        SCOPED_TRACE(path);
        Value value = deck1->valueForKeyPath(path);
        if (!value.isNilOrNull()) {
            EXPECT_EQ(deck2->valueForKeyPath(path), value);
        }
    }

    // The decks share nothing afterwards; the same track on both copies at once.
    source->setCuePoint(4.0f, 1);
    EXPECT_FLOAT_EQ(deck2->song()->cuePoint(1), 1.5f);
    source->setManualBpm(126.0f);
    QOTurntableCopy::copyTurntable(deck1.get(), deck2.get());
    EXPECT_FLOAT_EQ(deck2->song()->cuePoint(1), 4.0f);
    EXPECT_FLOAT_EQ(deck2->song()->manualBpm(), 126.0f);
    EXPECT_EQ(deck2->songTrack().object(), copied.get());
}

// A deck's library button offers "Double" while the other deck holds a song;
// through the action model this deck then gets that song.
TEST_F(DeckCopyTest, TheLibraryButtonsDoubleGivesThisDeckTheOtherDecksSong) {
    ClassRegistry::shared().registerClass(QOMidiModel::staticClassInfo());
    Ref<Turntable> deck1 = model.turntableNumber(1), deck2 = model.turntableNumber(2);
    auto button = make<MXTLibraryButton>();
    button->setTurntableNumber(2);
    EXPECT_FALSE(button->canPerformAction("duplicate:"));
    loadAndWait(deck1, Value(Url::fileURL(tone)));
    ASSERT_TRUE(button->canPerformAction("duplicate:"));
    button->duplicate();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return deck2->song()->loadingSuccess(); }, 10.0));
    EXPECT_EQ(deck2->song()->URL(), deck1->song()->URL());
}

TEST_F(DeckCopyTest, PastedAudioLoadsAsACopiedTrackAndItsFileGoesWithIt) {
    MXTSongLoader& loader = MXTSongLoader::sharedInstance();
    // 12 MiB make pieces of 5, 5 and 2 MiB; 10 MiB three, the last one empty.
    for (const auto& [size, last] : {std::pair<std::size_t, std::size_t>{12u << 20, 2u << 20}, {10u << 20, 0}}) {
        const std::string blob = (home.dir() / "blob").string();
        std::ofstream(blob, std::ios::binary) << std::string(size, 'x');
        ASSERT_TRUE(loader.copyAudioFile(blob));
        auto items = Pasteboard::general().items();
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0].at(kPasteboardTypeAudio).size(), kPasteboardAudioPieceSize);
        EXPECT_EQ(items[1].at(kPasteboardTypeAudio).size(), kPasteboardAudioPieceSize);
        EXPECT_EQ(items[2].at(kPasteboardTypeAudio).size(), last);
    }
    EXPECT_FALSE(loader.copyAudioFile((home.dir() / "missing.wav").string()));

    ASSERT_TRUE(loader.copyAudioFile(tone));
    EXPECT_TRUE(loader.canPasteAudio());
    Ref<Turntable> deck1 = model.turntableNumber(1);
    ASSERT_TRUE(loader.pasteAudioOnTurntable(deck1.get()));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return deck1->song()->loadingSuccess(); }, 10.0));
    auto pasted = deck1->songTrack().objectAs<QOTrack>();
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->name(), "Copied Track");
    const std::string path = pasted->URL().path();
    EXPECT_EQ(std::system(("cmp -s '" + path + "' '" + tone + "'").c_str()), 0);

    // Another track replaces it: the pasted file is gone.
    deck1->setLoading(false);
    loadAndWait(deck1, Value(Url::fileURL(tone)));
    EXPECT_FALSE(std::filesystem::exists(path));

    Pasteboard::general().setItems({});
    EXPECT_FALSE(loader.canPasteAudio());
    EXPECT_FALSE(loader.pasteAudioOnTurntable(deck1.get()));
}

TEST_F(DeckCopyTest, ARecordingPlaysOnTheInactiveDeck) {
    registerTracksClasses();
    registerLoadingClasses();
    UserDefaults::standard().setObject(Value(true), "MXAutoPlay");
    model.mixer()->setMasterCrossfade(0.5f);
    Ref<Turntable> inactive = model.inactiveTurntable();
    auto recording = make<QORecording>(tone);
    ASSERT_TRUE(recording->load());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return inactive->song()->loadingSuccess(); }, 10.0));
    EXPECT_EQ(inactive->song()->URL().urlValue(), Url::fileURL(tone));
    if (!inactive->isPlaying()) inactive->setIsPlaying(true);
    run(0.5);
    std::vector<float> settled(out[0].begin() + framesFromSeconds(0.1), out[0].end());
    EXPECT_NEAR(test::decibels(test::toneAmplitude(settled, 1000.0)), test::decibels(0.25), 0.05);
    UserDefaults::standard().setObject(Value(false), "MXAutoPlay");
}

}  // namespace
}  // namespace mixlo
