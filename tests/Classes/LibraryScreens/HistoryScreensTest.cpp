// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/LibraryScreens/PVTHistoryViewController.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "Classes/Tracks/History/Rules/HistoryPlaylistExportBackend.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVCHistorySessionCSVExportOperation.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaCollectionsRules.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaExportFolder.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/containers/AlertController.h"
#include "tests/Classes/LibraryScreens/FakeLibraryController.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

// A played track as the history keeps it; no song of the library behind it.
class HistoryTrack : public Object {
    MIXLO_OBJECT(HistoryTrack)
public:
    Dictionary values;

protected:
    Value valueForUndefinedKey(std::string_view key) override { return values.get(key); }
};
MIXLO_DEFINE_CLASS(HistoryTrack, Object) {}

// A set whose names are checked against the names of its history's sets.
class HistorySet : public Object, public PVMediaHistorySession {
    MIXLO_OBJECT(HistorySet)
public:
    std::string name_;
    std::vector<Ref<Object>> tracks;
    const std::vector<Ref<Object>>* siblings = nullptr;
    std::vector<std::string> renames;

    std::string name() const override { return name_; }
    void setName(const std::string& name) override {
        renames.push_back(name);
        willChangeValueForKey("name");
        name_ = name;
        didChangeValueForKey("name");
    }
    bool validateName(const std::string& name) const override {
        if (name.find_first_not_of(' ') == std::string::npos) return false;
        if (name == name_ || !siblings) return true;
        for (const Ref<Object>& other : *siblings)
            if (static_cast<HistorySet&>(*other).name_ == name) return false;
        return true;
    }
    std::string fileName() const override { return name_; }
    std::vector<Ref<Object>> historySessionTracks() override { return tracks; }
};
MIXLO_DEFINE_CLASS(HistorySet, Object) {
    builder.property("name", [](HistorySet& s) { return Value(s.name_); });
}

// The history: its sets, announced as indexed changes of "sessions".
class History : public Object, public PVMediaHistoryDataSource {
    MIXLO_OBJECT(History)
public:
    std::vector<Ref<Object>> sets;

    Ref<HistorySet> add(const std::string& name, const std::vector<std::pair<std::string, std::string>>& tracks) {
        auto set = make<HistorySet>();
        set->name_ = name;
        set->siblings = &sets;
        for (const auto& [title, artist] : tracks) {
            auto track = make<HistoryTrack>();
            track->values.set("name", Value(title));
            track->values.set("artist", Value(artist));
            set->tracks.push_back(track);
        }
        sets.push_back(set);
        return set;
    }
    Ref<Object> currentTrack() const override { return nullptr; }
    bool containsMediaObject(const Object*) const override { return false; }
    const std::vector<Ref<Object>>& sessions() override { return sets; }
    void addSession() override {
        auto set = make<HistorySet>();
        set->name_ = "Current Session";
        set->siblings = &sets;
        willChange(ChangeKind::Insertion, {0}, "sessions");
        sets.insert(sets.begin(), set);
        didChange(ChangeKind::Insertion, {0}, "sessions");
    }
    void removeObjectFromSessionsAtIndex(std::size_t index) override {
        willChange(ChangeKind::Removal, {index}, "sessions");
        sets.erase(sets.begin() + std::ptrdiff_t(index));
        didChange(ChangeKind::Removal, {index}, "sessions");
    }
};
MIXLO_DEFINE_CLASS(History, Object) {
    builder.property("sessions", [](History& h) {
        Array all;
        for (const Ref<Object>& set : h.sets) all.push_back(Value(set));
        return Value(std::move(all));
    });
}

class HistoryScreensTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        wasPhone_ = screenIsPhone();
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
        UserDefaults::standard().removeObject(PVTHistoryViewController::kStateKey);
        UserDefaults::standard().removeObject(kPVHistoryContentLayoutKey);
        history_ = make<History>();
        history_->add("DJ Set - Monday", {{"Anchor", "Alma"}, {"Beacon", "Brume"}});
        history_->add("DJ Set - Sunday", {{"Cinder", "Alma"}});
        recorder_.setHistoryDataSource(history_);
    }
    void TearDown() override {
        if (window_) window_->setRootViewController(nullptr);
        UserDefaults::standard().removeObject(PVTHistoryViewController::kStateKey);
        UserDefaults::standard().removeObject(kPVHistoryContentLayoutKey);
        setScreenIsPhone(wasPhone_);
        UiTest::TearDown();
    }
    PVTHistoryViewController& open(Size size, bool phone) {
        if (window_) window_->setRootViewController(nullptr);
        setScreenIsPhone(phone);
        window_ = makeWindow(size, 1);
        window_->setCollectsTextRuns(true);
        screen_ = make<PVTHistoryViewController>();
        screen_->setLibrary(&recorder_);
        window_->setRootViewController(make<NavigationController>(screen_));
        settleFrames(*window_, 5);
        return *screen_;
    }
    std::vector<TextRun> runs() {
        window_->renderFrame();
        return window_->textRuns();
    }
    // The texts drawn at or right of x (right) or left of it.
    std::vector<std::string> texts(bool right, double x) {
        std::vector<std::string> out;
        for (const TextRun& run : runs())
            if ((run.box.minX() >= x) == right) out.push_back(run.text);
        return out;
    }
    static bool holds(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    std::optional<TextRun> find(std::string_view text, double minX = 0) {
        for (const TextRun& run : runs())
            if (run.text == text && run.box.minX() >= minX) return run;
        return std::nullopt;
    }
    void tap(std::string_view text, double minX = 0) {
        const std::optional<TextRun> run = find(text, minX);
        ASSERT_TRUE(run) << text;
        window_->dispatchTouch(1, TouchPhase::Began, {run->box.midX(), run->box.midY()});
        window_->dispatchTouch(1, TouchPhase::Ended, {run->box.midX(), run->box.midY()});
        settleFrames(*window_, 5);
    }

    bool wasPhone_ = false;
    FakeLibraryController recorder_;
    Ref<History> history_;
    Ref<Window> window_;
    Ref<PVTHistoryViewController> screen_;
};

TEST_F(HistoryScreensTest, RegularWidthShowsTheFirstSetBesideTheListAndFollowsTheHistory) {
    PVTHistoryViewController& list = open({1024, 768}, false);
    EXPECT_EQ(list.tableView().frame().size.width, 250);
    EXPECT_EQ(list.sessionViewController().view()->convertPoint({0, 0}, nullptr).x, 251);
    EXPECT_EQ(list.tableView().indexPathForSelectedRow(), (IndexPath{0, 0}));
    std::vector<std::string> pane = texts(true, 251);
    for (const char* text : {"2 Songs", "Anchor", "Beacon", "Rename...", "More...", "Export"})
        EXPECT_TRUE(holds(pane, text)) << text;
    EXPECT_FALSE(holds(pane, "Cinder"));

    // A track chosen goes to the deck with the whole set, outside any grouping.
    tap("Beacon", 251);
    ASSERT_EQ(recorder_.choices.size(), 1u);
    EXPECT_EQ(recorder_.choices[0].item, static_cast<HistorySet&>(*history_->sets[0]).tracks[1]);
    EXPECT_EQ(recorder_.choices[0].index, 1u);
    EXPECT_EQ(recorder_.choices[0].listSize, 2u);
    EXPECT_EQ(recorder_.choices[0].grouping, PVMediaGroupingTypeNone);

    // The other set: one song.
    tap("DJ Set - Sunday");
    pane = texts(true, 251);
    EXPECT_TRUE(holds(pane, "1 Song") && holds(pane, "Cinder"));

    // "New Session" puts the new running set on top; the old ones stay below in order.
    list.newSessionButton().sendActionsForControlEvents(ControlEventTouchUpInside);
    settleFrames(*window_, 5);
    const auto top = [&](const char* text) {
        const std::optional<TextRun> run = find(text);
        return run ? run->box.minY() : -1.0;
    };
    ASSERT_GT(top("Current Session"), 0);
    EXPECT_LT(top("Current Session"), top("DJ Set - Monday"));
    EXPECT_LT(top("DJ Set - Monday"), top("DJ Set - Sunday"));

    // Deleting every set through the history leaves no Edit.
    EXPECT_TRUE(list.navigationItem().rightBarButtonItem());
    while (!history_->sets.empty()) list.tableView().dataSource()->commitDelete(list.tableView(), {0, 0});
    settleFrames(*window_, 5);
    EXPECT_FALSE(list.navigationItem().rightBarButtonItem());
    EXPECT_EQ(list.tableView().numberOfRows(0), 0);
    EXPECT_FALSE(holds(texts(true, 251), "Anchor"));
}

TEST_F(HistoryScreensTest, CompactWidthPushesTheChosenSetAndTheChoiceComesBackInTheNextRun) {
    PVTHistoryViewController& list = open({375, 667}, true);
    EXPECT_FALSE(list.tableView().indexPathForSelectedRow()) << "nothing chosen on appearance";
    EXPECT_EQ(list.tableView().frame().size.width, 375);
    tap("DJ Set - Sunday");
    NavigationController* stack = list.navigationController();
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->topViewController(), &list.sessionViewController());
    EXPECT_EQ(list.sessionViewController().navigationItem().title(), "DJ Set - Sunday");
    EXPECT_TRUE(holds(texts(true, 0), "Cinder"));
    stack->popViewControllerAnimated(false);
    settleFrames(*window_, 5);
    EXPECT_FALSE(list.tableView().indexPathForSelectedRow());

    // At a regular width the second set is chosen; it is saved when the program resigns.
    PVTHistoryViewController& wide = open({1024, 768}, false);
    tap("DJ Set - Sunday");
    NotificationCenter::defaultCenter().post(kApplicationWillResignActiveNotification);
    PVTHistoryViewController& again = open({1024, 768}, false);
    EXPECT_NE(&wide, &again);
    EXPECT_EQ(again.tableView().indexPathForSelectedRow(), (IndexPath{0, 1}));
    EXPECT_TRUE(holds(texts(true, 251), "Cinder"));

    // A saved row the history no longer has is ignored: the first set shows.
    window_->setRootViewController(nullptr);  // which saves
    UserDefaults::standard().setObject(stateWithSelectedPath(IndexPath{0, 9}), PVTHistoryViewController::kStateKey);
    PVTHistoryViewController& stale = open({1024, 768}, false);
    EXPECT_EQ(stale.tableView().indexPathForSelectedRow(), (IndexPath{0, 0}));
}

TEST_F(HistoryScreensTest, RenameEnablesOkOnlyForANameTheSetAcceptsAndStoresTheTextAsTyped) {
    PVTHistoryViewController& list = open({1024, 768}, false);
    PVTHistorySessionViewController& session = list.sessionViewController();
    tap("Rename...", 251);
    AlertController* alert = session.renameAlertController();
    ASSERT_TRUE(alert);
    ASSERT_EQ(alert->textFields().size(), 1u);
    TextField& field = *alert->textFields().front();
    EXPECT_EQ(field.text(), "DJ Set - Monday");
    Button* ok = nullptr;
    for (std::size_t i = 0; i < alert->actions().size(); ++i)
        if (alert->actions()[i]->title() == "OK") ok = alert->actionButtons()[i].get();
    ASSERT_TRUE(ok);
    const struct {
        const char* text;
        bool enabled;
    } cases[] = {
        {"", false}, {"   ", false}, {"DJ Set - Sunday", false}, {"DJ Set - Monday", true}, {" Friday Night ", true},
    };
    for (const auto& c : cases) {
        field.setText(c.text);
        field.sendActionsForControlEvents(ControlEventEditingChanged);
        EXPECT_EQ(ok->isEnabled(), c.enabled) << "'" << c.text << "'";
    }
    // Return on a refused name keeps the alert; on an accepted one it renames.
    field.setText("   ");
    field.sendActionsForControlEvents(ControlEventEditingChanged);
    ASSERT_TRUE(field.delegate());
    EXPECT_FALSE(field.delegate()->textFieldShouldReturn(field));
    EXPECT_TRUE(static_cast<HistorySet&>(*history_->sets[0]).renames.empty());
    field.setText(" Friday Night ");
    field.sendActionsForControlEvents(ControlEventEditingChanged);
    ok->sendActionsForControlEvents(ControlEventTouchUpInside);
    settleFrames(*window_, 5);
    EXPECT_EQ(static_cast<HistorySet&>(*history_->sets[0]).renames, (std::vector<std::string>{" Friday Night "}));
    EXPECT_EQ(session.navigationItem().title(), " Friday Night ");
    bool listed = false;
    for (const std::string& text : texts(false, 250)) listed |= text.find("Friday Night") != std::string::npos;
    EXPECT_TRUE(listed) << "the row shows the new name at once";
}

TEST_F(HistoryScreensTest, ExportWritesTheSetIntoThePrivateFolderAndOffersItToTheOpener) {
    PVTHistoryViewController& list = open({1024, 768}, false);
    PVTHistorySessionViewController& session = list.sessionViewController();
    auto& set = static_cast<HistorySet&>(*history_->sets[0]);
    set.name_ = "../Queue";  // a set named as no file may be
    tap("Export", 251);
    EXPECT_FALSE(session.exportedFilePath()) << "a name that is no plain file name is refused";
    EXPECT_FALSE(session.exportMenu());

    set.name_ = "Monday";
    auto quote = make<HistoryTrack>();
    quote->values.set("name", Value("=1+1 \"live\""));
    set.tracks.push_back(quote);
    // Dismiss the error alert first.
    if (session.presentedViewController()) session.dismissViewControllerAnimated(false);
    settleFrames(*window_, 5);
    session.exportSession();
    settleFrames(*window_, 5);
    ASSERT_TRUE(session.exportedFilePath());
    const std::filesystem::path written(*session.exportedFilePath());
    EXPECT_EQ(written.filename(), "Monday.csv");
    EXPECT_EQ(written.parent_path(), PVMediaExportFolder::path().value_or(""));
    std::ifstream in(written, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), std::string(kPVHistorySessionCSVHeader) + "\"Anchor\",\"Alma\",\"\",\"\",\"\"\n" +
                               "\"Beacon\",\"Brume\",\"\",\"\",\"\"\n" +
                               "\"'=1+1 \"\"live\"\"\",\"\",\"\",\"\",\"\"\n");
    ASSERT_TRUE(session.exportMenu());
    EXPECT_TRUE(session.exportMenu()->isMenuVisible());
    ASSERT_EQ(session.exportMenu()->entries().size(), 2u);
    EXPECT_EQ(session.exportMenu()->entries()[0].title, "Save to Folder…");
    EXPECT_EQ(session.exportMenu()->entries()[1].title, "Open With…");
    EXPECT_TRUE(find("Save to Folder…") && find("Open With…"));
    // A touch outside closes the menu and opens nothing.
    window_->dispatchTouch(1, TouchPhase::Began, {5, 700});
    window_->dispatchTouch(1, TouchPhase::Ended, {5, 700});
    settleFrames(*window_, 5);
    EXPECT_FALSE(session.exportMenu()->isMenuVisible());
}

// The streaming playlist export as the screen reaches it by class name: it
// records each save and holds its answer until the test gives it.
class StandInPlaylistExport : public Object, public HistoryPlaylistExportBackend {
public:
    bool canSaveSessionsAsPlaylist() override { return signedIn; }
    bool hasSavedPlaylist(Object&) override { return false; }
    void clearSavedPlaylistInfo(Object&) override {}
    void saveSessionAsPlaylist(const Ref<Object>& session, Done done) override {
        saving.insert(session.get());
        pending.push_back({session, std::move(done)});
    }
    bool isSavingSession(const Object& session) override { return saving.count(&session) != 0; }
    void finish(Ref<Error> error) {
        auto [session, done] = pending.front();
        pending.erase(pending.begin());
        saving.erase(session.get());
        done(error ? "" : "https://player.test/playlist/p3", "Monday", error);
    }
    bool signedIn = true;
    std::set<const Object*> saving;
    std::vector<std::pair<Ref<Object>, Done>> pending;
};

TEST_F(HistoryScreensTest, SpotifyIsOfferedWhileSignedInAndSavesTheSetOnceAtATime) {
    auto exporter = make<StandInPlaylistExport>();
    QOSingletonController::shared().registerSharedInstance(exporter, "QOHistorySpotifyExport");
    PVTHistoryViewController& list = open({1024, 768}, false);
    PVTHistorySessionViewController& session = list.sessionViewController();
    auto& set = static_cast<HistorySet&>(*history_->sets[0]);
    auto titles = [&] {
        std::vector<std::string> out;
        for (const auto& entry : session.exportMenu()->entries()) out.push_back(entry.title);
        return out;
    };
    auto closeMenu = [&] {
        session.exportMenu()->dismiss(false);
        settleFrames(*window_, 3);
    };

    exporter->signedIn = false;
    tap("Export", 251);
    ASSERT_TRUE(session.exportMenu());
    EXPECT_EQ(titles(), (std::vector<std::string>{"Save to Folder…", "Open With…"}));
    closeMenu();

    exporter->signedIn = true;
    tap("Export", 251);
    ASSERT_EQ(titles(), (std::vector<std::string>{"Save to Folder…", "Open With…", "Spotify"}));
    tap("Spotify");
    AlertController* prompt = session.renameAlertController();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->title(), localizedString("spotifySavePlaylist"));
    ASSERT_EQ(prompt->textFields().size(), 1u);
    EXPECT_EQ(prompt->textFields().front()->text(), "DJ Set - Monday");
    prompt->textFields().front()->setText("Friday");
    prompt->textFields().front()->sendActionsForControlEvents(ControlEventEditingChanged);
    tap("OK");
    EXPECT_EQ(set.renames, (std::vector<std::string>{"Friday"}));
    ASSERT_EQ(exporter->pending.size(), 1u);
    EXPECT_EQ(exporter->pending.front().first.get(), &set);

    // While it runs, the entry is there but takes no tap.
    tap("Export", 251);
    ASSERT_EQ(session.exportMenu()->entries().size(), 3u);
    EXPECT_FALSE(session.exportMenu()->entries()[2].enabled);
    EXPECT_FALSE(session.exportMenu()->entryButtons()[2]->isEnabled());
    tap("Spotify");
    EXPECT_FALSE(session.renameAlertController() &&
                 session.presentedViewController() == session.renameAlertController())
        << "no second prompt";
    EXPECT_EQ(exporter->pending.size(), 1u);
    if (session.exportMenu()->isMenuVisible()) closeMenu();

    // A failure is alerted with its description; success shows nothing.
    exporter->finish(Error::make("PVCHistorySessionExporterErrorDomain", 1, "You are not signed in."));
    settleFrames(*window_, 5);
    auto* alert = dynamic_cast<AlertController*>(session.presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "You are not signed in.");
    QOSingletonController::shared().registerSharedInstance(nullptr, "QOHistorySpotifyExport");
}

TEST_F(HistoryScreensTest, SaveToFolderCopiesTheExportUnderAFreeNameInTheChosenFolder) {
    TempFolder target;
    const std::filesystem::path chosen = std::filesystem::path(target.path()) / "Exports";
    std::filesystem::create_directories(chosen);
    std::ofstream(chosen / "DJ Set - Monday.csv") << "kept";  // an earlier file of that name
    PVTHistoryViewController& list = open({1024, 768}, false);
    PVTHistorySessionViewController& session = list.sessionViewController();

    // Two saves into the same folder: each through the menu, the chooser's
    // path field and its Choose button.
    for (const char* expected : {"DJ Set - Monday 2.csv", "DJ Set - Monday 3.csv"}) {
        SCOPED_TRACE(expected);
        tap("Export", 251);
        ASSERT_TRUE(session.exportMenu() && session.exportMenu()->isMenuVisible());
        tap("Save to Folder…");
        EXPECT_FALSE(session.exportMenu()->isMenuVisible());
        FileChooserController* chooser = session.folderChooser();
        ASSERT_TRUE(chooser && chooser->isShowing());
        EXPECT_EQ(chooser->mode(), FileChooserController::Mode::Folder);
        ASSERT_TRUE(chooser->pathField());
        chooser->pathField()->setText(chosen.string());
        tap("Choose");
        EXPECT_FALSE(session.folderChooser()) << "the chooser is let go once it picked";
        EXPECT_FALSE(session.presentedViewController()) << "no error alert";
        std::ifstream copy(chosen / expected, std::ios::binary),
            original(*session.exportedFilePath(), std::ios::binary);
        std::stringstream copied, exported;
        copied << copy.rdbuf();
        exported << original.rdbuf();
        EXPECT_EQ(copied.str(), exported.str());
        EXPECT_EQ(copied.str().rfind(kPVHistorySessionCSVHeader, 0), 0u);
    }
    std::ifstream kept(chosen / "DJ Set - Monday.csv");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept") << "nothing is replaced";

    // A folder that is not there: the failure is shown, nothing is written.
    tap("Export", 251);
    tap("Save to Folder…");
    ASSERT_TRUE(session.folderChooser());
    session.folderChooser()->pathField()->setText((chosen / "missing").string());
    tap("Choose");
    EXPECT_TRUE(dynamic_cast<AlertController*>(session.presentedViewController())) << "the error is shown";
    EXPECT_FALSE(std::filesystem::exists(chosen / "missing"));
}

}  // namespace
}  // namespace mixlo::test
