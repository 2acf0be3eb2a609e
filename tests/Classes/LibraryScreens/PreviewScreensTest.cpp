// SPDX-License-Identifier: GPL-3.0-or-later
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "Classes/LibraryScreens/PVCTrackAudioPlayerItem.h"
#include "Classes/LibraryScreens/PVMediaAudioPlayerTimeView.h"
#include "Classes/LibraryScreens/PVMediaItemTableViewCell.h"
#include "Classes/LibraryScreens/PVMediaQueueViewController.h"
#include "Classes/LibraryScreens/PVMediaSongsViewController.h"
#include "Classes/LibraryScreens/PVTHistorySessionViewController.h"
#include "Classes/LibraryScreens/PVTMediaItemCollectionViewCell.h"
#include "Classes/LibraryScreens/PVTPreviewPlayerViewController.h"
#include "Classes/Model/TrackAttributes.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaPlayerTimeTexts.h"
#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVCMediaObjectAudioPlayerItem.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaItemAudioPlayerItem.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Screen.h"
#include "tests/External/MediaLibrary/MediaLibrary/Browsing/BrowsingFixtures.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

// A preview player whose state, time and length the test sets, recording what it is told.
class ScriptedPlayer : public PVMediaAudioPlayer {
public:
    std::vector<std::string> calls;
    double time = 0, length = 0;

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
    void stop() override {
        calls.push_back("stop");
        setState(Stopped);
    }
    bool resume() override {
        calls.push_back("resume");
        setState(Playing);
        return true;
    }
    double duration() const override { return length; }
    double currentTime() const override { return time; }
    void setTime(double seconds) override {
        calls.push_back("seek " + std::to_string(std::lround(seconds * 10)));
        time = seconds;
    }
};

// The queue as a set of objects, posting the queue's notices.
class ScriptedQueue : public Object, public PVMediaQueueDataSource {
public:
    std::vector<Ref<Object>> objects;
    void addTrackList(const std::vector<Ref<Object>>&) override {}
    void removeTrackList(const std::vector<Ref<Object>>&) override {}
    bool containsMediaObject(const Object* o) const override {
        for (const Ref<Object>& q : objects)
            if (q.get() == o) return true;
        return false;
    }
    std::vector<Ref<Object>> queuedTracks() override { return objects; }
    std::vector<std::size_t> removed;
    void removeObjectFromTracksAtIndex(std::size_t index) override { removed.push_back(index); }
    void moveTrackAtIndex(std::size_t, std::size_t) override {}
    void clear() override {}
};

struct Library : PVMediaLibraryController, PVMediaLibraryViewControllerDelegate {
    std::vector<std::string>* log = nullptr;
    Ref<ScriptedQueue> queue = make<ScriptedQueue>();
    std::vector<std::pair<Ref<Object>, std::uint64_t>> loads;
    bool fromPreview = true;  // a preview's load names no list; a row's names its own
    Library() {
        setDelegate(this);
        setQueueDataSource(queue);
    }
    void libraryDidChangedDisplayMode(PVMediaLibraryController&) override {}
    void libraryDidClose(PVMediaLibraryController&) override {}
    void libraryViewController(PVMediaLibraryController&, const Ref<Object>& item, std::uint64_t index,
                               const std::vector<Ref<Object>>& list, const Ref<Object>& collection,
                               std::int32_t grouping) override {
        if (fromPreview) {
            EXPECT_TRUE(list.empty());
            EXPECT_FALSE(collection);
            EXPECT_EQ(grouping, -1);
        }
        if (log) log->push_back("delegate");
        loads.push_back({item, index});
    }
    void libraryViewControllerShouldAnalyseMediaObjects(PVMediaLibraryController&,
                                                        const std::vector<Ref<Object>>&) override {}
    std::optional<std::string> remainingTimeToDisplay(PVMediaLibraryController&) override { return std::nullopt; }
    std::vector<std::int64_t> activeSources() const override { return {1}; }
    std::int64_t currentSource() const override { return 1; }
    void setCurrentSource(std::int64_t, bool, bool) override {}
    std::int64_t themeStyle() const override { return 0; }
    void setThemeStyle(std::int64_t) override {}
    std::int32_t displayMode() const override { return 0; }
    void toggleDisplayMode() override {}
    void initiateRestoreState() override {}
    void cancel() override {}
    void externalControlUp() override {}
    void externalControlDown() override {}
    void externalControlBack() override {}
    void externalControlSelect() override {}
};

// An application track: its library object, URL and stored length.
class AppTrack : public Object, public TrackAttributes {
    MIXLO_OBJECT(AppTrack)
public:
    Ref<Object> object;
    Url url;
    double length = 0;

    static Ref<AppTrack> with(Ref<Object> object, std::string url = {}, double length = 0) {
        auto track = make<AppTrack>();
        track->object = std::move(object);
        track->url = Url{std::move(url)};
        track->length = length;
        return track;
    }
    Value objectForKey(std::string_view key) override {
        if (key == "mediaObject") return Value(object);
        if (key == "Duration") return Value(length);
        return Value();
    }
    void setObject(const Value&, std::string_view) override {}
    Url URL() const override { return url; }
    Url videoURL() const override { return {}; }
    std::string persistentID() const override { return {}; }
    std::string name() const override { return "Track"; }
    bool isSpotifyTrack() const override { return false; }
};
MIXLO_DEFINE_CLASS(AppTrack, Object) {
    builder.property("mediaObject", [](AppTrack& t) { return Value(t.object); });
}

// A played set holding application tracks.
class TrackSet : public Object, public PVMediaHistorySession {
    MIXLO_OBJECT(TrackSet)
public:
    std::vector<Ref<Object>> tracks;
    std::string name() const override { return "Set"; }
    void setName(const std::string&) override {}
    bool validateName(const std::string&) const override { return true; }
    std::string fileName() const override { return "Set"; }
    std::vector<Ref<Object>> historySessionTracks() override { return tracks; }
};
MIXLO_DEFINE_CLASS(TrackSet, Object) {}

class PreviewScreensTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
        PVMediaAudioPlayer::setSharedPlayer(player_);
    }
    void TearDown() override {
        if (popover_) popover_->dismissPopoverAnimated(false);
        if (window_) window_->setRootViewController(nullptr);
        PVMediaAudioPlayer::setSharedPlayer(nullptr);
        UserDefaults::standard().removeObject(kPVMediaPreviewModeEnabled);
        UserDefaults::standard().removeObject(kPVMediaPreCueingEnabled);
        UiTest::TearDown();
    }
    // The panel for a song, shown in a popover over a plain screen, the song loading.
    PVTPreviewPlayerViewController& show(double length = 200) {
        window_ = makeWindow({1024, 768}, 1);
        window_->setRootViewController(make<ViewController>());
        song_ = makeSong({"Tone", "Band", length}, 7);
        auto item = make<PVMediaItemAudioPlayerItem>(song_);
        player_->loadItem(item);
        panel_ = make<PVTPreviewPlayerViewController>(item);
        panel_->setLibraryViewController(&library_);
        popover_ = make<PopoverController>(panel_);
        panel_->setPopover(popover_.get());
        popover_->presentFromRect({500, 10, 20, 20}, window_->rootViewController()->view(), PopoverArrowUp, false);
        settleFrames(*window_, 3);
        return *panel_;
    }
    void setPlayer(std::int32_t state, double time, double length) {
        player_->time = time;
        player_->length = length;
        player_->setState(state);
    }
    void tapView(View& v) { tapAt(*window_, v, {v.bounds().midX(), v.bounds().midY()}); }

    Ref<ScriptedPlayer> player_ = make<ScriptedPlayer>();
    Library library_;
    Ref<Window> window_;
    Ref<MusicItem> song_;
    Ref<PVTPreviewPlayerViewController> panel_;
    Ref<PopoverController> popover_;
};

TEST_F(PreviewScreensTest, TheControlsFollowThePlayersStateTimeAndLength) {
    PVTPreviewPlayerViewController& panel = show();
    EXPECT_EQ(panel.view()->bounds().size, (Size{400, 60}));
    EXPECT_FALSE(panel.transportButton().isEnabled()) << "loading";
    EXPECT_FALSE(panel.scrubbingSlider().isEnabled());
    EXPECT_EQ(panel.currentTimeLabel().text(), "00:00");

    struct Case {
        std::int32_t state;
        double time, length;
        bool transportEnabled, sliderEnabled;
        const char *elapsed, *total;
        double max, value;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {1, 0, 215, true, true, "00:00", "03:35", 215, 0},
        {2, 75.2, 3725, true, true, "01:15", "01:02:05", 3725, 75.2},
        {5, 0, 59.9, true, true, "00:00", "00:59", 59.9, 0},     // finished: play again, still enabled
        {3, nan, nan, true, true, "00:00", "00:00", 1, 0},       // not-a-number times
        {0, 10, 20, false, false, "00:00", "00:00", 1, 0},       // loading again: the labels keep their text
        {3, -5, HUGE_VAL, false, true, "00:00", "00:00", 1, 0},  // an endless length has no place on the slider
        {3, 30, 1e300, false, true, "00:30", "99999:59:59", 1e300, 30},
    };
    for (const Case& c : cases) {
        setPlayer(c.state, c.time, c.length);
        SCOPED_TRACE(c.state);
        EXPECT_EQ(panel.transportButton().isEnabled(), c.transportEnabled);
        EXPECT_EQ(panel.scrubbingSlider().isEnabled(), c.sliderEnabled);
        EXPECT_EQ(panel.currentTimeLabel().text(), c.elapsed);
        EXPECT_EQ(panel.durationLabel().text(), c.total);
        EXPECT_NEAR(panel.scrubbingSlider().maximumValue(), c.max, 1e-3 * c.max);
        EXPECT_NEAR(panel.scrubbingSlider().value(), std::max(0.0, c.value), 1e-3);
    }
    // Playing shows the pause image; anything else the play image.
    setPlayer(2, 1, 20);
    const Ref<Image> pause = panel.transportButton().currentImage();
    setPlayer(3, 1, 20);
    EXPECT_NE(panel.transportButton().currentImage(), pause);

    // The transport stops a playing preview and resumes any other.
    player_->calls.clear();
    tapView(panel.transportButton());
    setPlayer(2, 1, 20);
    tapView(panel.transportButton());
    EXPECT_EQ(player_->calls, (std::vector<std::string>{"resume", "stop"}));
}

TEST_F(PreviewScreensTest, TheSliderSeeksOnlyWhenTheFingerLifts) {
    PVTPreviewPlayerViewController& panel = show();
    setPlayer(2, 10, 200);
    player_->calls.clear();
    Slider& slider = panel.scrubbingSlider();
    const Rect track = slider.convertRect(slider.bounds(), nullptr);
    const Point thumb = {track.minX() + track.size.width * 10 / 200, track.midY()};
    window_->dispatchTouch(1, TouchPhase::Began, thumb);
    window_->dispatchTouch(1, TouchPhase::Moved, {track.midX(), track.midY()});
    // The refresh runs with the thumb held: it stays under the finger and nothing seeks.
    player_->time = 12;
    advance(1.0);
    EXPECT_TRUE(player_->calls.empty());
    EXPECT_EQ(panel.currentTimeLabel().text(), "00:12") << "the labels follow the player";
    const double held = slider.value();
    EXPECT_GT(held, 80.0);
    // Lifted outside the slider, it still seeks, to where the thumb was let go.
    window_->dispatchTouch(1, TouchPhase::Moved, {track.midX(), track.midY() + 100});
    window_->dispatchTouch(1, TouchPhase::Ended, {track.midX(), track.midY() + 100});
    ASSERT_EQ(player_->calls.size(), 1u);
    EXPECT_EQ(player_->calls[0], "seek " + std::to_string(std::lround(slider.value() * 10)));
    EXPECT_GT(player_->time, 80.0);
}

TEST_F(PreviewScreensTest, ASongsRowOrTileOpensThePreviewWhichEndsWithTheScreen) {
    TempFolder folder;
    Ref<MusicLibrary> music = libraryWithSongs(folder.path(), {{"Amber", "A", 30}, {"Blue Note", "B", 40}});
    ASSERT_TRUE(music);
    UserDefaults::standard().setObject(Value(std::int64_t(0)), kPVMediaSongsContentLayoutKey);  // the list first
    window_ = makeWindow({1024, 768}, 1);
    auto songs = make<PVMediaSongsViewController>(music);
    songs->setLibrary(&library_);
    window_->setRootViewController(songs);
    for (int i = 0; i < 2000 && (i < 10 || songs->dataSource().state() != PVMediaDataSource::StateLoaded); ++i) {
        advance(0.05);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    auto runs = [&] {
        window_->setCollectsTextRuns(true);
        window_->renderFrame();
        return window_->textRuns();
    };
    auto tapText = [&](std::string_view text) {
        const auto all = runs();
        const TextRun* run = findTextRun(all, text);
        ASSERT_TRUE(run) << text;
        window_->dispatchTouch(1, TouchPhase::Began, {run->box.midX(), run->box.midY()});
        window_->dispatchTouch(1, TouchPhase::Ended, {run->box.midX(), run->box.midY()});
        advance(0.5);
    };
    auto holdRow = [&](std::string_view title) {
        const auto all = runs();
        const TextRun* row = findTextRun(all, title);
        ASSERT_TRUE(row) << title;
        window_->dispatchTouch(1, TouchPhase::Began, {200, row->box.midY()});
        advance(0.8);
        window_->dispatchTouch(1, TouchPhase::Ended, {200, row->box.midY()});
        advance(0.5);
    };

    // The row's menu starts with Preview, which plays at once whatever the defaults say.
    holdRow("Amber");
    ASSERT_TRUE(EditMenu::shared().isMenuVisible());
    const auto menu = runs();
    const TextRun *preview = findTextRun(menu, "Preview"), *add = findTextRun(menu, "Add to Queue");
    ASSERT_TRUE(preview && add);
    EXPECT_LT(preview->box.minX(), add->box.minX()) << "first";
    tapText("Preview");
    settleFrames(*window_, 5);
    EXPECT_EQ(player_->calls, (std::vector<std::string>{"load+play"}));
    ASSERT_TRUE(songs->previews().isShowing());
    auto* item = dynamic_cast<PVMediaItemAudioPlayerItem*>(player_->currentItem().get());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->mediaItem()->title(), "Amber");
    EXPECT_EQ(item->source(), songs.get());
    EXPECT_TRUE(findTextRun(runs(), "00:00")) << "the panel is drawn";

    // A second Preview of the same song (the row's action: the panel covers the
    // list from touches) closes the panel; the panel's leaving unloads it.
    auto* row = dynamic_cast<PVMediaItemTableViewCell*>(songs->tableView()->cellForRow({0, 0}));
    ASSERT_TRUE(row);
    row->preview();
    settleFrames(*window_, 5);
    EXPECT_FALSE(songs->previews().isShowing());
    EXPECT_EQ(player_->calls, (std::vector<std::string>{"load+play", "unload"}));

    // A tile's preview button plays once loaded only in preview mode with pre-cueing.
    UserDefaults::standard().setObject(Value(std::int64_t(1)), kPVMediaSongsContentLayoutKey);
    settleFrames(*window_, 3);
    const std::size_t plainBar = songs->navigationItem().rightItemViews().size();
    auto* tile = dynamic_cast<PVTMediaItemCollectionViewCell*>(songs->collectionView()->cellForItem({0, 0}));
    ASSERT_TRUE(tile);
    ASSERT_FALSE(tile->contextMenuButton().isHidden());
    player_->calls.clear();
    tapView(tile->contextMenuButton());
    settleFrames(*window_, 5);
    EXPECT_TRUE(songs->previews().isShowing());
    tapView(tile->contextMenuButton());  // outside the panel: it closes
    settleFrames(*window_, 5);
    UserDefaults::standard().setObject(Value(true), kPVMediaPreviewModeEnabled);
    UserDefaults::standard().setObject(Value(true), kPVMediaPreCueingEnabled);
    EXPECT_EQ(songs->navigationItem().rightItemViews().size(), plainBar + 1) << "the preview-mode button";
    tapView(tile->contextMenuButton());
    settleFrames(*window_, 5);
    EXPECT_EQ(player_->calls, (std::vector<std::string>{"load", "unload", "load+play"}));
    EXPECT_TRUE(songs->previews().isShowing());

    // Moving the list ends this screen's preview unless it plays; another screen's stays.
    player_->setState(PVMediaAudioPlayer::Playing);
    player_->calls.clear();
    songs->collectionView()->setContentOffset({0, 10});
    EXPECT_TRUE(player_->calls.empty()) << "a playing preview survives";
    player_->setState(PVMediaAudioPlayer::Loaded);
    songs->collectionView()->setContentOffset({0, 0});
    EXPECT_EQ(player_->calls, (std::vector<std::string>{"unload"}));
    auto elsewhere = make<PVMediaItemAudioPlayerItem>(makeSong({"Elsewhere"}, 9));
    elsewhere->setSource(library_.queue.get());
    player_->loadItem(elsewhere);
    songs->collectionView()->setContentOffset({0, 10});
    EXPECT_EQ(player_->currentItem(), Ref<PVMediaAudioPlayerItem>(elsewhere));

    // Leaving the screen ends any preview.
    player_->calls.clear();
    UserDefaults::standard().removeObject(kPVMediaSongsContentLayoutKey);
    window_->setRootViewController(nullptr);
    EXPECT_FALSE(player_->calls.empty());
    EXPECT_EQ(player_->calls.back(), "unload");
    EXPECT_EQ(player_->currentItem(), nullptr);
}

TEST_F(PreviewScreensTest, QueueAndLoadGoThroughTheLibraryAndClosingEndsOnlyItsOwnItem) {
    std::vector<std::string> order;
    library_.log = &order;
    PVTPreviewPlayerViewController& panel = show();
    setPlayer(2, 10, 200);
    EXPECT_FALSE(panel.mediaObjectInQueue());
    const Ref<Image> idle = panel.queueButton().currentImage();

    // The queue turns the image only once it says it changed.
    library_.queue->objects.push_back(song_);
    EXPECT_EQ(panel.queueButton().currentImage(), idle);
    NotificationCenter::defaultCenter().post(kPVMediaDidAddTrackToQueueNotification, nullptr);
    EXPECT_NE(panel.queueButton().currentImage(), idle);
    EXPECT_TRUE(panel.mediaObjectInQueue());

    // Load: the delegate first, then the player unloads, then the panel closes.
    player_->calls.clear();
    auto recordUnload = player_->observe("state", ObservingNew, [&](const Change& c) {
        if (c.newValue.intValue() == PVMediaAudioPlayer::Unloaded) order.push_back("unload");
    });
    tapView(panel.loadButton());
    settleFrames(*window_, 5);
    order.push_back(popover_->isPopoverVisible() ? "open" : "closed");
    EXPECT_EQ(order, (std::vector<std::string>{"delegate", "unload", "closed"}));
    ASSERT_EQ(library_.loads.size(), 1u);
    EXPECT_EQ(library_.loads[0].first, Ref<Object>(song_));
    EXPECT_EQ(library_.loads[0].second, UINT64_MAX);

    // Closing while another item is current leaves that item loaded.
    PVTPreviewPlayerViewController& second = show();
    auto other = make<PVMediaItemAudioPlayerItem>(makeSong({"Other"}, 8));
    player_->loadItem(other);
    player_->calls.clear();
    popover_->dismissPopoverAnimated(false);
    settleFrames(*window_, 3);
    EXPECT_TRUE(player_->calls.empty());
    EXPECT_EQ(player_->currentItem(), Ref<PVMediaAudioPlayerItem>(other));
    // Its own item it unloads.
    show();
    player_->calls.clear();
    popover_->dismissPopoverAnimated(false);
    settleFrames(*window_, 3);
    EXPECT_EQ(player_->calls, (std::vector<std::string>{"unload"}));
    (void)second;
}

// The time view shows what the player says, follows a held thumb and seeks only on the lift.
TEST_F(PreviewScreensTest, TheTimeViewFollowsThePlayerAndSeeksWhenTheFingerLifts) {
    window_ = makeWindow({400, 100}, 1);
    window_->setRootViewController(make<ViewController>());
    auto timeView = make<PVMediaAudioPlayerTimeView>(Rect{20, 30, 360, 30});
    window_->rootViewController()->view()->addSubview(timeView);
    window_->setCollectsTextRuns(true);
    auto drawn = [&] {
        window_->renderFrame();
        std::vector<std::string> texts;
        for (const TextRun& run : window_->textRuns()) texts.push_back(run.text);
        return texts;
    };
    using Texts = std::vector<std::string>;

    setPlayer(PVMediaAudioPlayer::Loading, 12, 200);
    timeView->update();
    EXPECT_EQ(drawn(), (Texts{"0:00", "-0:00"}));
    EXPECT_FALSE(timeView->scrubberSlider().isEnabled());

    setPlayer(PVMediaAudioPlayer::Playing, 0, 59.5);
    timeView->update();
    EXPECT_EQ(drawn(), (Texts{"0:00", "-0:59"}));
    setPlayer(PVMediaAudioPlayer::Playing, 59.2, 59.5);
    timeView->update();
    EXPECT_EQ(drawn(), (Texts{"1:00", "-0:00"}));
    EXPECT_TRUE(timeView->scrubberSlider().isEnabled());
    EXPECT_DOUBLE_EQ(timeView->scrubberSlider().maximumValue(), 59.5);
    setPlayer(PVMediaAudioPlayer::Playing, std::nan(""), std::nan(""));
    timeView->update();
    EXPECT_EQ(drawn(), (Texts{"0:00", "-0:00"}));
    EXPECT_EQ(timeView->scrubberSlider().maximumValue(), 1.0);

    // A finger drags the thumb: the labels follow it, the player hears nothing
    // until the lift, and the player's own refresh leaves the thumb alone.
    setPlayer(PVMediaAudioPlayer::Playing, 0, 200);
    timeView->update();
    window_->layoutIfNeeded();
    Slider& slider = timeView->scrubberSlider();
    const Point thumb = slider.convertPoint({Slider::kThumbSize / 2, slider.bounds().midY()}, window_.get());
    player_->calls.clear();
    window_->dispatchTouch(1, TouchPhase::Began, thumb);
    window_->dispatchTouch(1, TouchPhase::Moved, {thumb.x + 50, thumb.y});
    const double held = slider.value();
    ASSERT_GT(held, 1.0);
    EXPECT_EQ(drawn(), (Texts{playerElapsedTimeText(held), playerRemainingTimeText(200, held)}));
    player_->time = 5;
    timeView->update();
    EXPECT_EQ(slider.value(), held);
    EXPECT_TRUE(player_->calls.empty());
    window_->dispatchTouch(1, TouchPhase::Ended, {thumb.x + 50, thumb.y + 200});  // lifted outside
    EXPECT_EQ(player_->calls, (std::vector<std::string>{"seek " + std::to_string(std::lround(held * 10))}));
}

// The queue and a played set preview their tracks from a row's menu or
// button and from external control; the preview ends with the screen.
TEST_F(PreviewScreensTest, QueuedAndPlayedTracksPreviewFromTheirRowsAndExternalControl) {
    window_ = makeWindow({1024, 768}, 1);
    window_->setCollectsTextRuns(true);
    auto runs = [&] {
        window_->renderFrame();
        return window_->textRuns();
    };
    const Ref<AppTrack> first = AppTrack::with(makeSong({"Amber", "A", 30}, 1), "file:///music/amber.wav", 30);
    const Ref<AppTrack> second = AppTrack::with(makeSong({"Blue Note", "B", 40}, 2), "file:///music/blue.wav", 40);

    struct Screen {
        std::string name;
        bool queued;  // its rows are the queue's entries
        std::function<Ref<ViewController>()> make;
        std::function<const PVMediaPreviewPresenter&()> previews;
    };
    Ref<PVMediaQueueViewController> queue;
    Ref<PVTHistorySessionViewController> session;
    const std::vector<Screen> screens{
        {"queue", true,
         [&] {
             library_.queue->objects = {first, second};
             queue = make<PVMediaQueueViewController>();
             queue->setLibrary(&library_);
             return Ref<ViewController>(queue);
         },
         [&]() -> const PVMediaPreviewPresenter& { return queue->previews(); }},
        {"played set", false,
         [&] {
             UserDefaults::standard().setObject(Value(std::int64_t(0)), kPVHistoryContentLayoutKey);  // the list
             auto set = make<TrackSet>();
             set->tracks = {first, second};
             session = make<PVTHistorySessionViewController>();
             session->setLibrary(&library_);
             session->setSession(set);
             return Ref<ViewController>(session);
         },
         [&]() -> const PVMediaPreviewPresenter& { return session->previews(); }},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        Ref<ViewController> controller = screen.make();
        window_->setRootViewController(controller);
        settleFrames(*window_, 5);
        auto* control = dynamic_cast<PVMediaLibraryExternalControl*>(controller.get());
        ASSERT_TRUE(control);
        player_->calls.clear();

        // Holding a row offers Preview; it plays the row's track at once.
        // The queue's rows keep this menu although their queue swipes are off.
        auto holdRowAndPick = [&](const std::string& title, const std::string& entry) {
            const auto before = runs();
            const TextRun* row = findTextRun(before, title);
            ASSERT_TRUE(row);
            window_->dispatchTouch(1, TouchPhase::Began, {200, row->box.midY()});
            advance(0.8);
            window_->dispatchTouch(1, TouchPhase::Ended, {200, row->box.midY()});
            advance(0.5);
            ASSERT_TRUE(EditMenu::shared().isMenuVisible());
            const auto menu = runs();
            if (screen.queued) {
                EXPECT_TRUE(findTextRun(menu, "Remove from Queue"));
                EXPECT_FALSE(findTextRun(menu, "Add to Queue"));
            }
            const TextRun* pick = findTextRun(menu, entry);
            ASSERT_TRUE(pick);
            window_->dispatchTouch(1, TouchPhase::Began, {pick->box.midX(), pick->box.midY()});
            window_->dispatchTouch(1, TouchPhase::Ended, {pick->box.midX(), pick->box.midY()});
            settleFrames(*window_, 5);
        };
        {
            holdRowAndPick("Blue Note", "Preview");
            EXPECT_EQ(player_->calls, (std::vector<std::string>{"load+play"}));
            auto* item = dynamic_cast<PVCTrackAudioPlayerItem*>(player_->currentItem().get());
            ASSERT_TRUE(item);
            EXPECT_EQ(item->track(), Ref<Object>(second));
            EXPECT_EQ(item->source(), controller.get());
            EXPECT_EQ(item->audioFileURL(), std::optional<Url>(Url{"file:///music/blue.wav"}));
            EXPECT_TRUE(screen.previews().isShowing());
            EXPECT_TRUE(findTextRun(runs(), "00:00")) << "the panel is drawn";
            screen.previews().previewPlayerViewController()->popover()->dismissPopoverAnimated(false);
            settleFrames(*window_, 3);
        }
        if (screen.queued) {
            // The menu's removal takes out the held entry, and Load reports it as a tap would.
            holdRowAndPick("Blue Note", "Remove from Queue");
            EXPECT_EQ(library_.queue->removed, (std::vector<std::size_t>{1}));
            library_.loads.clear();
            library_.fromPreview = false;
            holdRowAndPick("Amber", "Load");
            library_.fromPreview = true;
            EXPECT_EQ(library_.loads, (std::vector<std::pair<Ref<Object>, std::uint64_t>>{{first, 0}}));
        }

        // External control: the highlighted row's preview opens, and a second toggle closes it.
        player_->calls.clear();
        control->externalControlDown();
        ASSERT_TRUE(sendExternalControl(*control, PVMediaExternalControlCommand::TogglePreview));
        settleFrames(*window_, 5);
        auto* item = dynamic_cast<PVCTrackAudioPlayerItem*>(player_->currentItem().get());
        ASSERT_TRUE(item);
        EXPECT_EQ(item->track(), Ref<Object>(first));
        EXPECT_TRUE(screen.previews().isShowing());
        sendExternalControl(*control, PVMediaExternalControlCommand::TogglePreview);
        settleFrames(*window_, 5);
        EXPECT_FALSE(screen.previews().isShowing());
        EXPECT_EQ(player_->calls, (std::vector<std::string>{"load+play", "unload"}));

        // Leaving the screen ends a preview it leaves behind.
        sendExternalControl(*control, PVMediaExternalControlCommand::TogglePreview);
        settleFrames(*window_, 5);
        player_->setState(PVMediaAudioPlayer::Playing);
        window_->setRootViewController(nullptr);
        EXPECT_EQ(player_->calls.back(), "unload");
        EXPECT_EQ(player_->currentItem(), nullptr);
        if (screen.previews().isShowing())
            screen.previews().previewPlayerViewController()->popover()->dismissPopoverAnimated(false);
    }
    UserDefaults::standard().removeObject(kPVHistoryContentLayoutKey);
}

// A library object whose attributes the test sets.
struct Clip : QUCMediaObject {
    using QUCMediaObject::setAttributes;
    using QUCMediaObject::setIdentifier;
};

TEST(PreviewItems, DurationsAndSameObjects) {
    // A library object's length is cut to whole seconds; a song's is kept.
    auto object = make<Clip>();
    object->setAttributes(Dictionary{{"duration", Value(215.7)}});
    EXPECT_EQ(make<PVCMediaObjectAudioPlayerItem>(object)->duration(), 215.0);
    for (double odd : {-5.0, std::nan(""), HUGE_VAL}) {
        object->setAttributes(Dictionary{{"duration", Value(odd)}});
        EXPECT_EQ(make<PVCMediaObjectAudioPlayerItem>(object)->duration(), 0.0) << odd;
    }
    Ref<MusicItem> song = makeSong({"A", "", 215.7}, 3);
    auto songItem = make<PVMediaItemAudioPlayerItem>(song);
    EXPECT_DOUBLE_EQ(songItem->duration(), 215.7);

    // A song is the same when its persistent identifier is; nothing else is.
    EXPECT_TRUE(songItem->isMediaObjectEqualTo(makeSong({"A copy"}, 3).get()));
    EXPECT_FALSE(songItem->isMediaObjectEqualTo(makeSong({"A"}, 4).get()));
    EXPECT_FALSE(songItem->isMediaObjectEqualTo(object.get()));
    EXPECT_FALSE(songItem->isMediaObjectEqualTo(nullptr));
}

TEST(PreviewItems, ATrackKeepsItsLengthAndIsTheSameAsItsObjectOrItsTrack) {
    const Ref<AppTrack> track = AppTrack::with(makeSong({"A"}, 3), "file:///a.wav", 215.7);
    auto item = make<PVCTrackAudioPlayerItem>(track);
    EXPECT_NEAR(item->duration(), 215.7, 1e-4) << "a track's length is kept";
    EXPECT_EQ(item->audioFileURL(), std::optional<Url>(Url{"file:///a.wav"}));
    EXPECT_EQ(item->mediaObject(), track->object);
    for (double odd : {-5.0, std::nan(""), HUGE_VAL})
        EXPECT_EQ(make<PVCTrackAudioPlayerItem>(AppTrack::with(nullptr, "", odd))->duration(), 0.0) << odd;
    EXPECT_EQ(make<PVCTrackAudioPlayerItem>(AppTrack::with(nullptr))->audioFileURL(), std::nullopt);
    EXPECT_EQ(make<PVCTrackAudioPlayerItem>(make<Clip>())->audioFileURL(), std::nullopt) << "not a track";

    auto clip = [](const std::string& identifier) {
        auto object = make<Clip>();
        object->setIdentifier(identifier);
        return object;
    };
    const Ref<Object> clipA = clip("a");
    auto clipItem = make<PVCTrackAudioPlayerItem>(AppTrack::with(clipA, "file:///clip-a.mp4"));
    auto bare = make<PVCTrackAudioPlayerItem>(AppTrack::with(nullptr, "file:///b.wav"));
    struct Case {
        const char* what;
        const PVCTrackAudioPlayerItem& item;
        Ref<Object> other;
        bool same;
    };
    const std::vector<Case> cases{
        {"its own track", *item, track, true},
        {"its song", *item, track->object, true},
        {"another copy of its song", *item, makeSong({"A copy"}, 3), true},
        {"another track of its song", *item, AppTrack::with(makeSong({"A copy"}, 3), "file:///elsewhere.wav"), true},
        {"another song", *item, makeSong({"A"}, 4), false},
        {"a track of another song", *item, AppTrack::with(makeSong({"A"}, 4), "file:///a.wav"), false},
        {"a library object", *item, clipA, false},
        {"nothing", *item, nullptr, false},
        {"an object of the same URI", *clipItem, clip("a"), true},
        {"an object of another URI", *clipItem, clip("b"), false},
        {"a track of an object of the same URI", *clipItem, AppTrack::with(clip("a")), true},
        {"a track without object, same URL", *bare, AppTrack::with(nullptr, "file:///b.wav"), true},
        {"a track without object, other URL", *bare, AppTrack::with(nullptr, "file:///c.wav"), false},
        {"a track with an object, same URL", *bare, AppTrack::with(clipA, "file:///b.wav"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.item.isMediaObjectEqualTo(c.other.get()), c.same) << c.what;
}

// Where touches carry a pressure the queue's rows peek at their tracks:
// queued, the card's first action takes the entry out; Return reports the
// entry as a tap does, and a release leaves no preview behind.
// Counts the library objects of its tracks as queued, as the application's queue does.
class MediaObjectQueue : public ScriptedQueue {
public:
    bool containsMediaObject(const Object* o) const override {
        for (const Ref<Object>& track : objects)
            if (make<PVCTrackAudioPlayerItem>(track)->mediaObject().get() == o) return true;
        return false;
    }
};

TEST_F(PreviewScreensTest, WithPressureAQueuedRowPeeksAndReturnLoadsItAsATap) {
    const bool hadPressure = screenHasForceTouch();
    auto queued = make<MediaObjectQueue>();
    library_.setQueueDataSource(queued);
    library_.queue = queued;
    setScreenHasForceTouch(true);
    window_ = makeWindow({1024, 768}, 1);
    window_->setCollectsTextRuns(true);
    auto drawn = [&](const std::string& text) {
        window_->renderFrame();
        int n = 0;
        for (const TextRun& run : window_->textRuns()) n += run.text == text;
        return n;
    };
    const Ref<AppTrack> first = AppTrack::with(makeSong({"Amber", "A", 30}, 1), "file:///music/amber.wav", 30);
    const Ref<AppTrack> second = AppTrack::with(makeSong({"Blue Note", "B", 40}, 2), "file:///music/blue.wav", 40);
    library_.queue->objects = {first, second};
    auto queue = make<PVMediaQueueViewController>();
    queue->setLibrary(&library_);
    window_->setRootViewController(queue);
    settleFrames(*window_, 5);
    window_->renderFrame();
    const TextRun* row = findTextRun(window_->textRuns(), "Blue Note");
    ASSERT_TRUE(row);
    const Point at{200, row->box.midY()};

    window_->dispatchTouch(1, TouchPhase::Began, at, 0.2);
    window_->dispatchTouch(1, TouchPhase::Moved, at, 0.5);
    // The card's narrower row shortens the title; its length shows beside the queue's.
    EXPECT_EQ(drawn("00:40"), 2) << "the card's row over the queue's";
    EXPECT_EQ(drawn("Slide sideways to scrub"), 1);
    EXPECT_EQ(player_->calls, (std::vector<std::string>{"load+play"}));
    window_->dispatchTouch(1, TouchPhase::Moved, {at.x, at.y - 45}, 0.5);
    EXPECT_EQ(drawn("Remove from Queue"), 1);
    EXPECT_EQ(drawn("Add to Queue"), 0);
    EXPECT_EQ(drawn("Load"), 1);
    window_->dispatchTouch(1, TouchPhase::Ended, {10, 10}, 0);
    EXPECT_EQ(player_->calls, (std::vector<std::string>{"load+play", "unload"}));

    library_.fromPreview = false;
    window_->dispatchTouch(1, TouchPhase::Began, at, 0.2);
    window_->dispatchTouch(1, TouchPhase::Moved, at, 0.6);
    EXPECT_TRUE(window_->dispatchKeyDown({"\r"}));
    window_->dispatchTouch(1, TouchPhase::Ended, at, 0);
    window_->dispatchTouch(2, TouchPhase::Began, at);
    window_->dispatchTouch(2, TouchPhase::Ended, at);
    EXPECT_EQ(library_.loads, (std::vector<std::pair<Ref<Object>, std::uint64_t>>{{second, 1}, {second, 1}}))
        << "the peek's load, then a tap's";
    library_.fromPreview = true;
    window_->setRootViewController(nullptr);
    setScreenHasForceTouch(hadPressure);
}

}  // namespace
}  // namespace mixlo::test
