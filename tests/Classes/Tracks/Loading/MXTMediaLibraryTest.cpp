// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/LibraryScreens/LibraryScreenClasses.h"
#include "Classes/LibraryScreens/PVMediaItemTableViewCell.h"
#include "Classes/LibraryScreens/PVMediaLibraryViewController.h"
#include "Classes/LibraryScreens/PVMediaNavigationTitleView.h"
#include "Classes/LibraryScreens/PVMediaSourceViewController.h"
#include "Classes/Midi/ActionModel/MidiLibraryPresenter.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/Keyboard/QOTKeyBindingsController.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "Classes/Themes/PVTTheme.h"
#include "Classes/Tracks/History/QOHistoryController.h"
#include "Classes/Tracks/History/QOQueueController.h"
#include "Classes/Tracks/Loading/MXTMediaLibrary.h"
#include "Classes/Tracks/Loading/MXTSongLoader.h"
#include "Classes/Tracks/QOTrack.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSourceRules.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "platform/media/MusicItem.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewControllerTransitioning.h"
#include "tests/External/MediaLibrary/MediaLibrary/Browsing/BrowsingFixtures.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/Processes.h"
#include "tests/support/TestHome.h"

namespace mixlo {

// Stand-ins for the automix controller and the queue: their properties by key.
class FakeListController : public Object {
    MIXLO_OBJECT(FakeListController)
public:
    Dictionary values;
};

MIXLO_DEFINE_CLASS(FakeListController, Object) {
    for (const char* key : {"automix", "tracks", "nextTrackIndex", "loadingSource", "playlistName", "playlistID",
                            "playlistGroupingType", "currentTrack"}) {
        const std::string name = key;
        builder.property(
            name, [name](FakeListController& c) { return c.values.get(name); },
            [name](FakeListController& c, const Value& v) { c.values.set(name, v); });
    }
}

namespace {

Ref<MusicItem> item(std::uint64_t id, const std::string& title) {
    MediaItemRecord record;
    record.persistentID = id;
    record.path = "/music/" + title + ".mp3";
    record.info.title = title;
    record.info.duration = 100;
    return make<MusicItem>(record);
}

class MediaLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        UserDefaults::standard().setObject(Value(false), "MXLockActiveTable");
        for (int i = 0; i < 5; ++i)
            playlist.emplace_back(item(static_cast<std::uint64_t>(i + 1), "Song " + std::to_string(i)));
        collection = make<MusicCollection>(0xABCDu, "Warm Up", std::vector<Ref<MusicItem>>{});
        QOSingletonController::shared().registerSharedInstance(automix, "QOAutomixController");
        QOSingletonController::shared().registerSharedInstance(queue, "QOQueueController");
        presenter->setCurrentTurntableToLoad(MXModel::sharedMXModel().turntableNumber(1));
    }
    void TearDown() override {
        MXTSongLoader::sharedInstance().dismissCurrentAlertAnimated(false);
        AlertPresenter::shared().removeAll();
        for (const Value& v : MXModel::sharedMXModel().turntables()) {
            auto deck = v.objectAs<Turntable>();
            deck->setIsPlaying(false);
            deck->setLoading(false);
            deck->setSongTrack(Value());
        }
    }
    void select(std::uint64_t index, const Array& list, std::int64_t grouping = 4) {
        MXModel::sharedMXModel().turntableNumber(1)->setLoading(false);
        presenter->didSelectMediaObject(list[index], index, list, Value(collection), grouping);
    }
    test::TestHome home;
    Ref<MXTMediaLibrary> presenter = make<MXTMediaLibrary>();
    Ref<FakeListController> automix = make<FakeListController>();
    Ref<FakeListController> queue = make<FakeListController>();
    Array playlist;
    Ref<MusicCollection> collection;
};

TEST_F(MediaLibraryTest, StartUpInstallsWhatTheLibraryAsksFor) {
    Ref<PVMediaObjectExtendedInfoDataSource> provider = PVMediaObjectExtendedInfoDataSource::sharedDataSource();
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->className(), "QOMediaItemExtendedInfoDataSource");
    EXPECT_EQ(PVMediaAudioPlayer::sharedPlayer()->className(), "QOMediaPreviewPlayer");
    // A second presenter keeps the installed ones; both hand out the one recent-documents list.
    auto second = make<MXTMediaLibrary>();
    EXPECT_EQ(PVMediaObjectExtendedInfoDataSource::sharedDataSource(), provider);
    ASSERT_TRUE(presenter->documentsDataSource());
    EXPECT_EQ(second->documentsDataSource(), presenter->documentsDataSource());
    EXPECT_EQ(presenter->documentsDataSource(), QOMediaDocumentsMostRecentDataSource::sharedDataSource());
}

TEST_F(MediaLibraryTest, ASelectionLoadsAndSetsUpAutomix) {
    Ref<Turntable> deck1 = MXModel::sharedMXModel().turntableNumber(1);
    select(3, playlist);
    EXPECT_EQ(deck1->songTrack().objectAs<QOTrack>()->name(), "Song 3");
    EXPECT_EQ(automix->values.get("tracks"), Value(playlist));
    EXPECT_EQ(automix->values.get("nextTrackIndex").int64Value(), 4);
    EXPECT_EQ(automix->values.get("playlistName").stringValue(), "Warm Up");
    EXPECT_EQ(automix->values.get("playlistID").int64Value(), 0xABCD);
    EXPECT_EQ(automix->values.get("playlistGroupingType").int64Value(), 0);
    EXPECT_EQ(automix->values.get("loadingSource").intValue(), 0);

    // Songs: the default list's description.
    select(1, playlist, 0);
    EXPECT_EQ(automix->values.get("playlistName").stringValue(), localizedString("Music"));
    EXPECT_EQ(automix->values.get("playlistID").int64Value(), 1111);

    // The queue's own entries: only the queue's index moves.
    Array queued{playlist[0], playlist[1], playlist[2]};
    queue->values.set("tracks", Value(queued));
    select(1, queued, 7);
    EXPECT_EQ(queue->values.get("nextTrackIndex").int64Value(), 2);
    EXPECT_EQ(automix->values.get("loadingSource").intValue(), 1);
    EXPECT_EQ(automix->values.get("nextTrackIndex").int64Value(), 2);  // from the songs selection before

    // Automix running on another list of another length: the track loads, automix stays.
    automix->values.set("automix", Value(true));
    automix->values.set("tracks", Value(Array{playlist[0], playlist[1]}));
    automix->values.set("nextTrackIndex", Value(std::int64_t(1)));
    select(4, playlist);
    EXPECT_EQ(deck1->songTrack().objectAs<QOTrack>()->name(), "Song 4");
    EXPECT_EQ(automix->values.get("nextTrackIndex").int64Value(), 1);
    EXPECT_EQ(automix->values.get("tracks").arrayValue().size(), 2u);

    // Lists that cannot be set up are logged; the load has happened.
    automix->values.set("automix", Value(false));
    presenter->didSelectMediaObject(playlist[0], 9, playlist, Value(collection), 4);
    presenter->didSelectMediaObject(Value(Url::fileURL("/music/x.wav")), 0, Array{Value("text")}, Value(), 4);
    EXPECT_EQ(automix->values.get("nextTrackIndex").int64Value(), 1);
}

TEST_F(MediaLibraryTest, HeaderTextAndMatchTrack) {
    MXModel& model = MXModel::sharedMXModel();
    select(0, playlist);
    Ref<Turntable> active = model.activeTurntable();
    presenter->setCurrentTurntableToLoad(active);
    active->setIsPlaying(false);
    EXPECT_EQ(presenter->topTitleString(), "");
    EXPECT_EQ(presenter->currentMatchTrack().get(), model.turntableNumber(1)->songTrack().object());

    Ref<Turntable> other = model.otherTurntableTo(active.get());
    presenter->setCurrentTurntableToLoad(other);
    EXPECT_EQ(presenter->topTitleString(), "");  // the other deck is silent
    active->song()->setDuration(100.0f);
    active->song()->setCurrentTime(25.0f);
    active->setIsPlaying(true);
    ASSERT_EQ(model.activeTurntable(), active);
    EXPECT_EQ(presenter->topTitleString(), format(localizedString("Remaining: %@"), "-01:15"));
    presenter->setCurrentTurntableToLoad(active);
    EXPECT_EQ(presenter->topTitleString(), localizedString("Active Deck"));
}

// The library shown from a deck: the music folder's songs in the
// application's popover (full screen on a phone); a tapped song loads on
// that deck and closes the library.
class LibraryScreenTest : public MediaLibraryTest {
protected:
    void SetUp() override {
        MediaLibraryTest::SetUp();
        registerLibraryScreenClasses();
        RunLoop::main().setClock(clock_);
        library_ = test::libraryWithSongs(home.dir().string(),
                                          {{"Copper Sky"}, {"apple"}, {"Harbour Lights"}, {"Midnight Ferry"}});
        ASSERT_TRUE(library_);
        MusicLibrary::setDefaultLibrary(library_);
        // One source, whatever an earlier test of this program registered
        // as the application's defaults (which offer the source switcher).
        UserDefaults::standard().setObject(Value(false), kPVMediaLibraryMultipleSourcesEnabled);
    }
    void TearDown() override {
        presenter->dismissLibrary();
        AppPopoverPresenter::setCurrent(nullptr);
        if (window_) window_->setRootViewController(nullptr);
        MusicLibrary::setDefaultLibrary(nullptr);
        UserDefaults::standard().removeObject(kPVMediaLibraryMultipleSourcesEnabled);
        DeviceProfile::setCurrent(DeviceProfile::tablet());
        setScreenIsPhone(false);
        MediaLibraryTest::TearDown();
    }
    void openWindow(bool phone) {
        DeviceProfile::setCurrent(phone ? DeviceProfile::phone() : DeviceProfile::tablet());
        setScreenIsPhone(phone);
        window_ = test::makeWindow(phone ? Size{667, 375} : Size{1024, 768}, 1);
        root_ = make<ViewController>();
        window_->setRootViewController(root_);
        popovers_->setRootViewController(root_.get());
        AppPopoverPresenter::setCurrent(popovers_.get());
    }
    // Steps the clock and draws until the songs have loaded and shown.
    std::vector<TextRun> settle() {
        for (int i = 0; i < 400; ++i) {
            RunLoop::main().advance(0.05);
            auto* library = dynamic_cast<PVMediaLibraryViewController*>(presenter->libraryController().get());
            if (!library || library->songsViewController().dataSource().state() == PVMediaDataSource::StateLoaded)
                if (i > 20) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        window_->setCollectsTextRuns(true);
        window_->renderFrame();
        return window_->textRuns();
    }
    void tap(const TextRun& run) {
        const Point p{run.box.midX(), run.box.midY()};
        window_->dispatchTouch(1, TouchPhase::Began, p);
        window_->dispatchTouch(1, TouchPhase::Ended, p);
    }

    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>(100.0);
    Ref<MusicLibrary> library_;
    Ref<Window> window_;
    Ref<ViewController> root_;
    Ref<AppPopoverPresenter> popovers_ = make<AppPopoverPresenter>();
};

TEST_F(LibraryScreenTest, ADeckOpensTheSongsInAPopoverAndATappedSongLoadsOnIt) {
    openWindow(false);
    Ref<Turntable> deck2 = MXModel::sharedMXModel().turntableNumber(2);
    deck2->setLoading(false);
    presenter->chooseTrack(deck2, 2);
    EXPECT_TRUE(presenter->isShowingLibrary());
    ASSERT_TRUE(popovers_->currentPopoverController());
    EXPECT_EQ(popovers_->currentPopoverController()->contentViewController(),
              dynamic_cast<ViewController*>(presenter->libraryController().get()));
    auto runs = settle();
    const TextRun* count = findTextRun(runs, "4 Songs");
    ASSERT_TRUE(count) << "the bar over the list, in the frame";
    EXPECT_FALSE(findTextRun(runs, "Cancel")) << "a popover needs no Cancel";
    auto* library = dynamic_cast<PVMediaLibraryViewController*>(presenter->libraryController().get());
    ASSERT_TRUE(library);
    EXPECT_EQ(library->songsViewController().traitCollection().horizontalSizeClass, UserInterfaceSizeClass::Compact)
        << "a panel on a tablet lays out for a compact width";
    EXPECT_EQ(library->songsViewController().contentLayout(), 0) << "so it lists the songs, grid stored or not";
    const TextRun* ferry = findTextRun(runs, "Midnight Ferry");
    ASSERT_TRUE(ferry);
    tap(*ferry);
    ASSERT_TRUE(deck2->songTrack().objectAs<QOTrack>());
    EXPECT_EQ(deck2->songTrack().objectAs<QOTrack>()->name(), "Midnight Ferry");
    EXPECT_EQ(automix->values.get("nextTrackIndex").int64Value(), 4) << "after its place in the list";
    EXPECT_EQ(automix->values.get("tracks").arrayValue().size(), 4u);
    runs = settle();
    EXPECT_FALSE(presenter->isShowingLibrary());
    EXPECT_FALSE(findTextRun(runs, "4 Songs")) << "the popover is gone from the frame";
}

TEST_F(LibraryScreenTest, ThePopoverPointsAtTheLibraryButtonAndShowingIsAnnounced) {
    auto history = make<FakeListController>();
    QOSingletonController::shared().registerSharedInstance(history, "QOHistoryController");
    openWindow(false);
    select(0, playlist);
    Ref<Object> deck1Track = MXModel::sharedMXModel().turntableNumber(1)->songTrack().objectAs<Object>();
    ASSERT_TRUE(deck1Track);
    std::vector<bool> announced;
    auto watch = presenter->observe("isShowingLibrary", ObservingNew,
                                    [&](const Change& change) { announced.push_back(change.newValue.boolValue()); });
    auto button = make<View>(Rect{900, 650, 44, 44});
    root_->view()->addSubview(button);
    std::vector<std::pair<std::int32_t, Dictionary>> events;
    QOTAnalyticsController::setUp();
    QOTAnalyticsController::setListener(
        [&](std::int32_t event, const Dictionary& parameters) { events.emplace_back(event, parameters); });
    MXTApplicationStateController::applicationUserInfo()->setObject(Value(false), kMXTMediaLibraryDidShow);
    presenter->chooseTrack(MXModel::sharedMXModel().turntableNumber(2), 2, button->bounds(), button.get());
    QOTAnalyticsController::setListener({});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, 0);
    for (const auto& [name, value] : std::vector<std::pair<const char*, Value>>{
             {"Library Display Mode", Value("Normal")},
             {"Library Theme", Value("Light")},
             {"Library Source", Value("iTunes")},
             {"Library Section", Value("Songs")},
             {"Pre-cueing possible", Value(MXModel::sharedMXModel().mixer()->preCueingPossible())}})
        EXPECT_EQ(events[0].second.get(name), value) << name;
    EXPECT_TRUE(
        MXTApplicationStateController::applicationUserInfo()->objectForKey(kMXTMediaLibraryDidShow).boolValue());
    ASSERT_TRUE(popovers_->currentPopoverController());
    EXPECT_EQ(popovers_->currentPopoverController()->anchorRect(), (Rect{900, 650, 44, 44}));
    EXPECT_EQ(announced, std::vector<bool>{true});
    {
        // Above the button, 320x568, an arrow between them whose tip is on the
        // button's middle, in the theme's popover colour; the theme button's
        // dark theme takes the popover with it.
        root_->view()->setBackgroundColor(Color::rgba(0, 0, 1));
        settle();
        EXPECT_EQ(popovers_->currentPopoverController()->panel()->frame(), (Rect{704, 69, 320, 568}));
        TempFolder folder;
        auto frame = test::renderPng(*window_, folder);
        EXPECT_THAT(frame->rgb(922, 640), test::ColorNear(std::array<int, 3>{255, 255, 255}, 4)) << "the arrow, light";
        EXPECT_THAT(frame->rgb(922, 648), test::ColorNear(std::array<int, 3>{255, 255, 255}, 40)) << "near its tip";
        EXPECT_THAT(frame->rgb(912, 648), test::ColorNear(std::array<int, 3>{0, 0, 255}, 4)) << "beside its tip";
        EXPECT_THAT(frame->rgb(922, 660), test::ColorNear(std::array<int, 3>{0, 0, 255}, 4)) << "the button's place";
        dynamic_cast<PVMediaLibraryController&>(*presenter->libraryController()).toggleTheme();
        frame = test::renderPng(*window_, folder);
        EXPECT_THAT(frame->rgb(922, 640), test::ColorNear(std::array<int, 3>{11, 12, 13}, 2)) << "the arrow, dark";
        dynamic_cast<PVMediaLibraryController&>(*presenter->libraryController()).toggleTheme();
    }
    EXPECT_EQ(history->values.get("currentTrack").object(), deck1Track.get())
        << "the rows match keys against the playing deck's track";
    settle();
    presenter->dismissLibrary();
    settle();
    EXPECT_EQ(announced, (std::vector<bool>{true, false})) << "the close is announced";

    // Without a button the popover points into the deck's half of the screen.
    presenter->chooseTrack(MXModel::sharedMXModel().turntableNumber(2), 2);
    ASSERT_TRUE(popovers_->currentPopoverController());
    EXPECT_GT(popovers_->currentPopoverController()->anchorRect().midX(), 512);
    settle();
    const Point outside{100, 100};
    window_->dispatchTouch(1, TouchPhase::Began, outside);
    window_->dispatchTouch(1, TouchPhase::Ended, outside);
    settle();
    EXPECT_FALSE(presenter->isShowingLibrary());
    EXPECT_EQ(announced, (std::vector<bool>{true, false, true, false})) << "an outside tap closes it too";
    QOSingletonController::shared().registerSharedInstance(nullptr, "QOHistoryController");
}

TEST_F(LibraryScreenTest, ExternalControlMovesAHighlightAndLoadsTheHighlightedSong) {
    openWindow(false);
    Ref<Turntable> deck1 = MXModel::sharedMXModel().turntableNumber(1),
                   deck2 = MXModel::sharedMXModel().turntableNumber(2);
    presenter->externalControlDown();  // nothing shows: nothing happens
    presenter->chooseTrack(deck2, 2);
    settle();
    auto* library = dynamic_cast<PVMediaLibraryViewController*>(presenter->libraryController().get());
    ASSERT_TRUE(library);
    for (int i = 0; i < 3; ++i) presenter->externalControlDown();
    TempFolder shots;
    auto runs = settle();
    const TextRun* harbour = findTextRun(runs, "Harbour Lights");
    const TextRun* copper = findTextRun(runs, "Copper Sky");
    ASSERT_TRUE(harbour && copper);
    EXPECT_EQ(harbour->color[0], 1.0) << "the third row (A-Z) drawn highlighted: its title in white";
    EXPECT_EQ(harbour->color[1], 1.0);
    EXPECT_LT(copper->color[0], 0.5) << "the others as they were";
    const Ref<Color> tint = PVTTheme::itunesTintColor();
    EXPECT_THAT(
        test::renderPng(*window_, shots)->rgb(int(harbour->box.maxX()) + 20, int(harbour->box.midY())),
        test::ColorNear((std::array<int, 3>{int(std::lround(tint->red() * 255)), int(std::lround(tint->green() * 255)),
                                            int(std::lround(tint->blue() * 255))}),
                        1))
        << "on the tint";

    for (int i = 0; i < 3; ++i) presenter->externalControlDown();
    EXPECT_EQ(library->songsViewController().highlightedIndexPath(), (IndexPath{3, 0})) << "the last row stays";
    presenter->externalControlUp();
    presenter->externalControlUp();
    // A refused load (the deck still loading) leaves the library open.
    deck1->setLoading(true);
    presenter->externalControlSelectWithTurntable(deck1);
    EXPECT_FALSE(deck1->songTrack().objectAs<QOTrack>());
    EXPECT_TRUE(presenter->isShowingLibrary());
    deck1->setLoading(false);
    // With the loader's alert up, select only takes it away.
    presenter->didSelectMediaObject(Value(Url::fileURL("/music/missing.wav")), MXTMediaLibrary::kNotFound, {}, Value(),
                                    0);
    ASSERT_TRUE(MXTSongLoader::sharedInstance().currentAlertView());
    presenter->externalControlSelectWithTurntable(deck1);
    EXPECT_FALSE(MXTSongLoader::sharedInstance().currentAlertView());
    EXPECT_FALSE(deck1->songTrack().objectAs<QOTrack>());
    presenter->externalControlSelectWithTurntable(deck1);
    ASSERT_TRUE(deck1->songTrack().objectAs<QOTrack>());
    EXPECT_EQ(deck1->songTrack().objectAs<QOTrack>()->name(), "Copper Sky") << "onto the deck given";
    EXPECT_EQ(automix->values.get("nextTrackIndex").int64Value(), 2) << "after its place in the list";
    settle();
    EXPECT_FALSE(presenter->isShowingLibrary());

    // With the loader's alert up, opening only takes the alert away.
    presenter->didSelectMediaObject(Value(Url::fileURL("/music/missing.wav")), MXTMediaLibrary::kNotFound, {}, Value(),
                                    0);
    ASSERT_TRUE(MXTSongLoader::sharedInstance().currentAlertView());
    presenter->chooseTrack(deck2, 2);
    EXPECT_FALSE(MXTSongLoader::sharedInstance().currentAlertView());
    EXPECT_FALSE(presenter->isShowingLibrary());
    // Back closes the library.
    presenter->chooseTrack(deck2, 2);
    settle();
    EXPECT_TRUE(presenter->isShowingLibrary());
    presenter->externalControlBack();
    settle();
    EXPECT_FALSE(presenter->isShowingLibrary());
}

TEST_F(LibraryScreenTest, SwipesPutASongIntoTheQueueFileAndTakeItOut) {
    auto realQueue = make<QOQueueController>();
    QOSingletonController::shared().registerSharedInstance(realQueue, "QOQueueController");
    openWindow(false);
    presenter->chooseTrack(MXModel::sharedMXModel().turntableNumber(2), 2);
    auto runs = settle();
    const TextRun* ferry = findTextRun(runs, "Midnight Ferry");
    ASSERT_TRUE(ferry);
    auto* library = dynamic_cast<PVMediaLibraryViewController*>(presenter->libraryController().get());
    ASSERT_TRUE(library);
    auto rowOf = [&](std::string_view title) -> PVMediaItemTableViewCell* {
        for (const IndexPath& path : library->songsViewController().tableView()->visibleIndexPaths())
            if (auto* cell = dynamic_cast<PVMediaItemTableViewCell*>(
                    library->songsViewController().tableView()->cellForRow(path));
                cell && cell->item() && cell->item()->title() == title)
                return cell;
        return nullptr;
    };
    auto swipe = [&](double dx) {
        const Point start{ferry->box.midX(), ferry->box.midY()};
        window_->dispatchTouch(1, TouchPhase::Began, start);
        for (int step = 1; step <= 3; ++step) {
            RunLoop::main().advance(0.05);
            window_->dispatchTouch(1, TouchPhase::Moved, {start.x + dx * step / 3, start.y});
        }
        window_->dispatchTouch(1, TouchPhase::Ended, {start.x + dx, start.y});
    };
    auto queuedTitles = [&] {
        std::vector<std::string> titles;
        for (const Ref<QOTrack>& track : realQueue->tracks()) titles.push_back(track->name());
        return titles;
    };
    swipe(80);
    EXPECT_EQ(queuedTitles(), std::vector<std::string>{"Midnight Ferry"});
    ASSERT_TRUE(rowOf("Midnight Ferry"));
    EXPECT_TRUE(rowOf("Midnight Ferry")->detailsView().isInQueue()) << "the mark at once";
    EXPECT_FALSE(rowOf("Copper Sky")->detailsView().isInQueue());
    realQueue->save();
    EXPECT_NE(
        test::commandOutput("plistutil -i '" + QOQueueController::queuePath() + "' -f xml").find("Midnight Ferry"),
        std::string::npos)
        << "the queue file holds it";
    swipe(-80);
    EXPECT_TRUE(queuedTitles().empty());
    EXPECT_FALSE(rowOf("Midnight Ferry")->detailsView().isInQueue());

    // Reopened, the row shows the queue as it stands; a disabled row does nothing.
    realQueue->addTrackList(
        std::vector<Ref<Object>>{QOTrackFactory::trackForMediaObject(Value(rowOf("apple")->item()))});
    presenter->dismissLibrary();
    settle();
    presenter->chooseTrack(MXModel::sharedMXModel().turntableNumber(2), 2);
    runs = settle();
    library = dynamic_cast<PVMediaLibraryViewController*>(presenter->libraryController().get());
    ASSERT_TRUE(library && rowOf("apple"));
    EXPECT_TRUE(rowOf("apple")->detailsView().isInQueue());
    ferry = findTextRun(runs, "Midnight Ferry");
    rowOf("Midnight Ferry")->detailsView().setEnabled(false);
    swipe(80);
    EXPECT_EQ(queuedTitles(), std::vector<std::string>{"apple"});
    QOSingletonController::shared().registerSharedInstance(queue, "QOQueueController");
}

TEST_F(LibraryScreenTest, ASongHeardInTheRunningSetShowsThePlayedMark) {
    auto history = make<QOHistoryController>();
    QOSingletonController::shared().registerSharedInstance(history, "QOHistoryController");
    Ref<MusicItem> harbour;
    for (const Ref<MusicItem>& item : library_->items())
        if (item->title() == "Harbour Lights") harbour = item;
    ASSERT_TRUE(harbour);
    history->addTrack(QOTrackFactory::trackForMediaObject(Value(harbour)));
    openWindow(false);
    presenter->chooseTrack(MXModel::sharedMXModel().turntableNumber(2), 2);
    settle();
    auto* library = dynamic_cast<PVMediaLibraryViewController*>(presenter->libraryController().get());
    ASSERT_TRUE(library);
    std::vector<std::string> played;
    TableView& table = *library->songsViewController().tableView();
    for (const IndexPath& path : table.visibleIndexPaths())
        if (auto* row = dynamic_cast<PVMediaItemTableViewCell*>(table.cellForRow(path));
            row && row->detailsView().isInHistory())
            played.push_back(row->item()->title());
    EXPECT_EQ(played, std::vector<std::string>{"Harbour Lights"});
    presenter->dismissLibrary();
    QOSingletonController::shared().registerSharedInstance(nullptr, "QOHistoryController");
}

TEST_F(LibraryScreenTest, OnAPhoneTheTitleShowsThePlayingDecksRemainingTime) {
    MXModel& model = MXModel::sharedMXModel();
    select(0, playlist);
    Ref<Turntable> active = model.activeTurntable();
    Ref<Turntable> other = model.otherTurntableTo(active.get());
    active->song()->setDuration(100.0f);
    active->song()->setCurrentTime(25.0f);
    for (const bool phone : {true, false}) {
        SCOPED_TRACE(phone ? "phone" : "tablet");
        active->setIsPlaying(true);
        openWindow(phone);
        presenter->chooseTrack(other, other->turntableNumber());
        auto runs = settle();
        const TextRun* title = findTextRun(runs, "Songs");
        ASSERT_TRUE(title);
        const double raised = title->box.midY();
        const TextRun* info = findTextRun(runs, "-01:15");
        if (!phone) {
            EXPECT_FALSE(info) << "not in the tablet's popover";
            presenter->dismissLibrary();
            settle();
            continue;
        }
        ASSERT_TRUE(info) << "the other deck's remaining time, bare on a phone";
        EXPECT_GT(info->box.minY(), title->box.maxY() - 1) << "under the title";
        active->setIsPlaying(false);
        RunLoop::main().advance(0.6);
        runs = settle();
        EXPECT_FALSE(findTextRun(runs, "-01:15")) << "refreshed twice a second";
        ASSERT_TRUE(findTextRun(runs, "Songs"));
        EXPECT_NEAR(findTextRun(runs, "Songs")->box.midY(), raised + PVMediaNavigationTitleView::kInfoRaise, 1)
            << "re-centred without a line under it";
        presenter->dismissLibrary();
        settle();
    }
}

// What the application installs for keys and controllers: the library actions reach this presenter.
struct ActionsToPresenter : MidiLibraryPresenter {
    explicit ActionsToPresenter(MXTMediaLibrary& library) : library(library) {}
    bool isShowingLibrary() override { return library.isShowingLibrary(); }
    void dismissLibrary() override { library.dismissLibrary(); }
    void externalControlUp() override { library.externalControlUp(); }
    void externalControlDown() override { library.externalControlDown(); }
    void externalControlPreviousSection() override { library.externalControlPreviousTab(); }
    void externalControlNextSection() override { library.externalControlNextTab(); }
    void externalControlPreviousSource() override { library.externalControlPreviousSource(); }
    void externalControlNextSource() override { library.externalControlNextSource(); }
    void externalControlBack() override { library.externalControlBack(); }
    void externalControlTogglePreview() override { library.externalControlTogglePreview(); }
    void externalControlSelectWithTurntable(Turntable* t) override {
        library.externalControlSelectWithTurntable(Ref<Turntable>(t));
    }
    void chooseTrack(Turntable* t, std::int32_t n) override { library.chooseTrack(Ref<Turntable>(t), n, {}, nullptr); }
    MXTMediaLibrary& library;
};

TEST_F(LibraryScreenTest, KeysAndControllerWrapThroughTheSourcesAndWalkTheTabsToMore) {
    openWindow(false);
    ActionsToPresenter actions(*presenter);
    MidiLibraryPresenter::setCurrent(&actions);
    auto bindings = make<QOTKeyBindingsController>();
    window_->setKeyCommandProvider(bindings.get());
    auto press = [&](const std::string& input, std::uint32_t flags) {
        static_cast<HeadlessBackend&>(window_->backend()).sendKeyDown({input, flags, false});
        settle();
    };
    // A controller's mapping writes its note's value to the action's key path.
    auto controller = [&](const char* keyPath) {
        QOMidiModel::applicationMidiModel().setValueForKeyPath(Value(127.0), keyPath);
        QOMidiModel::applicationMidiModel().setValueForKeyPath(Value(0.0), keyPath);
        settle();
    };
    presenter->chooseTrack(MXModel::sharedMXModel().turntableNumber(1), 1);
    settle();
    auto* library = dynamic_cast<PVMediaLibraryViewController*>(presenter->libraryController().get());
    ASSERT_TRUE(library);
    library->setActiveSources({1, 4});
    ASSERT_EQ(library->currentSource(), 1);

    press(KeyInput::rightArrow, KeyModifierAlternate);
    EXPECT_EQ(library->currentSource(), 4) << "alt-right";
    press(KeyInput::rightArrow, KeyModifierAlternate);
    EXPECT_EQ(library->currentSource(), 1) << "past the last source: the first";
    press(KeyInput::leftArrow, KeyModifierAlternate);
    EXPECT_EQ(library->currentSource(), 4) << "alt-left before the first: the last";
    controller("musicLibrary.nextSource");
    EXPECT_EQ(library->currentSource(), 1);
    controller("musicLibrary.nextSource");
    EXPECT_EQ(library->currentSource(), 4);
    controller("musicLibrary.previousSource");
    EXPECT_EQ(library->currentSource(), 1);
    auto runs = settle();
    EXPECT_TRUE(findTextRun(runs, "Playlists")) << "the music folder's tabs are drawn again";

    // The compact panel's tabs: Playlists, Songs, Artists, Queue, More; Songs is where it opens.
    PVMediaTabBarController& tabs = library->currentSourceViewController()->tabController();
    ASSERT_EQ(tabs.selectedIndex(), 1u);
    press(KeyInput::rightArrow, KeyModifierShift);
    EXPECT_EQ(tabs.selectedIndex(), 2u);
    controller("musicLibrary.nextSection");
    EXPECT_EQ(tabs.selectedIndex(), 3u);
    press(KeyInput::rightArrow, KeyModifierShift);
    EXPECT_EQ(tabs.selectedIndex(), 4u) << "More";
    press(KeyInput::rightArrow, KeyModifierShift);
    controller("musicLibrary.nextSection");
    EXPECT_EQ(tabs.selectedIndex(), 4u) << "no wrap past More";

    window_->setKeyCommandProvider(nullptr);
    MidiLibraryPresenter::setCurrent(nullptr);
    // Closing saves the chosen source and tabs: later tests start from the defaults.
    presenter->dismissLibrary();
    settle();
    for (const char* key :
         {kPVMediaLibraryCurrentSource, "PViTunesSourceViewController", "PVTHistorySourceViewController"})
        UserDefaults::standard().removeObject(key);
}

TEST_F(LibraryScreenTest, OnAPhoneTheLibraryFillsTheScreenAndCancelClosesIt) {
    openWindow(true);
    presenter->chooseTrack(MXModel::sharedMXModel().turntableNumber(1), 1);
    auto runs = settle();
    EXPECT_TRUE(presenter->isShowingLibrary());
    EXPECT_FALSE(popovers_->currentPopoverController()) << "presented full screen";
    const TextRun* cancel = findTextRun(runs, "Cancel");
    ASSERT_TRUE(cancel);
    ASSERT_TRUE(findTextRun(runs, "Harbour Lights"));
    EXPECT_NEAR(findTextRun(runs, "Sort")->box.maxX(), 667 - 45, 0.5) << "across the whole width";
    tap(*cancel);
    runs = settle();
    EXPECT_FALSE(presenter->isShowingLibrary());
    EXPECT_FALSE(findTextRun(runs, "Harbour Lights"));
}

TEST_F(LibraryScreenTest, TheDisplayModeButtonReopensTheLibraryFullScreenAndBackAndTheThemeButtonTurnsItDark) {
    UserDefaults::standard().setObject(Value(std::int64_t(0)), "PVMediaLibraryDisplayMode");
    UserDefaults::standard().setObject(Value(std::int64_t(0)), kPVMediaLibraryThemeStyle);
    UserDefaults::standard().setObject(Value(std::int64_t(1)), kPVMediaSongsContentLayoutKey);
    openWindow(false);
    presenter->chooseTrack(MXModel::sharedMXModel().turntableNumber(2), 2);
    settle();
    auto library = [&] { return dynamic_cast<PVMediaLibraryViewController*>(presenter->libraryController().get()); };
    ASSERT_TRUE(library() && popovers_->currentPopoverController());
    auto press = [&](View& button) {
        const Rect r = button.convertRect(button.bounds(), window_.get());
        window_->dispatchTouch(1, TouchPhase::Began, {r.midX(), r.midY()});
        window_->dispatchTouch(1, TouchPhase::Ended, {r.midX(), r.midY()});
        settle();
    };
    // In the panel: the display-mode button on the left, the search and theme buttons on the right (compact).
    auto* songs = &library()->songsViewController();
    ASSERT_EQ(songs->navigationItem().leftItemViews().size(), 1u);
    ASSERT_EQ(songs->navigationItem().rightItemViews().size(), 2u);
    press(*songs->navigationItem().leftItemViews()[0]);

    EXPECT_EQ(UserDefaults::standard().integerForKey("PVMediaLibraryDisplayMode"), 1);
    ASSERT_TRUE(library());
    EXPECT_EQ(library()->displayMode(), 1);
    EXPECT_TRUE(presenter->isShowingLibrary());
    EXPECT_FALSE(popovers_->currentPopoverController()) << "no longer the panel";
    EXPECT_EQ(root_->presentedViewController(), static_cast<ViewController*>(library()));
    EXPECT_EQ(library()->view()->frame(), window_->bounds()) << "full screen";
    ASSERT_TRUE(transitioningDelegate(*library()));
    EXPECT_EQ(transitioningDelegate(*library())->className(), "PVMediaLibraryZoomTransitioningDelegate")
        << "its dismissal leaves the snapshot at once";
    songs = &library()->songsViewController();
    EXPECT_EQ(songs->contentLayout(), 1) << "a full-screen tablet library shows the stored grid";
    auto runs = settle();
    EXPECT_TRUE(findTextRun(runs, "Cancel"));

    // Full screen the theme button sits on the left, after the display-mode button.
    ASSERT_EQ(songs->navigationItem().leftItemViews().size(), 2u);
    const Ref<PVTTheme> light = PVMediaLibraryThemeManager::sharedManager().theme();
    press(*songs->navigationItem().leftItemViews()[1]);
    EXPECT_EQ(UserDefaults::standard().integerForKey(kPVMediaLibraryThemeStyle), 1);
    ASSERT_TRUE(PVMediaLibraryThemeManager::sharedManager().theme());
    EXPECT_TRUE(
        PVMediaLibraryThemeManager::sharedManager().theme()->isKindOf(PVMediaLibraryIOS7DarkTheme::staticClassInfo()));

    press(*library()->songsViewController().navigationItem().leftItemViews()[0]);
    EXPECT_EQ(UserDefaults::standard().integerForKey("PVMediaLibraryDisplayMode"), 0);
    EXPECT_TRUE(popovers_->currentPopoverController()) << "the panel again";
    EXPECT_FALSE(root_->presentedViewController());
    EXPECT_TRUE(presenter->isShowingLibrary());
    UserDefaults::standard().setObject(Value(std::int64_t(0)), kPVMediaLibraryThemeStyle);
    PVMediaLibraryThemeManager::sharedManager().setTheme(light);
}

// The display-mode button morphs the panel into full screen and back: the
// drawn library grows (shrinks) through the frame animation behind its two
// pictures, and ends presented in the new form with its screens shown.
TEST_F(LibraryScreenTest, TheDisplayModeButtonMorphsThePanelIntoFullScreenAndBack) {
    UserDefaults::standard().setObject(Value(std::int64_t(0)), "PVMediaLibraryDisplayMode");
    UserDefaults::standard().setObject(Value(std::int64_t(0)), kPVMediaLibraryThemeStyle);
    openWindow(false);
    root_->view()->setBackgroundColor(Color::rgba(1, 0, 1));
    presenter->chooseTrack(MXModel::sharedMXModel().turntableNumber(2), 2);
    settle();
    auto* library = dynamic_cast<PVMediaLibraryViewController*>(presenter->libraryController().get());
    ASSERT_TRUE(library && popovers_->currentPopoverController());
    const Rect panel = library->view()->convertRect(library->view()->bounds(), window_.get());
    ASSERT_EQ(panel.size, (Size{320, 568}));
    TempFolder shots;
    // The drawn library's width along a row through the panel's middle:
    // everything that is not the decks' magenta.
    auto drawnWidth = [&](const std::string& name) {
        auto png = test::renderPng(*window_, shots, name);
        const int y = int(panel.midY());
        int first = -1, last = -1;
        for (int x = 0; x < png->width(); ++x) {
            auto p = png->rgb(x, y);
            if (p[0] > 200 && p[1] < 60 && p[2] > 200) continue;
            if (first < 0) first = x;
            last = x;
        }
        return first < 0 ? 0 : last - first + 1;
    };
    auto press = [&](View& button) {
        const Rect r = button.convertRect(button.bounds(), window_.get());
        window_->dispatchTouch(1, TouchPhase::Began, {r.midX(), r.midY()});
        window_->dispatchTouch(1, TouchPhase::Ended, {r.midX(), r.midY()});
    };
    auto step = [&](double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.05) {
            RunLoop::main().advance(0.05);
            window_->renderFrame();
        }
    };
    auto* songs = &library->songsViewController();
    ASSERT_FALSE(songs->navigationItem().leftItemViews().empty());
    press(*songs->navigationItem().leftItemViews()[0]);

    // The old form's picture covers the library, which now moves in a host above the decks.
    ASSERT_TRUE(library->animationView1() && library->animationView2());
    auto* before = dynamic_cast<ImageView*>(library->animationView1().get());
    ASSERT_TRUE(before && before->image());
    EXPECT_EQ(before->image()->pixelWidth(), 320) << "the view's size at the window's scale";
    EXPECT_EQ(before->image()->pixelHeight(), 568);
    EXPECT_FALSE(songs->view()->isHidden()) << "the screen left out of the picture shows again";
    EXPECT_FALSE(popovers_->currentPopoverController());
    EXPECT_EQ(window_->subviews().back().get(), library->view()->superview());
    EXPECT_TRUE(library->sourceViewController().tabController().view()->isHidden()) << "step two ran";

    step(0.2);
    const int halfway = drawnWidth("half.png");
    EXPECT_GT(halfway, 320 + 200) << "the frame is moving";
    EXPECT_LT(halfway, 1024 - 200) << "and has not arrived";
    EXPECT_FALSE(library->animationView1()) << "the old form's picture faded out in 0.1 s";

    step(0.25);
    EXPECT_EQ(root_->presentedViewController(), static_cast<ViewController*>(library)) << "presented full screen";
    EXPECT_EQ(library->view()->frame(), window_->bounds());
    EXPECT_FALSE(library->sourceViewController().tabController().view()->isHidden());
    Button* queueButton = library->sourceViewController().queueButton();
    ASSERT_TRUE(queueButton);
    EXPECT_LT(queueButton->layer().presentationState(clock_->now()).opacity, 0.5) << "the queue button waits";
    step(0.8);
    EXPECT_FALSE(library->animationView2()) << "the cover faded and was cleared";
    EXPECT_DOUBLE_EQ(queueButton->layer().presentationState(clock_->now()).opacity, 1.0);
    EXPECT_EQ(drawnWidth("full.png"), 1024);
    EXPECT_TRUE(findTextRun(settle(), "Cancel")) << "the full-screen screens are drawn";
    EXPECT_EQ(UserDefaults::standard().integerForKey("PVMediaLibraryDisplayMode"), 1);

    // Back into the panel, where the deck's half of the screen had it.
    songs = &library->songsViewController();
    press(*songs->navigationItem().leftItemViews()[0]);
    EXPECT_FALSE(root_->presentedViewController());
    step(0.2);
    const int shrinking = drawnWidth("back.png");
    EXPECT_GT(shrinking, 320 + 200);
    EXPECT_LT(shrinking, 1024 - 200);
    step(1.2);
    ASSERT_TRUE(popovers_->currentPopoverController()) << "the panel again";
    EXPECT_EQ(popovers_->currentPopoverController()->contentViewController(), static_cast<ViewController*>(library));
    EXPECT_EQ(library->view()->convertRect(library->view()->bounds(), window_.get()), panel);
    EXPECT_FALSE(library->animationView1() || library->animationView2());
    EXPECT_EQ(library->songsViewController().traitCollection().horizontalSizeClass, UserInterfaceSizeClass::Compact);
    EXPECT_FALSE(queueButton->superview()) << "the panel has no room for the queue button";
    EXPECT_TRUE(presenter->isShowingLibrary());
    EXPECT_TRUE(findTextRun(settle(), "Midnight Ferry"));
}

}  // namespace
}  // namespace mixlo
