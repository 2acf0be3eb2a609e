// SPDX-License-Identifier: GPL-3.0-or-later
// The deck's history panels as the deck screen opens them, over the whole
// engine on the rendered engine's manual clock: the running set newest
// first as tracks are played, a new set, the earlier sets, and a set's
// track loaded on the deck that is not playing.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/App/AllClasses.h"
#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/HistoryScreens/MXTHistoryPanelController.h"
#include "Classes/HistoryScreens/MXTHistorySessionPanelController.h"
#include "Classes/HistoryScreens/MXTHistoryTrackCell.h"
#include "Classes/Tracks/History/HistorySetsFolder.h"
#include "Classes/Tracks/History/QOHistoryController.h"
#include "Classes/Tracks/History/QOHistorySpotifyExport.h"
#include "Classes/Tracks/History/Rules/HistoryPlaylistExportBackend.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaHistorySession.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextRun.h"
#include "platform/ui/containers/AlertController.h"
#include "platform/ui/lists/TableViewCell.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo::test {
namespace {

// The streaming export as the panel reaches it, without a service: it
// remembers a link per set once saved and answers on the next turn.
class StandInPlaylistExport : public Object, public HistoryPlaylistExportBackend {
public:
    bool canSaveSessionsAsPlaylist() override { return signedIn; }
    bool hasSavedPlaylist(Object& session) override { return saved.count(&session) != 0; }
    void clearSavedPlaylistInfo(Object& session) override {
        ++clears;
        saved.erase(&session);
    }
    void saveSessionAsPlaylist(const Ref<Object>& session, Done done) override {
        ++saves;
        Ref<Error> failure = error;
        if (!failure) saved.insert(session.get());
        RunLoop::main().dispatchAsync([done, failure] { done(failure ? "" : kLink, "Friday", failure); });
    }
    static constexpr const char* kLink = "https://player.test/playlist/4uLU6hMCjMI75M1A2tKUQC";
    bool signedIn = true;
    Ref<Error> error;
    int saves = 0, clears = 0;
    std::set<const Object*> saved;
};

class HistoryPanelTest : public RenderedEngine {
protected:
    void SetUp() override {
        RenderedEngine::SetUp();
        registerAllClasses();
        AlertPresenter::shared().removeAll();
        for (std::size_t i = 0; i < 3; ++i) {
            files[i] = (home.dir() / ("tone" + std::to_string(i + 1) + ".wav")).string();
            ASSERT_TRUE(writeSineFile(files[i], {}, 440.0 + 110.0 * static_cast<double>(i), 3.0, 0.5f));
        }
        history = QOHistoryController::sharedInstance();
        history->endCurrentSession();
        setScreenScale(1);
        window_ = makeWindow({1024, 768}, 1);
        window_->setCollectsTextRuns(true);
        root_ = make<ViewController>();
        window_->setRootViewController(root_);
        popovers_ = make<AppPopoverPresenter>();
        popovers_->setRootViewController(root_.get());
        AppPopoverPresenter::setCurrent(popovers_.get());
        exporter = make<StandInPlaylistExport>();
        QOSingletonController::shared().registerSharedInstance(exporter, "QOHistorySpotifyExport");
    }
    void TearDown() override {
        popovers_->dismissPopoverAnimated(false);
        RunLoop::main().advance(1);
        AppPopoverPresenter::setCurrent(nullptr);
        QOSingletonController::shared().registerSharedInstance(nullptr, "QOHistorySpotifyExport");
        window_->setRootViewController(nullptr);
        window_ = nullptr;
        for (const Value& v : model.turntables()) v.objectAs<Turntable>()->setSongTrack(Value());
        AlertPresenter::shared().removeAll();
        RenderedEngine::TearDown();
    }
    void play(std::size_t file) {
        history->addTrack(QOTrackFactory::trackForMediaObject(Value(Url::fileURL(files[file]))));
        settle();
    }
    // As the deck screen's history button does: the class operation's panel in a popover.
    void openPanel() {
        popovers_->presentPopover(
            [] {
                const ClassInfo* info = ClassRegistry::shared().classNamed("MXTHistorySessionPanelController");
                const ClassInfo::ClassOperation* op = info ? info->classOperation("currentHistorySessionController")
                                                           : nullptr;
                Ref<ViewController> panel = op ? (*op)().objectAs<ViewController>() : nullptr;
                return panel ? Ref<ViewController>(make<NavigationController>(panel)) : nullptr;
            },
            {580, 18, 80, 28}, window_.get(), PopoverArrowUp);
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
    TableViewController& top() { return dynamic_cast<TableViewController&>(*navigation()->topViewController()); }
    std::vector<std::string> rowNames(int section = 0) {
        std::vector<std::string> names;
        TableView& table = top().tableView();
        // As the panel makes the rows, shown or scrolled away.
        for (int r = 0; r < table.numberOfRows(section); ++r) {
            Ref<TableViewCell> cell = top().cellForRow(table, {section, r});
            auto* track = dynamic_cast<MXTHistoryTrackCell*>(cell.get());
            names.push_back(track && track->titleLabel() ? track->titleLabel()->text()
                            : cell                       ? cell->textLabel().text()
                                                         : "?");
        }
        return names;
    }
    bool drawn(const std::string& text) {
        window_->renderFrame();
        return findTextRun(window_->textRuns(), text) != nullptr;
    }

    // The panel's open name prompt with `text` typed into it.
    AlertController& typeName(MXTHistorySessionPanelController& panel, const std::string& text) {
        settle(0.1);
        AlertController* prompt = panel.renameAlertController();
        EXPECT_NE(prompt, nullptr);
        EXPECT_EQ(dynamic_cast<AlertController*>(panel.presentedViewController()), prompt);
        TextField& field = *prompt->textFields().front();
        field.setText(text);
        field.sendActionsForControlEvents(ControlEventEditingChanged);
        return *prompt;
    }
    static Button& okButton(AlertController& prompt) { return *prompt.actionButtons().at(1); }

    std::string files[3];
    Ref<StandInPlaylistExport> exporter;
    Ref<QOHistoryController> history;
    Ref<Window> window_;
    Ref<ViewController> root_;
    Ref<AppPopoverPresenter> popovers_;
};

TEST_F(HistoryPanelTest, TheRunningSetNewestFirstANewSetAndTheEarlierSets) {
    openPanel();
    ASSERT_NE(navigation(), nullptr);
    auto& running = dynamic_cast<MXTHistorySessionPanelController&>(top());
    EXPECT_TRUE(drawn("Tracks you play appear here."));
    BarButtonItem* newSession = running.navigationItem().rightBarButtonItem();
    ASSERT_NE(newSession, nullptr);
    EXPECT_FALSE(newSession->isEnabled()) << "an empty set needs no new one";

    play(0);
    play(1);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"tone2", "tone1"}));
    play(2);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"tone3", "tone2", "tone1"})) << "a played track is the top row";
    EXPECT_TRUE(drawn("tone3"));
    EXPECT_FALSE(drawn("Tracks you play appear here."));
    EXPECT_EQ(running.tableView().numberOfSections(), 1) << "no earlier sets yet";
    const Ref<Object> first = running.session();

    EXPECT_TRUE(newSession->isEnabled());
    newSession->tap();
    settle();
    EXPECT_NE(running.session(), first) << "the panel follows the new running set";
    EXPECT_EQ(running.tableView().numberOfRows(0), 0);
    EXPECT_TRUE(drawn("Tracks you play appear here."));
    EXPECT_FALSE(newSession->isEnabled());
    ASSERT_EQ(running.tableView().numberOfSections(), 2);
    EXPECT_TRUE(drawn("Previous Sessions"));

    // The earlier sets, without the running one; a set's own panel lists in order.
    running.didSelectRow(running.tableView(), {1, 0});
    settle();
    auto* list = dynamic_cast<MXTHistoryPanelController*>(&top());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->navigationItem().title(), "Previous Sessions");
    // The earlier set, stored under its own name now.
    const std::vector<std::string> sets = rowNames();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_NE(sets[0], "Current Session");
    list->didSelectRow(list->tableView(), {0, 0});
    settle();
    auto* earlier = dynamic_cast<MXTHistorySessionPanelController*>(&top());
    ASSERT_NE(earlier, nullptr);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"tone1", "tone2", "tone3"}));
    EXPECT_EQ(earlier->navigationItem().title(), sets[0]);

    // "Load" puts the track on the deck that is not playing and closes the panel.
    model.mixer()->setMasterCrossfade(0.0f);
    earlier->didSelectRow(earlier->tableView(), {0, 1});
    auto* sheet = dynamic_cast<AlertController*>(earlier->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    std::vector<std::string> actions;
    for (const auto& action : sheet->actions()) actions.push_back(action->title());
    EXPECT_EQ(actions, (std::vector<std::string>{"Load", "Cancel"}));
    sheet->actions()[0]->perform();
    earlier->dismissViewControllerAnimated(false);
    Ref<Turntable> deck2 = model.turntableNumber(2);
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            run(0.05);
            return deck2->song()->loadingSuccess();
        },
        20.0));
    EXPECT_EQ(deck2->song()->URL().urlValue().path(), files[1]);
    settle();
    EXPECT_EQ(popovers_->currentPopoverController(), nullptr);
}

// The rename prompt lets through only a name the set may take; whatever is
// typed, the set's file stays a plain name inside the sets folder.
TEST_F(HistoryPanelTest, RenameTakesOnlyANameTheSetAcceptsAndKeepsTheFileInsideTheSets) {
    play(0);
    // Its own name: sets begun in the same minute would share the default one.
    history->currentSession()->setName("Tuesday");
    history->addSession();
    play(1);
    settle();
    openPanel();
    ASSERT_GE(history->sessions().size(), 2u);
    Ref<Object> earlier = history->sessions()[1];
    auto* earlierSet = dynamic_cast<PVMediaHistorySession*>(earlier.get());
    ASSERT_EQ(earlierSet->name(), "Tuesday");
    auto panel = make<MXTHistorySessionPanelController>(earlier);
    navigation()->pushViewController(panel, false);
    settle();
    // A name whose set file exists.
    const std::string taken = "Thursday";
    std::filesystem::copy_file(*HistorySetsFolder::pathForName(earlierSet->fileName()),
                               *HistorySetsFolder::pathForName(taken));
    ASSERT_TRUE(HistorySetsFolder::setExists(taken));

    panel->renameButton().sendActionsForControlEvents(ControlEventTouchUpInside);
    AlertController& prompt = typeName(*panel, earlierSet->name());
    EXPECT_EQ(prompt.title(), "Rename Session");
    EXPECT_EQ(prompt.textFields().front()->clearButtonMode(), TextFieldViewMode::Always);
    struct Case {
        std::string text;
        bool ok;
    };
    for (const Case& c : {Case{"", false}, Case{" \t\n ", false}, Case{taken, false}, Case{"Friday at Nine", true},
                          Case{"../../../escape", true}}) {
        typeName(*panel, c.text);
        EXPECT_EQ(okButton(prompt).isEnabled(), c.ok) << "\"" << c.text << "\"";
    }
    // Return acts as OK; the set takes the name, its file stays in the sets folder.
    typeName(*panel, "../../../escape");
    EXPECT_TRUE(panel->textFieldShouldReturn(*prompt.textFields().front()));
    settle();
    EXPECT_NE(earlierSet->name().find("escape"), std::string::npos) << earlierSet->name();
    EXPECT_TRUE(HistorySetsFolder::isPlainName(earlierSet->fileName())) << earlierSet->fileName();
    EXPECT_TRUE(HistorySetsFolder::setExists(earlierSet->fileName()));
    EXPECT_EQ(panel->navigationItem().title(), earlierSet->name());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.dir())) {
        const std::string path = entry.path().string();
        if (path.find("escape") != std::string::npos) {
            EXPECT_EQ(entry.path().parent_path().string(), HistorySetsFolder::folderPath()) << path;
        }
    }
}

// Save and share go through the export the panel reaches by class name; the
// share sheet's "Copy Link" puts the playlist's public link on the pasteboard.
TEST_F(HistoryPanelTest, ExportAndShareSaveThePlaylistAndCopyLinkPutsItsLinkOnThePasteboard) {
    openPanel();
    auto& panel = dynamic_cast<MXTHistorySessionPanelController&>(top());
    EXPECT_FALSE(panel.exportButton().isEnabled()) << "nothing to save in an empty set";
    play(0);
    play(1);
    EXPECT_TRUE(panel.exportButton().isEnabled());
    EXPECT_TRUE(panel.shareButton().isEnabled());
    EXPECT_TRUE(drawn("Save as Playlist"));

    // Share without a saved playlist asks for the name first, then saves and offers the link.
    panel.shareButton().sendActionsForControlEvents(ControlEventTouchUpInside);
    AlertController& prompt = typeName(panel, "Friday");
    EXPECT_EQ(prompt.title(), "Save as Playlist");
    okButton(prompt).sendActionsForControlEvents(ControlEventTouchUpInside);
    settle();
    EXPECT_EQ(exporter->saves, 1);
    auto* sheet = dynamic_cast<AlertController*>(panel.presentedViewController());
    ASSERT_NE(sheet, nullptr);
    std::vector<std::string> actions;
    for (const auto& action : sheet->actions()) actions.push_back(action->title());
    EXPECT_EQ(actions, (std::vector<std::string>{"Copy Link", "Copy Text for Twitter", "Copy Text for Facebook",
                                                 "Copy Text for a Message", "Copy Text for Mail", "Cancel"}));
    Pasteboard::general().setString("before");
    sheet->actions()[0]->perform();
    EXPECT_EQ(Pasteboard::general().string(), std::optional<std::string>(StandInPlaylistExport::kLink));
    sheet->actions()[1]->perform();
    EXPECT_EQ(Pasteboard::general().string(),
              std::optional<std::string>("Listen to my DJ set \"Friday\", mixed on my iPhone"));
    panel.dismissViewControllerAnimated(false);
    settle();

    // Saved now: share goes straight to the sheet.
    panel.shareButton().sendActionsForControlEvents(ControlEventTouchUpInside);
    settle();
    EXPECT_EQ(exporter->saves, 2);
    EXPECT_EQ(panel.renameAlertController(), nullptr);
    ASSERT_NE(dynamic_cast<AlertController*>(panel.presentedViewController()), nullptr);
    panel.dismissViewControllerAnimated(false);
    settle();

    // Export under the same name appends; under a new name starts a new playlist.
    panel.exportButton().sendActionsForControlEvents(ControlEventTouchUpInside);
    okButton(typeName(panel, "Friday")).sendActionsForControlEvents(ControlEventTouchUpInside);
    settle();
    EXPECT_EQ(exporter->clears, 0);
    EXPECT_EQ(exporter->saves, 3);
    panel.exportButton().sendActionsForControlEvents(ControlEventTouchUpInside);
    okButton(typeName(panel, "Saturday")).sendActionsForControlEvents(ControlEventTouchUpInside);
    settle();
    EXPECT_EQ(exporter->clears, 1);
    EXPECT_EQ(exporter->saves, 4);

    // A failed save shows its error.
    exporter->error = make<Error>("test", 7, "The playlist could not be saved.");
    panel.exportButton().sendActionsForControlEvents(ControlEventTouchUpInside);
    okButton(typeName(panel, "Saturday")).sendActionsForControlEvents(ControlEventTouchUpInside);
    settle();
    auto* alert = dynamic_cast<AlertController*>(panel.presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "The playlist could not be saved.");
    panel.dismissViewControllerAnimated(false);

    exporter->signedIn = false;
    panel.updateButtonEnabledStates();
    EXPECT_FALSE(panel.exportButton().isEnabled());
    EXPECT_FALSE(panel.shareButton().isEnabled());
}

// A played track as the panel reads it: what the service says of it.
class PlayedTrack : public Object {
    MIXLO_OBJECT(PlayedTrack)
public:
    std::string name, artist, link;
    bool streamed = false, saved = false;
    std::vector<bool> savings;
};
MIXLO_DEFINE_CLASS(PlayedTrack, Object) {
    using T = PlayedTrack;
    builder.property("name", [](T& t) { return Value(t.name); })
        .property("artist", [](T& t) { return Value(t.artist); })
        .property("isSpotifyTrack", [](T& t) { return Value(t.streamed); })
        .property("supportsSaving", [](T& t) { return Value(t.streamed); })
        .property(
            "isSaved", [](T& t) { return Value(t.saved); },
            [](T& t, const Value& v) {
                t.savings.push_back(v.boolValue());
                t.saved = v.boolValue();
            })
        .property("publicURL", [](T& t) { return t.link.empty() ? Value() : Value(Url{t.link}); });
}

class PlayedSet : public Object, public PVMediaHistorySession {
    MIXLO_OBJECT(PlayedSet)
public:
    std::vector<Ref<Object>> tracks;
    std::string name() const override { return "Friday"; }
    void setName(const std::string&) override {}
    bool validateName(const std::string&) const override { return true; }
    std::string fileName() const override { return "Friday"; }
    std::vector<Ref<Object>> historySessionTracks() override { return tracks; }
};
MIXLO_DEFINE_CLASS(PlayedSet, Object) {}

TEST_F(HistoryPanelTest, AStreamedTrackOffersSavingAndSharingWithEachDestinationsText) {
    auto streamed = make<PlayedTrack>();
    streamed->name = "Night & Day";
    streamed->artist = "Lumen";
    streamed->link = "https://player.test/track/7ouMYWpwJ422jRcDASZB7P";
    streamed->streamed = true;
    auto file = make<PlayedTrack>();
    file->name = "Tone One";
    auto set = make<PlayedSet>();
    set->tracks = {file, streamed};
    auto panel = make<MXTHistorySessionPanelController>(set);
    window_->setRootViewController(make<NavigationController>(panel));
    settle();
    // Newest first, each row drawn from the track cell's interface file.
    EXPECT_TRUE(drawn("Night & Day"));
    EXPECT_TRUE(drawn("Lumen"));
    EXPECT_TRUE(drawn("Tone One"));

    auto actionsOf = [](AlertController* sheet) {
        std::vector<std::string> titles;
        for (const auto& action : sheet->actions()) titles.push_back(action->title());
        return titles;
    };
    using Titles = std::vector<std::string>;
    using Images = std::vector<Image*>;
    auto imagesOf = [](AlertController* sheet) {
        Images images;
        for (const Ref<Button>& button : sheet->actionButtons())
            images.push_back(button->imageForState(ControlStateNormal).get());
        return images;
    };
    // The row's own button asks for the track's actions, as the accessory does.
    auto* row = dynamic_cast<MXTHistoryTrackCell*>(panel->tableView().cellForRow({0, 0}));
    ASSERT_TRUE(row && row->contextMenuButton());
    Button& more = *row->contextMenuButton();
    tapAt(*window_, more, {more.bounds().midX(), more.bounds().midY()});
    settle(0.1);
    ASSERT_TRUE(panel->trackActionSheet());
    EXPECT_EQ(actionsOf(panel->trackActionSheet()), (Titles{"Save to Your Music", "Share", "Load", "Cancel"}));
    // Each choice carries its picture beside its title.
    EXPECT_EQ(imagesOf(panel->trackActionSheet()),
              (Images{Image::named("icon-action-star").get(), Image::named("icon-action-share").get(),
                      Image::named("icon-action-load").get(), nullptr}));
    EXPECT_NE(imagesOf(panel->trackActionSheet())[0], nullptr) << "the pictures are shipped";
    panel->trackActionSheet()->actions()[0]->perform();
    EXPECT_EQ(streamed->savings, (std::vector<bool>{true}));
    panel->dismissViewControllerAnimated(false);
    settle(0.1);
    panel->showActionsForRow(0);
    EXPECT_EQ(actionsOf(panel->trackActionSheet()), (Titles{"Remove from Your Music", "Share", "Load", "Cancel"}));
    EXPECT_EQ(imagesOf(panel->trackActionSheet())[0], Image::named("icon-action-unstar").get());
    EXPECT_NE(imagesOf(panel->trackActionSheet())[0], nullptr);
    panel->trackActionSheet()->actions()[0]->perform();
    EXPECT_EQ(streamed->savings, (std::vector<bool>{true, false}));
    panel->dismissViewControllerAnimated(false);
    settle(0.1);

    // Share: the link and each destination's text, the name kept as text in the mail's HTML.
    panel->showActionsForRow(0);
    panel->trackActionSheet()->actions()[1]->perform();
    panel->dismissViewControllerAnimated(false);
    settle(0.1);
    AlertController* share = panel->shareSheet();
    ASSERT_TRUE(share);
    EXPECT_EQ(dynamic_cast<AlertController*>(panel->presentedViewController()), share);
    EXPECT_EQ(share->message(), streamed->link);
    const std::vector<std::pair<std::size_t, std::string>> copies{
        {0, streamed->link},
        {1, "Now playing in my DJ set: Night & Day by Lumen, mixed on my iPhone"},
        {2, "I just mixed Night & Day by Lumen on my iPhone"},
        {3, "Listen to Night & Day by Lumen, from my DJ set on my iPhone"},
    };
    for (const auto& [index, text] : copies) {
        share->actions()[index]->perform();
        EXPECT_EQ(Pasteboard::general().string(), std::optional<std::string>(text)) << index;
    }
    share->actions()[4]->perform();
    const std::vector<Pasteboard::Item> html = Pasteboard::general().itemsWithType("public.html");
    ASSERT_EQ(html.size(), 1u);
    const Data& mail = html[0].at("public.html");
    EXPECT_EQ(std::string(mail.begin(), mail.end()),
              "<html><body>Here is a song from my DJ set: <a href=\"" + streamed->link +
                  "\">Night &amp; Day by Lumen</a>, mixed on my iPhone.</body></html>");
    EXPECT_EQ(Pasteboard::general().string(), std::optional<std::string>(streamed->link));
    panel->dismissViewControllerAnimated(false);
    settle(0.1);

    // A track the service does not know offers Load alone; no link, no share.
    panel->showActionsForRow(1);
    EXPECT_EQ(actionsOf(panel->trackActionSheet()), (Titles{"Load", "Cancel"}));
    EXPECT_EQ(imagesOf(panel->trackActionSheet()), (Images{nullptr, nullptr})) << "a lone Load is not pictured";
    panel->dismissViewControllerAnimated(false);
    panel->shareTrack(file);
    EXPECT_EQ(panel->presentedViewController(), nullptr);
}

TEST(HistoryPlaylistLink, PublicLinkOfAServiceURI) {
    struct Case {
        const char* uri;
        std::optional<std::string> link;
    };
    for (const Case& c : {Case{"spotify:playlist:4uLU", "https://player.test/playlist/4uLU"},
                          Case{"spotify:user:me:playlist:9", "https://player.test/user/me/playlist/9"},
                          // An id holding "/" or a space stays one segment of the link.
                          Case{"spotify:user:a b/c:playlist:9", "https://player.test/user/a%20b%2Fc/playlist/9"},
                          Case{"spotify:playlist", std::nullopt}, Case{"", std::nullopt}})
        EXPECT_EQ(QOHistorySpotifyExport::publicLinkForURI("https://player.test", c.uri), c.link) << c.uri;
    EXPECT_EQ(QOHistorySpotifyExport::publicLinkForURI("", "spotify:playlist:4uLU"), std::nullopt);
}

}  // namespace
}  // namespace mixlo::test
