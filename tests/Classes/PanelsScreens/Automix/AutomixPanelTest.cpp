// SPDX-License-Identifier: GPL-3.0-or-later
// The automix panel as the deck screen opens it, over the whole engine on
// the rendered engine's manual clock: what it lists (from the drawn text
// runs), the screens its rows push, what a picked source does, and automix
// started from it heard on the main output.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/App/AllClasses.h"
#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/PanelsScreens/MXTAutomixPanelController.h"
#include "Classes/PanelsScreens/MXTAutomixQueueViewController.h"
#include "Classes/PanelsScreens/MXTSpotifyCollectionPickerController.h"
#include "Classes/PanelsScreens/MXTiTunesCollectionPickerController.h"
#include "Classes/PanelsScreens/MediaPickerController.h"
#include "Classes/Tracks/Automix/QOAutomixController.h"
#include "Classes/Tracks/History/QOHistoryController.h"
#include "Classes/Tracks/History/QOQueueController.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaSource.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMutableMediaGroup.h"
#include "External/MediaLibrary/MediaLibrary/Videos/PVTMediaLibrary.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextRun.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/settings/SettingsPageController.h"
#include "tests/External/MediaLibrary/MediaLibrary/Browsing/BrowsingFixtures.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/Processes.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/Spectrum.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo::test {
namespace {

constexpr double kFrequencies[] = {440.0, 554.37, 659.26};
constexpr double kToneSeconds = 12.0;

// A streaming playlist that loads on first asking, on the next run-loop
// turn: its one object, or an error.
class FakePlaylist : public QUCMutableMediaGroup {
public:
    FakePlaylist(std::string identifier, std::string name, bool fails) : fails_(fails) {
        setIdentifier(std::move(identifier));
        setName(std::move(name));
        setTypeIdentifier("com.example.stream.Playlist");
    }
    std::optional<ObjectList> mediaObjects() override {
        if (!isLoaded() && !isLoading()) {
            ++loads;
            const std::string task = startTask();
            Ref<FakePlaylist> self(this);
            RunLoop::main().dispatchAsync([self, task] {
                if (self->fails_)
                    self->setError(Error::make("StreamTest", 500, "The service answered 500."));
                else {
                    self->setMediaObjects(ObjectList{make<QUCMediaObject>()});
                    self->setLoaded(true);
                }
                self->finishTask(task);
            });
        }
        return QUCMutableMediaGroup::mediaObjects();
    }
    int loads = 0;

private:
    bool fails_;
};

// The streaming source as the picker reads it: a playlists group under a
// key of the service's own prefix.
class FakeStreamingSource : public QUCMediaSource {
public:
    FakeStreamingSource() : QUCMediaSource("spotify", "Stream") {
        playlists = make<QUCMutableMediaGroup>();
        playlists->setTypeIdentifier("com.example.stream.Playlists");
        playlists->setChildGroups(std::vector<Ref<QUCMediaGroup>>{good, bad});
    }
    Dictionary groups() const override { return {{"com.example.stream.Playlists", Value(playlists)}}; }
    Ref<QUCMutableMediaGroup> playlists;
    Ref<FakePlaylist> good = make<FakePlaylist>("stream:playlist:good", "Road Trip", false);
    Ref<FakePlaylist> bad = make<FakePlaylist>("stream:playlist:bad", "Broken", true);
};

class AutomixPanelTest : public RenderedEngine {
protected:
    void SetUp() override {
        // Two full tones meet mid-crossfade; the limiter would hold them down.
        UserDefaults::standard().setObject(Value(false), kQOLimiterEnabled);
        RenderedEngine::SetUp();
        registerAllClasses();
        AlertPresenter::shared().removeAll();
        for (int n = 1; n <= 2; ++n) model.mixer()->volumeEffectForChannel(n)->setCurrentValue(1.0f);
        for (std::size_t i = 0; i < 3; ++i) {
            files[i] = (home.dir() / ("tone" + std::to_string(i + 1) + ".wav")).string();
            ASSERT_TRUE(writeSineFile(files[i], {}, kFrequencies[i], kToneSeconds, 0.5f));
        }
        QOHistoryController::sharedInstance()->endCurrentSession();
        queue = QOQueueController::sharedInstance();
        queue->clear();
        automix = QOAutomixController::sharedInstance();
        automix->setSource({}, Value(), Value(), 0);
        setScreenScale(1);
        window_ = makeWindow({1024, 768}, 1);
        window_->setCollectsTextRuns(true);
        root_ = make<ViewController>();
        window_->setRootViewController(root_);
        popovers_ = make<AppPopoverPresenter>();
        popovers_->setRootViewController(root_.get());
        AppPopoverPresenter::setCurrent(popovers_.get());
    }
    void TearDown() override {
        model.setAutomix(false);
        popovers_->dismissPopoverAnimated(false);
        RunLoop::main().advance(1);
        AppPopoverPresenter::setCurrent(nullptr);
        window_->setRootViewController(nullptr);
        window_ = nullptr;
        for (const Value& v : model.turntables()) v.objectAs<Turntable>()->setSongTrack(Value());
        AlertPresenter::shared().removeAll();
        for (const char* key : {kMXAutomaticCrossfadeDuration, kMXAutomixMatch, kQOLimiterEnabled})
            UserDefaults::standard().removeObject(key);
        RenderedEngine::TearDown();
    }
    void enqueue(std::size_t file) {
        queue->addTrack(QOTrackFactory::trackForMediaObject(Value(Url::fileURL(files[file]))));
    }
    // The panel as the deck screen opens it: made by class name, in a
    // navigation stack, in the application's popover under the button.
    void openPanel() {
        popovers_->presentPopover(
            [] {
                Ref<Object> made = ClassRegistry::shared().create("MXTAutomixPanelController");
                Ref<ViewController> panel(dynamic_cast<ViewController*>(made.get()));
                return panel ? Ref<ViewController>(make<NavigationController>(panel)) : nullptr;
            },
            {58, 18, 84, 28}, window_.get(), PopoverArrowUp);
        settle();
    }
    void settle(double seconds = 0.5) {
        for (int i = 0; i < 10; ++i) {
            run(seconds / 10);
            window_->renderFrame();
        }
    }
    NavigationController* navigation() {
        PopoverController* popover = popovers_->currentPopoverController();
        return popover ? dynamic_cast<NavigationController*>(popover->contentViewController()) : nullptr;
    }
    MXTAutomixPanelController& panel() {
        NavigationController* stack = navigation();
        EXPECT_NE(stack, nullptr) << "the popover shows the panel";
        return dynamic_cast<MXTAutomixPanelController&>(*stack->viewControllers().front());
    }
    bool drawn(const std::string& text) {
        window_->renderFrame();
        return findTextRun(window_->textRuns(), text) != nullptr;
    }
    static Point centreOf(const View& v) { return v.convertPoint({v.bounds().midX(), v.bounds().midY()}, nullptr); }
    void tap(const View& v) {
        window_->dispatchTouch(1, TouchPhase::Began, centreOf(v));
        window_->dispatchTouch(1, TouchPhase::Ended, centreOf(v));
        settle();
    }
    void tapRow(int section, int row) {
        TableViewCell* cell = panel().tableView().cellForRow({section, row});
        ASSERT_NE(cell, nullptr) << section << "/" << row;
        tap(*cell);
    }
    std::string detailOf(int section, int row) {
        TableViewCell* cell = panel().tableView().cellForRow({section, row});
        return cell && cell->detailTextLabel() ? cell->detailTextLabel()->text() : std::string();
    }
    // The strongest of the three tones in each second of the main output's left channel.
    std::vector<double> dominantPerSecond(double fromSecond, double toSecond) {
        const auto second = static_cast<std::size_t>(kRate);
        PowerSpectrum spectrum(second, 1u << 17);
        std::vector<double> dominant;
        for (double t = fromSecond; t + 1.0 <= toSecond; t += 1.0) {
            const auto first = static_cast<std::size_t>(t * kRate);
            if (first + second > out[0].size()) break;
            const std::vector<double>& power = spectrum.of(out[0].data() + first);
            std::size_t best = 1;
            for (std::size_t b = 1; b + 1 < power.size(); ++b)
                if (power[b] > power[best]) best = b;
            // Parabolic interpolation of the peak between its neighbours.
            const double l = std::log(power[best - 1] + 1e-30), c = std::log(power[best] + 1e-30),
                         r = std::log(power[best + 1] + 1e-30);
            const double offset = 0.5 * (l - r) / (l - 2 * c + r);
            dominant.push_back((static_cast<double>(best) + offset) * kRate / static_cast<double>(spectrum.size()));
        }
        return dominant;
    }

    std::string files[3];
    Ref<QOQueueController> queue;
    Ref<QOAutomixController> automix;
    Ref<Window> window_;
    Ref<ViewController> root_;
    Ref<AppPopoverPresenter> popovers_;
};

TEST_F(AutomixPanelTest, StartingAutomixFromThePanelPlaysTheQueueWithCrossfades) {
    // Deck 2 plays the 440-Hz tone on air; the queue holds the two others.
    load(2, files[0]);
    model.mixer()->setMasterCrossfade(1.0f);
    model.turntableNumber(2)->setIsPlaying(true);
    enqueue(1);
    enqueue(2);
    openPanel();
    for (const char* text : {"Automix", "Music Source", "Automix Queue", "2 Songs", "Source", "Shuffle", "Transition",
                             "Crossfade \u2022 3 sec", "Start Automix"})
        EXPECT_TRUE(drawn(text)) << text;
    EXPECT_FALSE(drawn("Stop Automix"));

    Button* start = panel().startAutomixButton();
    ASSERT_NE(start, nullptr);
    tap(*start);
    EXPECT_TRUE(model.automix());
    EXPECT_EQ(popovers_->currentPopoverController(), nullptr) << "the panel closes once automix runs";
    // Opened again, the button offers to stop.
    openPanel();
    EXPECT_TRUE(drawn("Stop Automix"));
    EXPECT_TRUE(panel().startAutomixButton()->isSelected());
    popovers_->dismissPopoverAnimated(false);

    run(3 * kToneSeconds - 4.0);
    // 440 until deck 2's crossfade, then the queue's 554 Hz, then 659 Hz.
    std::vector<double> heard;
    for (double f : dominantPerSecond(0.0, 3 * kToneSeconds - 4.0))
        if (heard.empty() || std::fabs(heard.back() - f) > 2.0) heard.push_back(f);
    ASSERT_EQ(heard.size(), 3u) << ::testing::PrintToString(dominantPerSecond(0.0, 3 * kToneSeconds - 4.0));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(heard[i], kFrequencies[i], 2.0) << i;
    EXPECT_EQ(queue->count(), 0u);
}

TEST_F(AutomixPanelTest, RowsPushTheirScreensAndAPickedSourceGoesToAutomix) {
    enqueue(1);
    openPanel();
    EXPECT_TRUE(drawn("1 Song"));

    // The queue screen: its toolbar counts, a moved row is the queue's order.
    enqueue(2);
    EXPECT_TRUE(drawn("2 Songs")) << "the panel follows the queue";
    tapRow(0, 1);
    auto* queueScreen = dynamic_cast<MXTAutomixQueueViewController*>(navigation()->topViewController());
    ASSERT_NE(queueScreen, nullptr);
    EXPECT_EQ(queueScreen->tableView().numberOfRows(0), 2);
    EXPECT_EQ(queueScreen->itemCountToolbarItem()->text(), "2 Songs");
    queueScreen->moveRow(queueScreen->tableView(), {0, 1}, {0, 0});
    queue->save();
    const std::string xml = commandOutput("plistutil -f xml -i '" + QOQueueController::queuePath() + "'");
    EXPECT_LT(xml.find("<string>tone3</string>"), xml.find("<string>tone2</string>")) << xml;
    queueScreen->setEditing(true, false);
    ASSERT_EQ(queueScreen->toolbarButtons().size(), 2u);
    tap(*queueScreen->toolbarButtons()[1]);  // Clear
    EXPECT_EQ(queue->count(), 0u);
    EXPECT_FALSE(queueScreen->isEditing());
    EXPECT_EQ(queueScreen->tableView().numberOfRows(0), 0);
    EXPECT_EQ(queueScreen->itemCountToolbarItem()->text(), "0 Songs");
    navigation()->popViewControllerAnimated(false);
    settle();

    // A source: the one in use changes nothing; an empty list tells the
    // user and keeps the source; another is taken and the picker closes.
    tapRow(0, 2);
    auto* picker = dynamic_cast<MXTiTunesCollectionPickerController*>(navigation()->topViewController());
    ASSERT_NE(picker, nullptr);
    MXTAutomixPanelController& p = panel();
    const Array songs{Value(Url::fileURL(files[0]))};
    p.mediaCollectionPickerDidPick(*picker, songs, Value(std::int64_t(1111)), "Music", 0);
    settle();
    EXPECT_EQ(automix->playlistName(), Value("Music"));
    EXPECT_EQ(navigation()->topViewController(), &p);
    tapRow(0, 2);
    picker = dynamic_cast<MXTiTunesCollectionPickerController*>(navigation()->topViewController());
    ASSERT_NE(picker, nullptr);
    p.mediaCollectionPickerDidPick(*picker, songs, Value(std::int64_t(1111)), "Music", 0);
    EXPECT_EQ(navigation()->topViewController(), picker) << "picking the source in use leaves the picker open";
    p.mediaCollectionPickerDidPick(*picker, {}, Value(std::int64_t(42)), "Empty", 0);
    EXPECT_EQ(navigation()->topViewController(), picker);
    EXPECT_EQ(automix->playlistName(), Value("Music"));
    EXPECT_EQ(automix->tracks().size(), 1u);
    p.mediaCollectionPickerDidPick(*picker, {}, Value(std::int64_t(1000)), "None", 0);
    settle();
    EXPECT_EQ(automix->playlistID(), Value(std::int64_t(1000)));
    EXPECT_TRUE(automix->tracks().empty());
    EXPECT_TRUE(drawn("None"));

    // Transition pushes its settings page; a new time shows on return.
    tapRow(1, 1);
    auto* page = dynamic_cast<SettingsPageController*>(navigation()->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->className(), "QOTAppSettingsViewController");
    EXPECT_EQ(page->navigationItem().title(), "Transition");
    std::vector<std::string> keys;
    const SettingsReader& reader = *page->reader();
    for (std::size_t s = 0; s < reader.numberOfSections(); ++s)
        for (std::size_t r = 0; r < reader.numberOfRowsInSection(s); ++r)
            keys.push_back(reader.specifierAt(r, s)->key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{kMXTransitionName, kMXAutomaticCrossfadeDuration, kMXAutoSyncOnTransition}));
    page->write(Value(5.0), *reader.specifierAt(1, 0));
    navigation()->popViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(drawn("Crossfade \u2022 5 sec"));

    // A build that ships "AutomixSettings.plist" gets one more row at the end of the page;
    // a file that is no entry is left out. The resources are the real ones plus that file.
    const std::filesystem::path resources = home.dir() / "resources";
    std::filesystem::create_directories(resources);
    for (const auto& entry : std::filesystem::directory_iterator(resourcesFolder()))
        std::filesystem::create_symlink(entry.path(), resources / entry.path().filename());
    const std::string saved = resourcesFolder();
    setenv("MIXLO_RESOURCES", resources.c_str(), 1);
    auto pageKeys = [&] {
        std::vector<std::string> found;
        const SettingsReader& shown =
            *dynamic_cast<SettingsPageController&>(*navigation()->topViewController()).reader();
        for (std::size_t s = 0; s < shown.numberOfSections(); ++s)
            for (std::size_t r = 0; r < shown.numberOfRowsInSection(s); ++r)
                found.push_back(shown.specifierAt(r, s)->key());
        navigation()->popViewControllerAnimated(false);
        settle();
        return found;
    };
    const std::vector<std::string> shipped{kMXTransitionName, kMXAutomaticCrossfadeDuration, kMXAutoSyncOnTransition};
    const std::pair<std::string, std::vector<std::string>> files[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
         "<key>Type</key><string>PSToggleSwitchSpecifier</string><key>Title</key><string>Fade Out At The End</string>"
         "<key>Key</key><string>MXAutomixFadeOutAtEnd</string><key>DefaultValue</key><false/></dict></plist>\n",
         {kMXTransitionName, kMXAutomaticCrossfadeDuration, kMXAutoSyncOnTransition, "MXAutomixFadeOutAtEnd"}},
        {"not a property list", shipped},
        {"<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><array/></plist>\n", shipped},
    };
    for (const auto& [text, keys] : files) {
        std::ofstream(resources / "AutomixSettings.plist", std::ios::trunc) << text;
        tapRow(1, 1);
        EXPECT_EQ(drawn("Fade Out At The End"), keys.size() > shipped.size()) << text;
        EXPECT_EQ(pageKeys(), keys) << text;
    }
    setenv("MIXLO_RESOURCES", saved.c_str(), 1);

    // Match on: one row a section, the footer, and the switch off again.
    auto* match = dynamic_cast<Switch*>(p.tableView().cellForRow({0, 0})->accessoryView().get());
    ASSERT_NE(match, nullptr);
    match->setOn(true);
    match->sendActionsForControlEvents(ControlEventValueChanged);
    settle();
    EXPECT_TRUE(UserDefaults::standard().boolForKey(kMXAutomixMatch));
    EXPECT_EQ(p.tableView().numberOfRows(0), 1);
    EXPECT_EQ(p.tableView().numberOfRows(1), 1);
    EXPECT_FALSE(drawn("Automix Queue"));
}

TEST_F(AutomixPanelTest, TheQueueScreenAddsPickedSongsInTickOrder) {
    Ref<MusicLibrary> library = libraryWithSongs(home.dir().string(), {{"Copper Sky"}, {"apple"}, {"Harbour Lights"}});
    ASSERT_TRUE(library);
    MusicLibrary::setDefaultLibrary(library);
    openPanel();
    EXPECT_TRUE(drawn("0 Songs"));
    tapRow(0, 1);
    auto* queueScreen = dynamic_cast<MXTAutomixQueueViewController*>(navigation()->topViewController());
    ASSERT_NE(queueScreen, nullptr);
    // An empty queue: no Edit, the count in the plural, Add.
    EXPECT_TRUE(drawn("0 Songs"));
    EXPECT_FALSE(drawn("Edit"));
    ASSERT_EQ(queueScreen->toolbarButtons().size(), 1u);
    tap(*queueScreen->toolbarButtons()[0]);
    MediaPickerController* picker = queueScreen->mediaPicker();
    ASSERT_NE(picker, nullptr);
    // The songs by title; two ticked, the later first.
    std::vector<std::string> titles;
    for (int r = 0; r < picker->tableView().numberOfRows(0); ++r)
        titles.push_back(picker->cellForRow(picker->tableView(), {0, r})->textLabel().text());
    EXPECT_EQ(titles, (std::vector<std::string>{"apple", "Copper Sky", "Harbour Lights"}));
    picker->didSelectRow(picker->tableView(), {0, 2});
    picker->didSelectRow(picker->tableView(), {0, 1});
    picker->didSelectRow(picker->tableView(), {0, 0});
    picker->didSelectRow(picker->tableView(), {0, 1});  // unticked again
    EXPECT_EQ(picker->tickedRows(), (std::vector<int>{2, 0}));
    EXPECT_EQ(picker->cellForRow(picker->tableView(), {0, 2})->accessoryType(), TableViewCellAccessory::Checkmark);
    picker->done();
    settle();
    EXPECT_EQ(queueScreen->mediaPicker(), nullptr) << "the picker is dismissed";
    ASSERT_EQ(queue->count(), 2u);
    EXPECT_EQ(queueScreen->tableView().numberOfRows(0), 2);
    EXPECT_TRUE(drawn("2 Songs"));
    EXPECT_TRUE(drawn("Edit"));
    queue->save();
    const std::string xml = commandOutput("plistutil -f xml -i '" + QOQueueController::queuePath() + "'");
    const std::size_t harbour = xml.find("<string>Harbour Lights</string>"), apple = xml.find("<string>apple</string>");
    ASSERT_NE(harbour, std::string::npos) << xml;
    ASSERT_NE(apple, std::string::npos) << xml;
    EXPECT_LT(harbour, apple) << "in tick order";
    MusicLibrary::setDefaultLibrary(nullptr);
}

TEST_F(AutomixPanelTest, TheStreamingPickerLoadsAPlaylistBeforeReportingIt) {
    auto library = make<PVTMediaLibrary>();
    auto source = make<FakeStreamingSource>();
    library->setMediaSources({{"spotify", Value(source)}});
    QUCMediaLibrary::setSharedMediaLibrary(library);
    UserDefaults::standard().setObject(Value(2), "PVMediaLibraryCurrentSource");
    openPanel();
    tapRow(0, 2);
    auto* picker = dynamic_cast<MXTSpotifyCollectionPickerController*>(navigation()->topViewController());
    ASSERT_NE(picker, nullptr);
    for (const char* row : {"None", "Road Trip", "Broken"}) EXPECT_TRUE(drawn(row)) << row;

    // A failing playlist: one alert, nothing pending, the source kept.
    picker->didSelectRow(picker->tableView(), {0, 2});
    settle();
    EXPECT_EQ(AlertPresenter::shared().pendingAlerts().size(), 1u);
    EXPECT_EQ(picker->selectedPlaylistGroup(), nullptr);
    EXPECT_TRUE(automix->tracks().empty());
    AlertPresenter::shared().removeAll();

    // A playlist is reported once loaded, with grouping 2; the picker closes.
    picker->didSelectRow(picker->tableView(), {0, 1});
    EXPECT_TRUE(
        dynamic_cast<ActivityIndicator*>(picker->cellForRow(picker->tableView(), {0, 1})->accessoryView().get()))
        << "the row spins while its playlist loads";
    EXPECT_TRUE(automix->tracks().empty());
    settle();
    EXPECT_EQ(source->good->loads, 1);
    EXPECT_EQ(automix->playlistID(), Value("stream:playlist:good"));
    EXPECT_EQ(automix->playlistName(), Value("Road Trip"));
    EXPECT_EQ(automix->playlistGroupingType(), 2);
    EXPECT_EQ(automix->tracks().size(), 1u);
    EXPECT_EQ(navigation()->topViewController(), &panel());
    EXPECT_TRUE(drawn("Road Trip"));
    UserDefaults::standard().removeObject("PVMediaLibraryCurrentSource");
    QUCMediaLibrary::setSharedMediaLibrary(nullptr);
}

}  // namespace
}  // namespace mixlo::test
