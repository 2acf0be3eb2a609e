// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/Settings/MXTDefaults.h"
#include "MixloTestPaths.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/PropertyList.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/settings/SettingsPageController.h"
#include "platform/ui/settings/SettingsValuesController.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/Processes.h"
#include "tests/support/TestHome.h"

using namespace mixlo;

namespace {
const std::string kPages = MIXLO_SOURCE_DIR "/resources/Settings";
using Type = SettingsSpecifier::Type;

class SettingsPagesDrivingTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        DeviceProfile device = DeviceProfile::tablet();
        device.activeProcessorCount = 2;
        device.is64BitBuild = true;
        table_ = MXTDefaults::defaultsTable(device, MIXLO_SOURCE_DIR "/resources");
        UserDefaults::standard().registerDefaults(table_);
        root_ = make<SettingsPageController>(kPages, "Root", "Settings");
        navigation_ = make<NavigationController>(root_);
        window_ = test::makeWindow({768, 1024}, 1);
        window_->setRootViewController(navigation_);
        settle();
    }
    void TearDown() override {
        window_->setRootViewController(nullptr);
        UiTest::TearDown();
    }

    void settle() { settleFrames(*window_); }
    void tap(const View& view) {
        test::tapAt(*window_, view, {view.bounds().size.width / 2, view.bounds().size.height / 2});
        settle();
    }
    TableViewCell& showRow(TableViewController& page, IndexPath path) {
        page.tableView().scrollToRow(path, TableViewScrollPosition::Middle, false);
        window_->renderFrame();
        TableViewCell* cell = page.tableView().cellForRow(path);
        EXPECT_TRUE(cell);
        return *cell;
    }
    // What the row shows, as the value it stands for.
    static Value shown(const SettingsSpecifier& s, TableViewCell& cell) {
        switch (s.type()) {
        case Type::ToggleSwitch:
            return static_cast<Switch&>(*cell.accessoryView()).isOn() ? s.trueValue() : s.falseValue();
        case Type::Slider:
            return static_cast<Slider&>(*cell.accessoryView()->subviews().front()).value();
        default:
            for (std::size_t i = 0; i < s.titles().size(); ++i)
                if (s.titles()[i] == cell.detailTextLabel()->text()) return s.values()[i];
            return Value();
        }
    }
    // A value the row can show that is not the registered one.
    static Value another(const SettingsSpecifier& s, const Value& registered) {
        if (s.type() == Type::ToggleSwitch) return !registered.boolValue();
        if (s.type() == Type::Slider)
            return registered.doubleValue() == s.maximumValue() ? s.minimumValue() : s.maximumValue();
        for (const Value& v : s.values())
            if (v != registered) return v;
        return Value();
    }
    // The defaults file as another program reads it: to binary and back to XML.
    Dictionary storedByPlistutil() {
        EXPECT_TRUE(UserDefaults::standard().synchronize());
        const std::string file = UserDefaults::standard().path();
        const std::string binary = home_.home() + "/check.bin", xml = home_.home() + "/check.xml";
        EXPECT_EQ(test::commandOutput("plistutil -i '" + file + "' -o '" + binary + "' -f bin && plistutil -i '" +
                                      binary + "' -o '" + xml + "' -f xml && echo ok"),
                  "ok\n");
        Data bytes;
        EXPECT_TRUE(readWholeFile(xml, bytes));
        EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("<?xml"), std::string::npos);
        return PropertyList::fromData(bytes).dictionaryValue();
    }

    test::TestHome home_{"settings-pages"};
    Dictionary table_;
    Ref<SettingsPageController> root_;
    Ref<NavigationController> navigation_;
    Ref<Window> window_;
};
}  // namespace

TEST_F(SettingsPagesDrivingTest, DrivingEveryControlStoresItsDefaultAndRemovingItShowsTheRegisteredValue) {
    std::size_t driven = 0;
    for (int child = 0; child < root_->tableView().numberOfRows(0); ++child) {
        tap(showRow(*root_, {0, child}));
        auto* page = dynamic_cast<SettingsPageController*>(navigation_->topViewController());
        ASSERT_TRUE(page && page != root_.get());
        SCOPED_TRACE(page->reader()->file());

        std::vector<std::pair<IndexPath, Ref<SettingsSpecifier>>> rows;
        for (int s = 0; s < page->tableView().numberOfSections(); ++s)
            for (int r = 0; r < page->tableView().numberOfRows(s); ++r)
                if (Ref<SettingsSpecifier> spec = page->reader()->specifierAt(r, s); table_.contains(spec->key()))
                    rows.push_back({{s, r}, spec});

        for (const auto& [path, spec] : rows) {
            SCOPED_TRACE(spec->key());
            const Value registered = table_.get(spec->key());
            const Value other = another(*spec, registered);
            // A value stored elsewhere shows at once.
            UserDefaults::standard().setObject(other, spec->key());
            EXPECT_EQ(shown(*spec, showRow(*page, path)), other);
            // Then the user puts the default back.
            TableViewCell& cell = showRow(*page, path);
            switch (spec->type()) {
            case Type::ToggleSwitch:
                tap(*cell.accessoryView());
                break;
            case Type::Slider: {
                auto& slider = static_cast<Slider&>(*cell.accessoryView()->subviews().front());
                slider.setValue(registered.doubleValue());
                slider.sendActionsForControlEvents(ControlEventValueChanged);
                break;
            }
            default: {
                tap(cell);
                auto* values = dynamic_cast<SettingsValuesController*>(navigation_->topViewController());
                ASSERT_TRUE(values);
                tap(showRow(*values, {0, int(*spec->indexOfValue(registered))}));
                navigation_->popViewControllerAnimated(false);
                settle();
            }
            }
            EXPECT_EQ(UserDefaults::standard().objectForKey(spec->key()), registered);
            ++driven;
        }
        const Dictionary stored = storedByPlistutil();
        for (const auto& [path, spec] : rows) {
            ASSERT_TRUE(stored.contains(spec->key())) << spec->key();
            EXPECT_EQ(stored.get(spec->key()), table_.get(spec->key())) << spec->key();
        }
        // Removing the user's value shows the registered one again.
        for (const auto& [path, spec] : rows) {
            UserDefaults::standard().setObject(another(*spec, table_.get(spec->key())), spec->key());
            UserDefaults::standard().removeObject(spec->key());
            EXPECT_EQ(shown(*spec, showRow(*page, path)), table_.get(spec->key())) << spec->key();
        }
        const Dictionary after = storedByPlistutil();
        for (const auto& [path, spec] : rows) EXPECT_FALSE(after.contains(spec->key())) << spec->key();

        navigation_->popViewControllerAnimated(false);
        settle();
    }
    EXPECT_EQ(driven, 62u);
}
