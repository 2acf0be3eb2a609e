// SPDX-License-Identifier: GPL-3.0-or-later
// The group screen's sort sheet over a scripted presentation whose option
// names begin one another ("BPM", "BPM Range"), and the sort kept per family.
#include "Classes/LibraryScreens/PVTMediaGroupViewController.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationAbilities.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationSortOption.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/containers/AlertAction.h"
#include "tests/Classes/LibraryScreens/FakeLibraryController.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using Option = QUCMediaGroupPresentationSortOption;

// Sorts nothing itself: it keeps the option it is given and counts the settings.
class ScriptedSortable : public QUCMediaGroupPresentation, public QUCSortableMediaGroupPresentation {
    MIXLO_OBJECT(ScriptedSortable)
public:
    ScriptedSortable() { setContent(Array{Value("a"), Value("b")}); }
    bool isSorting() const override { return false; }
    std::vector<Ref<Option>> availableSortOptions() const override { return options; }
    Ref<Option> sortOption() const override { return option; }
    void setSortOption(Ref<Option> o) override {
        option = std::move(o);
        ++settings;
    }
    std::vector<Ref<Option>> options{Option::presentationSortOptionWithName("BPM", "bpm"),
                                     Option::presentationSortOptionWithName("BPM Range", "bpmRange"),
                                     Option::presentationSortOptionWithName("Key", "key")};
    Ref<Option> option;
    int settings = 0;
};
MIXLO_DEFINE_CLASS(ScriptedSortable, QUCMediaGroupPresentation) {}

class GroupScreenSortingTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
        for (const char* key : {"spotifyMediaGroupSortOption", "spotifyMediaGroupSortAscending"})
            UserDefaults::standard().removeObject(key);
    }
    void TearDown() override {
        for (const char* key : {"spotifyMediaGroupSortOption", "spotifyMediaGroupSortAscending"})
            UserDefaults::standard().removeObject(key);
        UiTest::TearDown();
    }
    Ref<PVTMediaGroupViewController> screen(Ref<ScriptedSortable> presentation, const std::string& key) {
        auto s = make<PVTMediaGroupViewController>();
        s->setLibrary(&recorder_);
        s->setSortingPersistenceKey(key);
        s->setMediaGroupPresentation(std::move(presentation));
        s->view()->setFrame({0, 0, 375, 667});
        s->viewWillAppear(false);
        return s;
    }
    // Opens the sheet and picks the button of that title ("" cancels); the titles shown.
    static std::vector<std::string> pick(PVTMediaGroupViewController& s, const std::string& title) {
        s.sort();
        std::vector<std::string> titles;
        AlertController* sheet = s.sortActionSheet();
        if (!sheet) return titles;
        Ref<AlertAction> chosen;
        for (const Ref<AlertAction>& action : sheet->actions()) {
            titles.push_back(action->title());
            if (action->title() == title) chosen = action;
        }
        if (s.presentedViewController()) s.dismissViewControllerAnimated(false);
        if (chosen) chosen->perform();
        return titles;
    }

    FakeLibraryController recorder_;
};

TEST_F(GroupScreenSortingTest, EachButtonSortsByItsOwnOptionAndTheChoiceIsKeptForTheFamily) {
    using Titles = std::vector<std::string>;
    auto presentation = make<ScriptedSortable>();
    Ref<PVTMediaGroupViewController> s = screen(presentation, "spotify");
    EXPECT_EQ(presentation->settings, 0) << "nothing stored: the natural order stays";
    EXPECT_FALSE(s->tableHeaderView().sortButton().isHidden());
    EXPECT_FALSE(s->tableHeaderView().sortButton().isActive());

    EXPECT_EQ(pick(*s, "BPM Range"), (Titles{"BPM", "BPM Range", "Key", "Cancel"})) << "no Reset, no arrow";
    ASSERT_TRUE(presentation->option);
    EXPECT_EQ(presentation->option->name(), "BPM Range") << "not captured by \"BPM\"";
    EXPECT_TRUE(presentation->option->ascending());
    EXPECT_TRUE(s->tableHeaderView().sortButton().isActive()) << "a sort is on";

    EXPECT_EQ(pick(*s, "BPM Range ↑"), (Titles{"Reset", "BPM", "BPM Range ↑", "Key", "Cancel"}));
    EXPECT_FALSE(presentation->option->ascending()) << "the same option flips";
    EXPECT_EQ(pick(*s, "Cancel"), (Titles{"Reset", "BPM", "BPM Range ↓", "Key", "Cancel"}));
    EXPECT_EQ(presentation->option->name(), "BPM Range") << "Cancel changes nothing";

    const int before = presentation->settings;
    pick(*s, "Key");
    EXPECT_EQ(presentation->option->name(), "Key");
    EXPECT_TRUE(presentation->option->ascending()) << "a new option ascends";
    EXPECT_EQ(presentation->settings, before + 1);
    EXPECT_EQ(UserDefaults::standard().objectForKey("spotifyMediaGroupSortOption").stringValue(), "key");
    EXPECT_TRUE(UserDefaults::standard().boolForKey("spotifyMediaGroupSortAscending"));

    // Another screen of the family applies the stored sort; one without the key does not.
    auto second = make<ScriptedSortable>();
    Ref<PVTMediaGroupViewController> t = screen(second, "spotify");
    ASSERT_TRUE(second->option);
    EXPECT_EQ(second->option->mediaObjectAttributeName(), "key");
    EXPECT_TRUE(second->option->ascending());
    auto loose = make<ScriptedSortable>();
    Ref<PVTMediaGroupViewController> u = screen(loose, "");
    EXPECT_FALSE(loose->option);

    pick(*s, "Reset");
    EXPECT_FALSE(presentation->option);
    EXPECT_FALSE(s->tableHeaderView().sortButton().isActive()) << "the natural order again";
    EXPECT_TRUE(UserDefaults::standard().objectForKey("spotifyMediaGroupSortOption").isNil());
    EXPECT_FALSE(UserDefaults::standard().boolForKey("spotifyMediaGroupSortAscending"));
    t->viewWillAppear(false);
    EXPECT_FALSE(second->option) << "the family follows the reset when it appears";

    // A stored attribute no option sorts by counts as no sort.
    UserDefaults::standard().setObject(Value("tempo"), "spotifyMediaGroupSortOption");
    presentation->option = presentation->options[0];
    s->viewWillAppear(false);
    EXPECT_FALSE(presentation->option);
}

}  // namespace
}  // namespace mixlo::test
