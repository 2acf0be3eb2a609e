// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/PropertyList.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/entry/TextField.h"
#include "platform/ui/settings/SettingsPageController.h"
#include "platform/ui/settings/SettingsValuesController.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestHome.h"

using namespace mixlo;

namespace {
Value item(std::initializer_list<std::pair<std::string, Value>> entries) { return Dictionary(entries); }

// A page of every kind of row, with a child page beside it.
void writeFixture(const std::string& folder) {
    const Array page{
        item({{"Type", "PSGroupSpecifier"}, {"Title", "Main"}, {"FooterText", "Own footer"}}),
        item({{"Type", "PSToggleSwitchSpecifier"},
              {"Key", "TestRegistered"},
              {"Title", "Registered"},
              {"DefaultValue", true}}),
        item({{"Type", "PSToggleSwitchSpecifier"},
              {"Key", "TestUnregistered"},
              {"Title", "Unregistered"},
              {"DefaultValue", true}}),
        item({{"Type", "PSMultiValueSpecifier"},
              {"Key", "TestClass"},
              {"Title", "Kind"},
              {"Values", Array{"FirstKind", "SecondKind"}},
              {"Titles", Array{"First", "Second"}}}),
        item({{"Type", "PSTitleValueSpecifier"},
              {"Key", "TestClass"},
              {"Title", "Now"},
              {"Values", Array{"FirstKind", "SecondKind"}},
              {"Titles", Array{"First", "Second"}}}),
        item({{"Type", "PSTextFieldSpecifier"}, {"Key", "TestName"}, {"Title", "Name"}}),
        item({{"Type", "PSGroupSpecifier"}, {"Title", "More"}, {"Key", "TestMoreGroup"}}),
        item({{"Type", "PSChildPaneSpecifier"}, {"Title", "Child"}, {"File", "Child"}}),
        item({{"Type", "CustomViewSpecifier"}, {"Key", "TestButton"}, {"Title", "Press"}}),
    };
    ASSERT_TRUE(PropertyList::writeFile(Dictionary{{"PreferenceSpecifiers", page}}, folder + "/Page.plist",
                                        PropertyList::Format::XML));
    ASSERT_TRUE(PropertyList::writeFile(
        Dictionary{{"PreferenceSpecifiers", Array{item({{"Type", "PSToggleSwitchSpecifier"}, {"Key", "TestChild"}})}}},
        folder + "/Child.plist", PropertyList::Format::XML));
}

class RecordingDelegate : public SettingsPageDelegate {
public:
    void settingsPageWillShow(SettingsPageController& page) override { shown.push_back(&page); }
    Ref<TableViewCell> cellForSpecifier(SettingsPageController&, TableView&, const SettingsSpecifier& s) override {
        auto cell = make<TableViewCell>(TableViewCellStyle::Default, s.key());
        cell->textLabel().setText("Drawn " + s.title());
        return cell;
    }
    void didSelectCustomViewSpecifier(SettingsPageController&, TableView&, const SettingsSpecifier& s) override {
        selected.push_back(s.key());
    }
    std::optional<std::string> titleForFooter(SettingsPageController&, TableView&, int section) override {
        if (section == 1) return std::string("Delegate footer");
        return std::nullopt;
    }
    std::vector<SettingsPageController*> shown;
    std::vector<std::string> selected;
};

class SettingsPageControllerTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        writeFixture(pages_.path());
        UserDefaults::standard().registerDefaults(Dictionary{{"TestRegistered", false}});
        page_ = make<SettingsPageController>(pages_.path(), "Page", "Page");
        page_->setDelegate(&delegate_);
        navigation_ = make<NavigationController>(page_);
        window_ = test::makeWindow({400, 700}, 1);
        window_->setRootViewController(navigation_);
        observer_ = NotificationCenter::defaultCenter().addObserver(
            kSettingsPageSettingChangedNotification, nullptr,
            [this](const Notification& n) { posted_.push_back(n.userInfo.get("key").stringValue()); });
        settle();
    }
    void TearDown() override {
        window_->setRootViewController(nullptr);
        for (const char* key : {"TestRegistered", "TestUnregistered", "TestClass", "TestName", "TestChild"})
            UserDefaults::standard().removeObject(key);
        UserDefaults::standard().unregisterDefault("TestRegistered");
        UiTest::TearDown();
    }
    void settle() { settleFrames(*window_); }
    void tap(const View& view) {
        test::tapAt(*window_, view, {view.bounds().size.width / 2, view.bounds().size.height / 2});
        settle();
    }
    TableViewCell& cell(TableViewController& c, int section, int row) {
        TableViewCell* shown = c.tableView().cellForRow({section, row});
        EXPECT_TRUE(shown) << section << "," << row;
        return *shown;
    }
    bool switchOn(int row) { return static_cast<Switch&>(*cell(*page_, 0, row).accessoryView()).isOn(); }

    test::TestHome home_{"settings-page"};
    TempFolder pages_;
    RecordingDelegate delegate_;
    Ref<SettingsPageController> page_;
    Ref<NavigationController> navigation_;
    Ref<Window> window_;
    Ref<NotificationObserver> observer_;
    std::vector<std::string> posted_;
};
}  // namespace

TEST_F(SettingsPageControllerTest, RowsShowStoredThenRegisteredValuesAndTheDefaultOnlyForUnregisteredKeys) {
    ASSERT_EQ(delegate_.shown, std::vector<SettingsPageController*>{page_.get()});
    EXPECT_FALSE(switchOn(0));  // registered NO beats the page's YES
    EXPECT_TRUE(switchOn(1));   // nobody registered it: the page's default
    EXPECT_EQ(page_->titleForFooter(page_->tableView(), 0), "Own footer");
    EXPECT_EQ(page_->titleForFooter(page_->tableView(), 1), "Delegate footer");
    EXPECT_EQ(cell(*page_, 1, 1).textLabel().text(), "Drawn Press");

    // Changes made anywhere reach the shown rows.
    UserDefaults::standard().setObject(true, "TestRegistered");
    UserDefaults::standard().setObject("SecondKind", "TestClass");
    EXPECT_TRUE(switchOn(0));
    EXPECT_EQ(cell(*page_, 0, 2).detailTextLabel()->text(), "Second");
    EXPECT_EQ(cell(*page_, 0, 3).detailTextLabel()->text(), "Second");
    // A stored name the page does not list shows as nothing.
    UserDefaults::standard().setObject("../../SomethingElse", "TestClass");
    EXPECT_EQ(cell(*page_, 0, 2).detailTextLabel()->text(), "");
    EXPECT_TRUE(posted_.empty());

    // Flipping a switch stores the flipped value and says which key changed.
    tap(*cell(*page_, 0, 1).accessoryView());
    EXPECT_EQ(UserDefaults::standard().objectForKey("TestUnregistered"), Value(false));
    EXPECT_EQ(posted_, std::vector<std::string>{"TestUnregistered"});
}

TEST_F(SettingsPageControllerTest, AChoiceListChecksOnlyAListedStoredValueAndStoresOnlyListedOnes) {
    UserDefaults::standard().setObject("UnlistedKind", "TestClass");
    tap(cell(*page_, 0, 2));
    auto* values = dynamic_cast<SettingsValuesController*>(navigation_->topViewController());
    ASSERT_TRUE(values);
    for (int row = 0; row < 2; ++row) EXPECT_EQ(cell(*values, 0, row).accessoryType(), TableViewCellAccessory::None);

    tap(cell(*values, 0, 1));
    EXPECT_EQ(UserDefaults::standard().objectForKey("TestClass"), Value("SecondKind"));
    EXPECT_EQ(cell(*values, 0, 0).accessoryType(), TableViewCellAccessory::None);
    EXPECT_EQ(cell(*values, 0, 1).accessoryType(), TableViewCellAccessory::Checkmark);
    tap(cell(*values, 0, 0));
    EXPECT_EQ(UserDefaults::standard().objectForKey("TestClass"), Value("FirstKind"));
    EXPECT_EQ(cell(*values, 0, 0).accessoryType(), TableViewCellAccessory::Checkmark);
    EXPECT_EQ(posted_, (std::vector<std::string>{"TestClass", "TestClass"}));

    navigation_->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(cell(*page_, 0, 2).detailTextLabel()->text(), "First");
}

TEST_F(SettingsPageControllerTest, TextFieldsChildPagesAndCustomRowsDoTheirPart) {
    // Typed text is stored when Return ends the editing, not before.
    auto& field = static_cast<TextField&>(*cell(*page_, 0, 4).accessoryView());
    tap(field);
    window_->dispatchTextInput("Mine");
    EXPECT_TRUE(UserDefaults::standard().objectForKey("TestName").isNil());
    EXPECT_TRUE(window_->dispatchKeyDown({"\r"}));
    EXPECT_EQ(UserDefaults::standard().objectForKey("TestName"), Value("Mine"));
    EXPECT_EQ(posted_, std::vector<std::string>{"TestName"});

    tap(cell(*page_, 1, 1));
    EXPECT_EQ(delegate_.selected, std::vector<std::string>{"TestButton"});

    tap(cell(*page_, 1, 0));
    auto* child = dynamic_cast<SettingsPageController*>(navigation_->topViewController());
    ASSERT_TRUE(child && child != page_.get());
    EXPECT_EQ(child->delegate(), &delegate_);
    EXPECT_EQ(delegate_.shown.back(), child);
    EXPECT_EQ(child->reader()->file(), "Child");
}

TEST_F(SettingsPageControllerTest, HiddenKeysTakeRowsAndGroupsOutAndBringThemBack) {
    struct Case {
        std::set<std::string> hidden;
        bool animated;
        std::vector<int> rows;  // per section
    } cases[] = {
        {{"TestUnregistered", "TestName"}, true, {3, 2}},
        {{"TestMoreGroup"}, true, {5}},
        {{"TestMoreGroup", "TestClass"}, false, {3}},
        {{}, true, {5, 2}},
    };
    test::LogCapture log;  // an update the table cannot follow would be logged and reloaded
    for (const Case& c : cases) {
        page_->setHiddenKeys(c.hidden, c.animated);
        settle();
        TableView& table = page_->tableView();
        ASSERT_EQ(table.numberOfSections(), int(c.rows.size()));
        for (int s = 0; s < int(c.rows.size()); ++s) EXPECT_EQ(table.numberOfRows(s), c.rows[s]);
        for (IndexPath path : table.visibleIndexPaths())
            EXPECT_FALSE(c.hidden.contains(page_->reader()->specifierAt(path.row, path.section)->key()));
    }
    EXPECT_EQ(log.lines, std::vector<std::string>{});
}
