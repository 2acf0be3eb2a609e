// SPDX-License-Identifier: GPL-3.0-or-later
// The settings panel as a user sees it: its rows read from the painted text
// runs, switch states from pixels, taps through the window.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/SettingsScreens/MXTSettingsPanelController.h"
#include "Classes/SettingsScreens/QOSpecifierValuesViewController.h"
#include "Classes/SettingsScreens/QOTAppSettingsViewController.h"
#include "Classes/SettingsScreens/SettingsPanelEngine.h"
#include "Classes/Themes/MXTThemeManager.h"
#include "Classes/Themes/MXTThemePanelViewController.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/TextRun.h"
#include "tests/platform/runtime/EnvironmentGuard.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace mixlo {

// The streaming service's session manager as the panel sees it: "sessionValid" by key.
class FakeStreamingSession : public Object {
    MIXLO_OBJECT(FakeStreamingSession)
public:
    bool valid() const { return valid_; }
    void setValid(bool v) { setAndNotify(valid_, v, "sessionValid"); }
    int cleared = 0;

private:
    bool valid_ = false;
};

MIXLO_DEFINE_CLASS(FakeStreamingSession, Object) {
    builder.property("sessionValid", &FakeStreamingSession::valid, &FakeStreamingSession::setValid);
}

namespace test {
namespace {

struct FakeEngine : SettingsPanelEngine {
    std::uint32_t channels = 2;
    bool soundCards = false;
    std::size_t midiDevices = 0;
    int rescans = 0;
    Ref<FakeStreamingSession> session = make<FakeStreamingSession>();
    std::uint32_t outputChannelCount() override { return channels; }
    bool soundCardsSelectable() override { return soundCards; }
    std::size_t midiDeviceCount() override { return midiDevices; }
    void rescanMidiDevices() override { ++rescans; }
    Ref<Object> streamingSessionManager() override { return session; }
    void clearStreamingSession() override { ++session->cleared; }
};

const std::array<int, 3> kSwitchOn{76, 217, 100};

class SettingsPanelTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SettingsPanelEngine::setCurrent(&engine_);
        DeviceProfile device = DeviceProfile::tablet();
        device.activeProcessorCount = 2;
        DeviceProfile::setCurrent(device);
        for (const char* key : {kMXTSplitOutput, kMXKeyDetectorEnabled}) UserDefaults::standard().removeObject(key);
        UserDefaults::standard().setObject(Value(true), kMXKeyDetectorEnabled);
        MXTThemeManager::setSharedManager(make<MXTThemeManager>());
        MXTThemeManager::sharedManager().restoreTheme();
        setModel(false, false, false);
        Application::shared().setMonoAudioEnabled(false);
    }
    void TearDown() override {
        if (window_) settle();
        if (window_) window_->setRootViewController(nullptr);
        window_ = nullptr;
        advance(1);
        SettingsPanelEngine::setCurrent(nullptr);
        MXTThemeManager::setSharedManager(nullptr);
        Application::shared().setMonoAudioEnabled(false);
        setModel(false, false, false);
        DeviceProfile::setCurrent(DeviceProfile::tablet());
        UiTest::TearDown();
    }
    // Lets animations under way finish.
    void settle() { settleFrames(*window_, 20, 0.05); }
    static void setModel(bool showSwitch, bool disabled, bool preCueingPossible) {
        MXModel& model = currentModel();
        model.userInfo()->setObject(showSwitch ? Value(true) : Value(), kQOTMidiHardwareAudioShowSwitch);
        model.userInfo()->setObject(disabled ? Value(true) : Value(), kQOTMidiHardwareAudioDisabled);
        model.mixer()->setPreCueingPossible(preCueingPossible);
    }
    // The panel at the root of a navigation controller filling a tall window, drawn once.
    Ref<MXTSettingsPanelController> show(Size size = {320, 1000}) {
        window_ = makeWindow(size, 1);
        window_->setCollectsTextRuns(true);
        auto panel = make<MXTSettingsPanelController>();
        navigation_ = make<NavigationController>(panel);
        window_->setRootViewController(navigation_);
        advance(1);
        window_->renderFrame();
        return panel;
    }
    // The runs of the last frame in reading order.
    std::vector<TextRun> runs() const {
        std::vector<TextRun> all = window_->textRuns();
        std::stable_sort(all.begin(), all.end(), [](const TextRun& a, const TextRun& b) {
            if (std::abs(a.box.minY() - b.box.minY()) > 2) return a.box.minY() < b.box.minY();
            return a.box.minX() < b.box.minX();
        });
        return all;
    }
    // The first run showing the text (or containing it) in the last frame.
    std::optional<TextRun> run(const std::string& text) const {
        const std::vector<TextRun> all = window_->textRuns();
        const TextRun* found = findTextRun(all, text);
        return found ? std::optional<TextRun>(*found) : std::nullopt;
    }
    // The panel's own rows and footers down to the pages: the texts it
    // shows, the footer's lines as one "footer" or "mono footer".
    std::vector<std::string> ownRows() const {
        static const std::set<std::string> own{"OUTPUT LEVELS", "HEADPHONES", "Volume", "Master", "Hardware Audio",
                                               "Split Output",  "Cue Volume", "Cue",    "Mix",    "Audio Device Setup"};
        std::vector<std::string> shown;
        for (const TextRun& run : runs()) {
            std::string text = run.text;
            if (text.starts_with("Plays the mix")) text = "footer";
            if (text.starts_with("Needs stereo")) text = "mono footer";
            if (text == "Skin" || text == "Decks") break;
            if ((own.contains(text) || text.ends_with("footer")) && (shown.empty() || shown.back() != text))
                shown.push_back(text);
        }
        return shown;
    }
    // The switches of the shown rows, top to bottom, as their pixels show them.
    std::vector<bool> switchStates(MXTSettingsPanelController& panel) {
        TempFolder folder;
        auto png = renderPng(*window_, folder);
        std::vector<std::pair<double, bool>> found;
        for (const IndexPath& path : panel.tableView().visibleIndexPaths()) {
            TableViewCell* cell = panel.tableView().cellForRow(path);
            auto* toggle = cell ? dynamic_cast<Switch*>(cell->accessoryView().get()) : nullptr;
            if (!toggle) continue;
            // The left end of the track: green when on, the knob's white when off.
            const Point p = toggle->convertPoint({8, Switch::kSize.height / 2}, nullptr);
            const auto rgb = png->rgb(int(p.x), int(p.y));
            found.push_back({p.y, std::abs(rgb[0] - kSwitchOn[0]) + std::abs(rgb[1] - kSwitchOn[1]) +
                                          std::abs(rgb[2] - kSwitchOn[2]) <
                                      30});
        }
        std::sort(found.begin(), found.end());
        std::vector<bool> states;
        for (const auto& [y, on] : found) states.push_back(on);
        return states;
    }
    void tap(View& view, Point at) { tapAt(*window_, view, at); }
    void tapRow(TableView& table, IndexPath path) {
        const Rect r = table.rectForRow(path);
        tap(table, {r.midX(), r.midY()});
    }
    int sectionOf(MXTSettingsPanelController& panel, int id) {
        const auto& ids = panel.settingsSections();
        return int(std::find(ids.begin(), ids.end(), id) - ids.begin());
    }

    FakeEngine engine_;
    Ref<Window> window_;
    Ref<NavigationController> navigation_;
};

struct PanelCase {
    const char* name;
    bool showSwitch, disabled;
    std::uint32_t channels;
    bool preCueingPossible, split, mono;
    std::vector<std::string> rows;
    std::vector<bool> switches;
    bool soundCards = false;  // one card, picked from a list
};

TEST_F(SettingsPanelTest, LevelAndOutputRowsFollowControllerAudioChannelsPreCueingSplitAndMono) {
    const std::vector<PanelCase> cases{
        {"plain",
         false,
         false,
         2,
         false,
         false,
         false,
         {"OUTPUT LEVELS", "Volume", "HEADPHONES", "Split Output", "footer"},
         {false}},
        {"split, pre-cueing possible",
         false,
         false,
         2,
         true,
         true,
         false,
         {"OUTPUT LEVELS", "Volume", "HEADPHONES", "Split Output", "Cue Volume", "Cue", "Mix", "footer"},
         {true}},
        {"split with mono audio",
         false,
         false,
         2,
         true,
         true,
         true,
         {"OUTPUT LEVELS", "Volume", "HEADPHONES", "Split Output", "Cue Volume", "Cue", "Mix", "mono footer"},
         {true}},
        {"3 channels keep the split switch",
         false,
         false,
         3,
         true,
         false,
         false,
         {"OUTPUT LEVELS", "Volume", "HEADPHONES", "Split Output", "Cue Volume", "Cue", "Mix", "footer"},
         {false}},
        {"4 channels",
         false,
         false,
         4,
         true,
         false,
         false,
         {"OUTPUT LEVELS", "Master", "HEADPHONES", "Cue Volume", "Cue", "Mix", "Audio Device Setup"},
         {}},
        {"4 channels, no pre-cueing",
         false,
         false,
         4,
         false,
         false,
         false,
         {"OUTPUT LEVELS", "Master", "HEADPHONES", "Cue Volume"},
         {}},
        {"controller audio in use",
         true,
         false,
         2,
         true,
         false,
         false,
         {"OUTPUT LEVELS", "Hardware Audio", "HEADPHONES", "Split Output", "footer"},
         {true, false}},
        {"controller audio switched off",
         true,
         true,
         2,
         true,
         false,
         false,
         {"OUTPUT LEVELS", "Volume", "Hardware Audio", "HEADPHONES", "Split Output", "Cue Volume", "Cue", "Mix",
          "footer"},
         {false, false}},
        {"a sound card to pick",
         false,
         false,
         2,
         true,
         false,
         false,
         {"OUTPUT LEVELS", "Volume", "HEADPHONES", "Split Output", "Cue Volume", "Cue", "Mix", "Audio Device Setup",
          "footer"},
         {false},
         true},
        {"controller audio in use, 4 channels",
         true,
         false,
         4,
         true,
         false,
         false,
         {"OUTPUT LEVELS", "Hardware Audio", "HEADPHONES", "Audio Device Setup"},
         {true}},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        setModel(c.showSwitch, c.disabled, c.preCueingPossible);
        engine_.channels = c.channels;
        engine_.soundCards = c.soundCards;
        UserDefaults::standard().setObject(Value(c.split), kMXTSplitOutput);
        Application::shared().setMonoAudioEnabled(c.mono);
        auto panel = show();
        EXPECT_EQ(ownRows(), c.rows);
        EXPECT_EQ(switchStates(*panel), c.switches);
        if (c.mono) {
            const auto footer = run("Needs stereo");
            ASSERT_TRUE(footer);
            EXPECT_EQ(footer->color, (std::array<double, 4>{1, 0, 0, 1}));
            EXPECT_FALSE(run("Learn"));
        }
        window_->setRootViewController(nullptr);
    }
}

TEST_F(SettingsPanelTest, TheFooterLinksToTheSplitOutputPageThroughTheBrowser) {
    // A browser that writes down what it was asked to open.
    TempFolder bin;
    const std::string opened = bin / "opened";
    {
        std::ofstream script(bin / "xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << opened << "'\n";
    }
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    EnvironmentGuard env;
    env.set("PATH", bin.path() + ":" + std::getenv("PATH"));

    auto panel = show();
    TableView& table = panel->tableView();
    View* footer = table.footerView(sectionOf(*panel, MXTSettingsPanelController::Output));
    ASSERT_TRUE(footer);
    auto* label = dynamic_cast<Label*>(footer->subviews().front().get());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->attributedText()->string(),
              localizedString("enableSplitOutputHint") + " \xC2\xBB\xC2\xA0Learn\xC2\xA0more");

    // Only the link text is underlined, and the line is drawn under it.
    const auto link = run("Learn\xC2\xA0more");
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->underline);
    TempFolder frames;
    auto png = renderPng(*window_, frames);
    const auto background = png->rgb(int(link->box.minX()) - 1, int(link->box.maxY()) - 1);
    int underlineRows = 0;
    for (int y = int(link->box.midY()); y < int(link->box.maxY()) + 2; ++y) {
        int inked = 0;
        const int x0 = int(link->box.minX()) + 2, x1 = int(link->box.maxX()) - 2;
        for (int x = x0; x < x1; ++x) inked += png->rgb(x, y) != background ? 1 : 0;
        if (inked >= (x1 - x0) * 9 / 10) ++underlineRows;
    }
    EXPECT_GE(underlineRows, 1);

    // A tap anywhere on the footer opens the tagged page.
    tap(*label, {5, label->bounds().size.height / 2});
    // The browser starts on its own; wait for its note.
    std::string argument;
    for (int i = 0; i < 500 && argument.find("lang=") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(opened);
        std::getline(in, argument);
    }
    EXPECT_EQ(argument.rfind("https://www.mixlo.app/mixlo-ipad/splitoutput?", 0), 0u) << argument;
    EXPECT_NE(argument.find("utm_campaign=splitoutput"), std::string::npos) << argument;
}

TEST_F(SettingsPanelTest, SplitOutputZeroesTheCueMixBeforeTheDefaultChanges) {
    setModel(false, false, true);
    currentModel().mixer()->setPreCueMix(0.7f);
    auto panel = show();
    std::vector<float> mixWhenStored;
    auto seen = UserDefaults::standard().observe(
        kMXTSplitOutput, 0, [&](const Change&) { mixWhenStored.push_back(currentModel().mixer()->preCueMix()); });
    TableView& table = panel->tableView();
    auto* toggle = dynamic_cast<Switch*>(
        table.cellForRow({sectionOf(*panel, MXTSettingsPanelController::Output), 0})->accessoryView().get());
    ASSERT_TRUE(toggle);
    tap(*toggle, {25, 15});
    EXPECT_EQ(mixWhenStored, std::vector<float>{0.0f});
    EXPECT_TRUE(UserDefaults::standard().boolForKey(kMXTSplitOutput));
    advance(1);
    window_->renderFrame();
    EXPECT_EQ(ownRows(), (std::vector<std::string>{"OUTPUT LEVELS", "Volume", "HEADPHONES", "Split Output",
                                                   "Cue Volume", "Cue", "Mix", "footer"}));
    EXPECT_EQ(switchStates(*panel), std::vector<bool>{true});
}

TEST_F(SettingsPanelTest, ControllerAudioSwitchWritesItsFlagAndBringsTheLevelBack) {
    setModel(true, false, false);
    auto panel = show();
    auto* toggle = dynamic_cast<Switch*>(panel->tableView().cellForRow({0, 0})->accessoryView().get());
    ASSERT_TRUE(toggle);
    tap(*toggle, {25, 15});
    EXPECT_EQ(currentModel().userInfo()->objectForKey(kQOTMidiHardwareAudioDisabled), Value(true));
    advance(1);
    window_->renderFrame();
    EXPECT_EQ(ownRows(), (std::vector<std::string>{"OUTPUT LEVELS", "Volume", "Hardware Audio", "HEADPHONES",
                                                   "Split Output", "footer"}));
    EXPECT_EQ(switchStates(*panel), (std::vector<bool>{false, false}));

    // The controller comes back and its switch stays: the level cell of the
    // interface file leaves and arrives again as the rows reload, fully shown.
    setModel(true, false, false);
    settle();
    EXPECT_EQ(ownRows(),
              (std::vector<std::string>{"OUTPUT LEVELS", "Hardware Audio", "HEADPHONES", "Split Output", "footer"}));
    currentModel().userInfo()->setObject(Value(true), kQOTMidiHardwareAudioDisabled);
    currentModel().userInfo()->setObject(Value(), kQOTMidiHardwareAudioShowSwitch);
    settle();
    EXPECT_EQ(ownRows(), (std::vector<std::string>{"OUTPUT LEVELS", "Volume", "HEADPHONES", "Split Output", "footer"}));
    currentModel().userInfo()->setObject(Value(true), kQOTMidiHardwareAudioShowSwitch);
    settle();
    EXPECT_EQ(ownRows(), (std::vector<std::string>{"OUTPUT LEVELS", "Volume", "Hardware Audio", "HEADPHONES",
                                                   "Split Output", "footer"}));
    const auto volume = run("Volume");
    ASSERT_TRUE(volume);
    EXPECT_GT(volume->opacity, 0.99);
}

TEST_F(SettingsPanelTest, SectionsSkinRowVersionAndWhatTheRowsOpen) {
    // One enabled theme: Levels, Output, Settings.
    MXTThemeManager& themes = MXTThemeManager::sharedManager();
    themes.redTheme()->setEnabled(false);
    themes.goldTheme()->setEnabled(false);
    auto panel = show();
    EXPECT_EQ(panel->settingsSections(), (std::vector<int>{0, 1, 6}));
    EXPECT_FALSE(run("Skin"));
    window_->setRootViewController(nullptr);

    // Three: the skin third, showing the current theme's name in its own look.
    themes.redTheme()->setEnabled(true);
    themes.goldTheme()->setEnabled(true);
    themes.setTheme(Ref<MXTTheme>(themes.goldTheme()));
    panel = show();
    EXPECT_EQ(panel->settingsSections(), (std::vector<int>{0, 1, 11, 6}));
    const auto skin = run("Skin");
    const auto gold = run("Gold");
    ASSERT_TRUE(skin && gold);
    EXPECT_NEAR(gold->box.midY(), skin->box.midY(), 2);
    EXPECT_EQ(gold->fontWeight, 700);
    EXPECT_TRUE(run("Mixlo " + QOAppUtilities::appVersion()));

    // The pages' rows, in Root's order, each opening its page.
    std::vector<std::string> pages;
    for (const TextRun& run : runs())
        for (const char* page : {"Decks", "Mixing", "Automix", "Analysis", "Library", "Recording", "Controllers"})
            if (run.text == page) pages.push_back(page);
    EXPECT_EQ(pages, (std::vector<std::string>{"Decks", "Mixing", "Automix", "Analysis", "Library", "Recording",
                                               "Controllers"}));
    TableView& table = panel->tableView();
    const int settings = sectionOf(*panel, MXTSettingsPanelController::Settings);
    tapRow(table, {settings, 1});
    auto* page = dynamic_cast<QOTAppSettingsViewController*>(navigation_->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->navigationItem().title(), "Mixing");
    EXPECT_EQ(page->delegate(), panel.get());
    settle();
    settle();
    navigation_->popViewControllerAnimated(false);
    tapRow(table, {sectionOf(*panel, MXTSettingsPanelController::Skin), 0});
    EXPECT_TRUE(dynamic_cast<MXTThemePanelViewController*>(navigation_->topViewController()));
}

TEST_F(SettingsPanelTest, OnlyTheDeviceSetupRowOpensTheDevicesPanel) {
    // The devices panel as the registry makes it by name.
    static ClassInfo devices("MXTAudioDevicesPanelViewController", &ViewController::staticClassInfo());
    devices.setFactory([] { return Ref<Object>(make<ViewController>()); });
    ClassRegistry::shared().registerClass(devices);
    engine_.channels = 4;
    setModel(false, false, true);
    auto panel = show();
    TableView& table = panel->tableView();
    const int output = sectionOf(*panel, MXTSettingsPanelController::Output);
    ASSERT_EQ(table.numberOfRows(output), 3);
    EXPECT_FALSE(table.footerView(output));
    for (int row : {0, 1}) {
        tapRow(table, {output, row});
        EXPECT_EQ(navigation_->viewControllers().size(), 1u) << row;
    }
    tapRow(table, {output, 2});
    ASSERT_EQ(navigation_->viewControllers().size(), 2u);
    EXPECT_STREQ(navigation_->topViewController()->classInfo().name().c_str(), "ViewController");

    // Two channels and a sound card to pick: the row after the cue levels.
    settle();
    navigation_->popViewControllerAnimated(false);
    engine_.channels = 2;
    engine_.soundCards = true;
    table.reloadData();
    ASSERT_EQ(table.numberOfRows(output), 4);
    tapRow(table, {output, 3});
    EXPECT_EQ(navigation_->viewControllers().size(), 2u);
}

TEST_F(SettingsPanelTest, ThePopoverTakesTheTableHeightCappedByTheWindowAndTheWheelScrollsIt) {
    auto panel = make<MXTSettingsPanelController>();
    auto stack = make<NavigationController>(panel);
    window_ = makeWindow({1024, 500}, 1);
    auto anchor = make<View>(Rect{960, 10, 44, 44});
    window_->addSubview(anchor);
    auto popover = make<PopoverController>(stack);
    popover->presentFromRect(anchor->bounds(), anchor.get(), PopoverArrowUp, false);
    advance(1);
    window_->renderFrame();
    TableView& table = panel->tableView();
    const Rect last = table.rectForSection(table.numberOfSections() - 1);
    EXPECT_EQ(panel->preferredContentSize().width, last.size.width);
    EXPECT_EQ(panel->preferredContentSize().height, last.maxY() + 20);
    // Taller than the room below the button: the popover takes all of it and the table scrolls the rest.
    EXPECT_EQ(popover->panel()->frame().size.height, 500 - anchor->frame().maxY() - PopoverController::kArrowLength);
    EXPECT_EQ(table.bounds().size.height, popover->panel()->frame().size.height - 44);
    EXPECT_GT(table.contentSize().height, table.bounds().size.height);
    const Point inside = table.convertPoint({100, 100}, nullptr);
    EXPECT_TRUE(window_->dispatchWheel(inside, 0, -1));
    EXPECT_EQ(table.contentOffset().y, 40);
    EXPECT_TRUE(window_->dispatchWheel(inside, 0, -2));
    EXPECT_EQ(table.contentOffset().y, 120);
    window_->dispatchWheel(inside, 0, -50);
    EXPECT_EQ(table.contentOffset().y, table.contentSize().height - table.bounds().size.height);
    popover->dismissPopoverAnimated(false);
}

TEST_F(SettingsPanelTest, AnUnreadableRootLeavesThePanelItsOwnRowsAndSaysSoOnce) {
    namespace fs = std::filesystem;
    TempFolder resources;
    const fs::path shipped = resourcesFolder();
    fs::create_directories(resources / "Interface");
    fs::create_directories(resources / "Settings");
    fs::copy(shipped / "Interface/MXTSettingsPanelController.json", resources / "Interface");
    fs::copy(shipped / "Localizable.strings", resources.path());
    std::ofstream(resources / "Settings/Root.plist") << "<?xml version=\"1.0\"?><plist><dict><key>Pref";
    EnvironmentGuard env;
    env.set("MIXLO_RESOURCES", resources.path());
    LogCapture log;
    auto panel = show();
    EXPECT_EQ(ownRows(), (std::vector<std::string>{"OUTPUT LEVELS", "Volume", "HEADPHONES", "Split Output", "footer"}));
    EXPECT_EQ(panel->tableView().numberOfRows(sectionOf(*panel, MXTSettingsPanelController::Settings)), 0);
    panel->tableView().reloadData();
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& line) { return line.starts_with("Error: "); }),
              1);
}

// The pages the panel opens: what it hides, draws and rewrites.
class SettingsPagesOfThePanelTest : public SettingsPanelTest {
protected:
    Ref<QOTAppSettingsViewController> open(const std::string& file,
                                           const std::string& folder = resourcesFolder() + "/Settings") {
        panel_ = show();
        auto page = make<QOTAppSettingsViewController>(folder, file, file, panel_.get());
        navigation_->pushViewController(page, false);
        advance(1);
        window_->renderFrame();
        return page;
    }
    static bool shows(SettingsPageController& page, const std::string& key) {
        const SettingsReader& reader = *page.reader();
        for (std::size_t s = 0; s < reader.numberOfSections(); ++s) {
            if (reader.groupOfSection(s) && reader.groupOfSection(s)->key() == key) return true;
            for (std::size_t r = 0; r < reader.numberOfRowsInSection(s); ++r)
                if (reader.specifierAt(r, s)->key() == key) return true;
        }
        return false;
    }
    Ref<MXTSettingsPanelController> panel_;
};

TEST_F(SettingsPagesOfThePanelTest, MidiRestartFooterCountsTheConnectedDevices) {
    const std::vector<std::pair<std::size_t, std::string>> cases{
        {0, "No controller connected."}, {1, "One controller connected."}, {3, "3 controllers connected."}};
    for (const auto& [devices, footer] : cases) {
        engine_.midiDevices = devices;
        auto page = open("Controllers");
        EXPECT_TRUE(run(footer)) << devices;
        window_->setRootViewController(nullptr);
    }

    // A translation's count text fills its first placeholder only; anything
    // else with a "%" prints as it stands and reads nothing.
    TempFolder pages;
    ASSERT_TRUE(PropertyList::writeFile(
        Dictionary{{"StringsTable", "Odd"},
                   {"PreferenceSpecifiers",
                    Array{Value(Dictionary{{"Type", "PSGroupSpecifier"}, {"FooterText", "MidiRestartFooter"}}),
                          Value(Dictionary{
                              {"Type", "CustomViewSpecifier"}, {"Key", "MidiRestartButton"}, {"Title", "Restart"}})}}},
        pages / "Odd.plist", PropertyList::Format::XML));
    std::ofstream(pages / "Odd.strings") << "\"MidiRestartFooter\" = \"%s%n %lu of %d (%@) at 100%\";\n";
    engine_.midiDevices = 3;
    open("Odd", pages.path());
    EXPECT_TRUE(run("%s%n 3 of %d (%@) at 100%")) << "no footer as expected";
    window_->setRootViewController(nullptr);

    // The restart button rescans and the count is read again.
    auto page = open("Controllers");
    SettingsReader& reader = *page->reader();
    const int last = int(reader.numberOfSections()) - 1;
    int buttonRow = -1;
    for (std::size_t r = 0; r < reader.numberOfRowsInSection(std::size_t(last)); ++r)
        if (reader.specifierAt(r, std::size_t(last))->key() == "MidiRestartButton") buttonRow = int(r);
    ASSERT_GE(buttonRow, 0);
    engine_.midiDevices = 1;
    tapRow(page->tableView(), {last, buttonRow});
    EXPECT_EQ(engine_.rescans, 1);
    advance(1);
    window_->renderFrame();
    EXPECT_TRUE(run("One controller connected."));
}

TEST_F(SettingsPagesOfThePanelTest, RowsHideAndShowWithTheSessionKeyDetectionAndTheProcessors) {
    auto library = open("Library");
    EXPECT_FALSE(shows(*library, "SpotifyLogoutButton"));
    EXPECT_TRUE(shows(*library, kPVMediaShowSongCoverArtwork));
    engine_.session->setValid(true);
    EXPECT_TRUE(shows(*library, "SpotifyLogoutButton"));
    // Logging out goes to the session manager.
    settle();
    const auto logout = run("Log Out");
    ASSERT_TRUE(logout);
    window_->dispatchTouch(1, TouchPhase::Began, {logout->box.midX(), logout->box.midY()});
    window_->dispatchTouch(1, TouchPhase::Ended, {logout->box.midX(), logout->box.midY()});
    EXPECT_EQ(engine_.session->cleared, 1);
    window_->setRootViewController(nullptr);

    // One processor: the cover-artwork row goes.
    DeviceProfile single = DeviceProfile::tablet();
    single.activeProcessorCount = 1;
    DeviceProfile::setCurrent(single);
    engine_.session->setValid(false);
    library = open("Library");
    EXPECT_FALSE(shows(*library, kPVMediaShowSongCoverArtwork));
    window_->setRootViewController(nullptr);

    // Key detection switched off on its page hides the group and the distinction switch.
    auto analysis = open("Analysis");
    EXPECT_TRUE(shows(*analysis, "KeyDetectorSettingsSection"));
    EXPECT_TRUE(shows(*analysis, kMXMakeMinorMajorKeyDistinction));
    const SettingsReader& reader = *analysis->reader();
    for (std::size_t s = 0; s < reader.numberOfSections(); ++s)
        for (std::size_t r = 0; r < reader.numberOfRowsInSection(s); ++r)
            if (reader.specifierAt(r, s)->key() == kMXKeyDetectorEnabled)
                analysis->write(Value(false), *reader.specifierAt(r, s));
    EXPECT_FALSE(shows(*analysis, "KeyDetectorSettingsSection"));
    EXPECT_FALSE(shows(*analysis, kMXMakeMinorMajorKeyDistinction));
    EXPECT_TRUE(shows(*analysis, kMXKeyDetectorEnabled));
}

TEST_F(SettingsPagesOfThePanelTest, ChoicesOpenInTheApplicationsValuesList) {
    auto page = open("Mixing");
    const SettingsReader& reader = *page->reader();
    for (std::size_t s = 0; s < reader.numberOfSections(); ++s)
        for (std::size_t r = 0; r < reader.numberOfRowsInSection(s); ++r)
            if (reader.specifierAt(r, s)->type() == SettingsSpecifier::Type::MultiValue) {
                tapRow(page->tableView(), {int(s), int(r)});
                auto* values = dynamic_cast<QOSpecifierValuesViewController*>(navigation_->topViewController());
                ASSERT_TRUE(values);
                // Its status bar follows the panel at the root of the stack.
                EXPECT_EQ(values->childViewControllerForStatusBarHidden(), panel_.get());
                return;
            }
    FAIL() << "the page offers no choice";
}

}  // namespace
}  // namespace test
}  // namespace mixlo
