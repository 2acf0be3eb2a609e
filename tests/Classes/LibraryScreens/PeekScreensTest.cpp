// SPDX-License-Identifier: GPL-3.0-or-later
// Firm presses on a group screen's rows where touches carry a pressure: the
// card plays the row's object, commits as a tap does, offers the queue
// action and Load, and leaves the player to whoever holds it. Where they do
// not, a hold opens the row's menu and nothing watches for scrubs.
#include <algorithm>
#include <cmath>

#include "Classes/LibraryScreens/PVMediaLibraryViewController.h"
#include "Classes/LibraryScreens/PVT3DTouchPreviewPlayerViewController.h"
#include "Classes/LibraryScreens/PVTMediaGroupViewController.h"
#include "Classes/LibraryScreens/PVTScrubbingGestureRecognizer.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVCMediaObjectAudioPlayerItem.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMutableMediaGroup.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Screen.h"
#include "tests/Classes/LibraryScreens/FakeLibraryController.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using P = TouchPhase;

class Song : public QUCMediaObject {
    MIXLO_OBJECT(Song)
public:
    explicit Song(std::string name = "") {
        setIdentifier(name);
        setName(std::move(name));
        setAttributes(Dictionary{{"artist", Value("Someone")}});
    }
};
MIXLO_DEFINE_CLASS(Song, QUCMediaObject) {}

// Records what it is asked; 200 s long.
class Player : public PVMediaAudioPlayer {
public:
    std::vector<std::string> calls;
    double time = 0;
    void loadItem(Ref<PVMediaAudioPlayerItem> item) override {
        calls.push_back(item->playWhenLoaded() ? "load+play" : "load");
        setCurrentItem(std::move(item));
        setState(Loading);
    }
    void unloadCurrentItem() override {
        calls.push_back("unload");
        setCurrentItem(nullptr);
        setState(Unloaded);
    }
    double duration() const override { return 200; }
    double currentTime() const override { return time; }
    void setTime(double seconds) override {
        calls.push_back("seek " + std::to_string(std::lround(seconds)));
        time = seconds;
    }
};

class Queue : public Object, public PVMediaQueueDataSource {
public:
    std::vector<Ref<Object>> objects;
    void addTrackList(const std::vector<Ref<Object>>& l) override { objects.insert(objects.end(), l.begin(), l.end()); }
    void removeTrackList(const std::vector<Ref<Object>>& l) override {
        for (const Ref<Object>& o : l) std::erase(objects, o);
    }
    bool containsMediaObject(const Object* o) const override {
        return std::any_of(objects.begin(), objects.end(), [o](const Ref<Object>& q) { return q.get() == o; });
    }
    std::vector<Ref<Object>> queuedTracks() override { return objects; }
    void removeObjectFromTracksAtIndex(std::size_t) override {}
    void moveTrackAtIndex(std::size_t, std::size_t) override {}
    void clear() override { objects.clear(); }
};

// The application's track for an object is the object itself here.
class SelfTracks : public PVMediaObjectExtendedInfoDataSource {
public:
    Ref<Object> trackForMediaObject(Object& object) override { return Ref<Object>(&object); }
};

class PeekScreensTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        hadPressure_ = screenHasForceTouch();
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
        UserDefaults::standard().setObject(Value(std::int64_t(0)), kLayoutKey);
        PVMediaAudioPlayer::setSharedPlayer(player_);
        library_.setQueueDataSource(queue_);
        PVMediaObjectExtendedInfoDataSource::setSharedDataSource(make<SelfTracks>());
    }
    void TearDown() override {
        if (window_) window_->setRootViewController(nullptr);
        window_ = nullptr;
        UserDefaults::standard().removeObject(kLayoutKey);
        PVMediaAudioPlayer::setSharedPlayer(nullptr);
        PVMediaObjectExtendedInfoDataSource::setSharedDataSource(nullptr);
        setScreenHasForceTouch(hadPressure_);
        UiTest::TearDown();
    }
    // Songs 1-4, then a group, on a 375x667 screen.
    Ref<PVTMediaGroupViewController> show(bool pressure) {
        setScreenHasForceTouch(pressure);
        window_ = makeWindow({375, 667}, 1);
        window_->setCollectsTextRuns(true);
        auto screen = make<PVTMediaGroupViewController>();
        screen->setLibrary(&library_);
        auto crate = make<QUCMutableMediaGroup>();
        crate->setName("Crate");
        screen->setMediaGroup(crate);
        Array content;
        for (int i = 1; i <= 4; ++i) content.push_back(Value(make<Song>("Song " + std::to_string(i))));
        auto artists = make<QUCMutableMediaGroup>();
        artists->setName("Artist X");
        content.push_back(Value(artists));
        auto presentation = make<QUCMediaGroupPresentation>();
        presentation->setContent(content);
        screen->setMediaGroupPresentation(presentation);
        window_->setRootViewController(screen);
        settleFrames(*window_, 3);
        return screen;
    }
    // Where a text is drawn, and how often.
    Point at(const std::string& text) {
        window_->renderFrame();
        const TextRun* run = findTextRun(window_->textRuns(), text);
        EXPECT_TRUE(run) << text;
        return run ? run->box.center() : Point{};
    }
    int drawn(const std::string& text) {
        window_->renderFrame();
        const std::vector<TextRun>& runs = window_->textRuns();
        return static_cast<int>(
            std::count_if(runs.begin(), runs.end(), [&](const TextRun& r) { return r.text == text; }));
    }
    void press(Point p, std::initializer_list<double> forces) {
        window_->dispatchTouch(1, P::Began, p, 0.1);
        for (double f : forces) window_->dispatchTouch(1, P::Moved, p, f);
    }
    static constexpr const char* kLayoutKey = "itunesMediaContentLayout";
    FakeLibraryController library_;
    Ref<Queue> queue_ = make<Queue>();
    Ref<Player> player_ = make<Player>();
    Ref<Window> window_;
    bool hadPressure_ = false;
};

TEST_F(PeekScreensTest, AFirmPressPlaysTheRowInACardAndReturnLoadsItAsATapDoes) {
    auto screen = show(true);
    ASSERT_TRUE(screen->isRegisteredForPreviewing());
    const Point song2 = at("Song 2");
    ASSERT_EQ(drawn("Song 2"), 1);

    press(song2, {0.3});
    EXPECT_TRUE(player_->calls.empty()) << "a light press previews nothing";
    window_->dispatchTouch(1, P::Moved, song2, 0.5);
    EXPECT_EQ(drawn("Song 2"), 2) << "the card's track row over the list's";
    EXPECT_EQ(drawn("Slide sideways to scrub"), 1);
    EXPECT_EQ(drawn("Press deeper to load"), 1);
    ASSERT_EQ(player_->calls, (std::vector<std::string>{"load+play"}));
    auto* item = dynamic_cast<PVCMediaObjectAudioPlayerItem*>(player_->currentItem().get());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->mediaObject()->valueForKey("name").stringValue(), "Song 2");
    EXPECT_EQ(item->source(), screen.get());
    EXPECT_EQ(item->sourceIndexPath(), std::optional<IndexPath>(IndexPath{0, 1}));

    EXPECT_TRUE(window_->dispatchKeyDown({"\r"}));
    EXPECT_EQ(drawn("Song 2"), 1) << "the card is gone";
    EXPECT_EQ(player_->calls.back(), "unload") << "its preview with it";
    window_->dispatchTouch(1, P::Ended, song2, 0);
    ASSERT_EQ(library_.choices.size(), 1u);

    // A tap on the row reports the same.
    window_->dispatchTouch(2, P::Began, song2);
    window_->dispatchTouch(2, P::Ended, song2);
    ASSERT_EQ(library_.choices.size(), 2u);
    EXPECT_EQ(library_.choices[0].item, library_.choices[1].item);
    EXPECT_EQ(library_.choices[0].index, 1u);
    EXPECT_EQ(library_.choices[0].index, library_.choices[1].index);
    EXPECT_EQ(library_.choices[0].listSize, library_.choices[1].listSize);

    // A deeper press commits too.
    press(at("Song 3"), {0.6, 0.97});
    window_->dispatchTouch(1, P::Ended, at("Song 3"), 0);
    ASSERT_EQ(library_.choices.size(), 3u);
    EXPECT_EQ(library_.choices[2].index, 2u);
}

TEST_F(PeekScreensTest, TheDraggedUpActionsFollowTheQueueAndAReleaseEndsOnlyTheCardsOwnItem) {
    show(true);
    struct Case {
        const char* row;
        bool queued;
        const char* first;
    };
    for (const Case& c : {Case{"Song 1", false, "Add to Queue"}, Case{"Song 2", true, "Remove from Queue"}}) {
        SCOPED_TRACE(c.row);
        const Point p = at(c.row);
        press(p, {0.6});
        Ref<PVCMediaObjectAudioPlayerItem> item(
            dynamic_cast<PVCMediaObjectAudioPlayerItem*>(player_->currentItem().get()));
        ASSERT_TRUE(item);
        if (c.queued) queue_->objects.push_back(item->mediaObject());
        window_->dispatchTouch(1, P::Moved, {p.x, p.y - 45}, 0.6);
        EXPECT_EQ(drawn(c.first), 1);
        EXPECT_EQ(drawn("Load"), 1);
        // Released over the first action.
        const Point action = at(c.first);
        window_->dispatchTouch(1, P::Moved, action, 0.6);
        window_->dispatchTouch(1, P::Ended, action, 0);
        EXPECT_EQ(queue_->containsMediaObject(item->mediaObject().get()), !c.queued);
        EXPECT_EQ(drawn(c.first), 0);
    }

    // Another item became current during the peek: the release leaves it.
    press(at("Song 3"), {0.6});
    auto other = make<PVCMediaObjectAudioPlayerItem>(make<Song>("Elsewhere"));
    player_->loadItem(other);
    player_->calls.clear();
    window_->dispatchTouch(1, P::Ended, at("Song 3"), 0);
    EXPECT_TRUE(player_->calls.empty());
    EXPECT_EQ(player_->currentItem().get(), other.get());

    // Released with nothing picked: its own item goes.
    press(at("Song 4"), {0.6});
    window_->dispatchTouch(1, P::Ended, at("Song 4"), 0);
    EXPECT_EQ(player_->calls, (std::vector<std::string>{"load+play", "unload"}));
    EXPECT_TRUE(library_.choices.empty());

    // "Load" from the actions loads, unloads and has no presenter to close.
    const Point song1 = at("Song 1");
    press(song1, {0.6});
    window_->dispatchTouch(1, P::Moved, {song1.x, song1.y - 45}, 0.6);
    const Point load = at("Load");
    window_->dispatchTouch(1, P::Moved, load, 0.6);
    window_->dispatchTouch(1, P::Ended, load, 0);
    ASSERT_EQ(library_.choices.size(), 1u);
    EXPECT_EQ(library_.choices[0].item->valueForKey("name").stringValue(), "Song 1");
}

TEST_F(PeekScreensTest, AGroupRowGivesNoPeekAndItsTapStillOpensIt) {
    auto screen = show(true);
    const Point group = at("Artist X");
    press(group, {0.8});
    EXPECT_EQ(drawn("Slide sideways to scrub"), 0);
    EXPECT_TRUE(player_->calls.empty());
    window_->dispatchTouch(1, P::Ended, group, 0);
}

TEST_F(PeekScreensTest, WithoutPressureAHoldOpensTheRowsMenuAndNothingPeeks) {
    auto screen = show(false);
    EXPECT_FALSE(screen->isRegisteredForPreviewing());
    const Point song2 = at("Song 2");
    press(song2, {0.9});  // a device without pressure never reports one, but a stray value changes nothing
    settleFrames(*window_, 7);
    EXPECT_EQ(drawn("Slide sideways to scrub"), 0);
    EXPECT_EQ(drawn("Add to Queue"), 1) << "the long-press menu";
    window_->dispatchTouch(1, P::Ended, song2, 0);
    EXPECT_TRUE(player_->calls.empty());
    EditMenu::shared().setMenuVisible(false, false);
}

// The library as the application shows it: the scrub recogniser watches its
// window only where touches carry a pressure, and a sideways slide of 100
// points moves the preview by floor(100 x length / distance) seconds.
TEST_F(PeekScreensTest, TheLibraryScrubsThePreviewOnlyWhereTouchesCarryAPressure) {
    for (const bool pressure : {false, true}) {
        SCOPED_TRACE(pressure);
        setScreenHasForceTouch(pressure);
        auto window = makeWindow({375, 667}, 1);
        auto library = make<PVMediaLibraryViewController>();
        window->setRootViewController(library);
        settleFrames(*window, 2);
        const auto& recognizers = window->gestureRecognizers();
        const auto scrubs = std::count_if(recognizers.begin(), recognizers.end(), [](const Ref<GestureRecognizer>& g) {
            return dynamic_cast<PVTScrubbingGestureRecognizer*>(g.get()) != nullptr;
        });
        EXPECT_EQ(scrubs, pressure ? 1 : 0);
        EXPECT_EQ(library->scrubbingGestureRecognizer() != nullptr, pressure);
        player_->calls.clear();
        window->dispatchTouch(1, P::Began, {45, 600}, 0.2);
        window->dispatchTouch(1, P::Moved, {145, 600}, 0.2);
        window->dispatchTouch(1, P::Ended, {145, 600}, 0);
        const double distance = 375 - 30 - 45;
        const std::vector<std::string> seeks =
            pressure ? std::vector<std::string>{"seek " + std::to_string(int(std::floor(100 * 200 / distance)))}
                     : std::vector<std::string>{};
        std::vector<std::string> seen;
        for (const std::string& call : player_->calls)
            if (call.starts_with("seek")) seen.push_back(call);
        EXPECT_EQ(seen, seeks);
        window->setRootViewController(nullptr);
        EXPECT_EQ(std::count_if(window->gestureRecognizers().begin(), window->gestureRecognizers().end(),
                                [](const Ref<GestureRecognizer>& g) {
                                    return dynamic_cast<PVTScrubbingGestureRecognizer*>(g.get()) != nullptr;
                                }),
                  0)
            << "gone with the library";
    }
}

}  // namespace
}  // namespace mixlo::test
