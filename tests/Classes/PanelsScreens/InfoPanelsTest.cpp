// SPDX-License-Identifier: GPL-3.0-or-later
// The info and accessories panels and the application's own pages, as a
// user sees them: rows from the drawn text runs, what a row opens from a
// browser on PATH that writes down its arguments.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/PanelsScreens/MXTAccessoriesPanelViewController.h"
#include "Classes/PanelsScreens/MXTInfoPanelViewController.h"
#include "Classes/PanelsScreens/PanelsScreenClasses.h"
#include "Classes/PanelsScreens/QOTWebViewController.h"
#include "platform/net/UrlEncoding.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/lists/ListClasses.h"
#include "tests/platform/runtime/EnvironmentGuard.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;

class InfoPanelsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        registerUiClasses();
        registerListClasses();
        registerPanelsScreenClasses();
        // A browser that appends each address it is given to a file.
        {
            std::ofstream script(bin_ / "xdg-open");
            script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened() << "'\n";
        }
        fs::permissions(bin_ / "xdg-open", fs::perms::owner_all);
        env_.set("PATH", bin_.path() + ":" + std::getenv("PATH"));
        env_.set("XDG_DATA_HOME", desktop_.path());
        env_.set("XDG_DATA_DIRS", desktop_.path());
        QOTAnalyticsController::setUp();
        QOTAnalyticsController::setListener(
            [this](std::int32_t event, const Dictionary&) { events_.push_back(event); });
    }
    void TearDown() override {
        if (window_) {
            settleFrames(*window_, 10, 0.05);
            window_->setRootViewController(nullptr);
        }
        window_ = nullptr;
        QOTAnalyticsController::setListener({});
        AlertPresenter::shared().removeAll();
        DeviceProfile::setCurrent(DeviceProfile::tablet());
        UiTest::TearDown();
    }
    std::string opened() const { return bin_ / "opened"; }
    // The addresses the browser was given, once there are `count` of them, in order of asking.
    std::vector<std::string> openedAddresses(std::size_t count) {
        std::vector<std::string> lines;
        for (int i = 0; i < 3000; ++i) {
            lines.clear();
            std::ifstream in(opened());
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            if (lines.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return lines;
    }
    template <class Panel>
    Ref<Panel> show(Ref<Panel> panel) {
        window_ = makeWindow({400, 900}, 1);
        window_->setCollectsTextRuns(true);
        navigation_ = make<NavigationController>(panel);
        window_->setRootViewController(navigation_);
        settleFrames(*window_, 2, 0.05);
        return panel;
    }
    std::vector<std::string> shownTexts() {
        window_->renderFrame();
        std::vector<TextRun> runs = window_->textRuns();
        std::stable_sort(runs.begin(), runs.end(),
                         [](const TextRun& a, const TextRun& b) { return a.box.minY() < b.box.minY() - 2; });
        std::vector<std::string> texts;
        for (const TextRun& run : runs) texts.push_back(run.text);
        return texts;
    }

    TempFolder bin_, desktop_;
    EnvironmentGuard env_;
    std::vector<std::int32_t> events_;
    Ref<Window> window_;
    Ref<NavigationController> navigation_;
};

TEST_F(InfoPanelsTest, InfoHasSixSectionsTheMiddleOnesFollowingTheirLists) {
    auto panel = show(make<MXTInfoPanelViewController>());
    TableView& table = panel->tableView();
    ASSERT_EQ(table.numberOfSections(), 6);
    const std::vector<int> rows{
        2, 4, 1, int(QOAppUtilities::socialChannels().size()), int(QOAppUtilities::relatedApps().size()), 1};
    for (int s = 0; s < 6; ++s) EXPECT_EQ(table.numberOfRows(s), rows[std::size_t(s)]) << "section " << s;
    EXPECT_EQ(rows[3], 3);
    EXPECT_EQ(panel->titleForHeader(table, 3), "Social");
    EXPECT_EQ(panel->titleForHeader(table, 4), localizedString("RelatedAppsHeader"));
    EXPECT_EQ(panel->numberOfRows(table, 6), 0);

    const auto texts = shownTexts();
    auto at = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) - texts.begin(); };
    EXPECT_LT(at(localizedString("IntroVideoTitle")), at(localizedString("TipsAndTricksTitle")));
    EXPECT_LT(at("Contact Support"), at("mixlo Accessories"));
    EXPECT_LT(at("mixlo on Facebook"), at("Twitter"));
    EXPECT_LT(at("Instagram"), at("About Mixlo"));
    EXPECT_LT(at("About Mixlo"), at("Mixlo " + QOAppUtilities::appVersion())) << "the version under the last row";
    EXPECT_NE(at("Info"), std::ptrdiff_t(texts.size())) << "the navigation title";
}

TEST_F(InfoPanelsTest, EachRowDoesItsOwnThing) {
    auto panel = show(make<MXTInfoPanelViewController>());
    TableView& table = panel->tableView();
    const std::string site = QOAppUtilities::kMakerSite;
    const std::string help = "utm_campaign=help";
    struct Case {
        IndexPath row;
        std::string opens;       // the start of the address the browser gets
        const char* pushes;      // the class of the controller pushed
        std::int32_t event = 0;  // the analytics event logged
    };
    const std::vector<Case> cases{
        {{0, 0}, site + "/videos/introduction", nullptr},
        {{0, 1}, site + "/videos/streaming", nullptr},
        {{1, 0}, "", "QOTWebViewController", QOTAnalyticsController::kShowTipsAndTricksEvent},
        {{1, 1}, site + "/handbook?", nullptr},
        {{1, 2}, site + "/support?", nullptr},
        {{2, 0}, "", "MXTAccessoriesPanelViewController", QOTAnalyticsController::kShowAccessoriesEvent},
        // The service's app address is refused: its web page opens.
        {{3, 0}, "https://www.facebook.com/mixloapp", nullptr},
        {{3, 2}, "https://www.instagram.com/mixloapp", nullptr},
        {{4, 0}, site + "/apps/pictra?", nullptr},
        {{5, 0}, "", "QOTWebViewController", 0},
    };
    std::size_t expectedOpens = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row.section << "," << c.row.row);
        events_.clear();
        panel->didSelectRow(table, c.row);
        settleFrames(*window_, 10, 0.05);
        ViewController* top = navigation_->topViewController();
        if (c.pushes) {
            ASSERT_TRUE(top);
            EXPECT_EQ(top->className(), c.pushes);
            navigation_->popViewControllerAnimated(false);
            settleFrames(*window_, 2, 0.05);
        } else {
            EXPECT_EQ(top, panel.get());
        }
        EXPECT_EQ(events_, c.event ? std::vector<std::int32_t>{c.event} : std::vector<std::int32_t>{});
        if (!c.opens.empty()) {
            const auto addresses = openedAddresses(++expectedOpens);
            ASSERT_EQ(addresses.size(), expectedOpens);
            EXPECT_TRUE(addresses.back().starts_with(c.opens)) << addresses.back();
            EXPECT_EQ(addresses.back().find(help) != std::string::npos, c.opens.ends_with("?"));
        }
    }
    // Without a mail program the support row tells the address in an alert.
    panel->didSelectRow(table, {1, 3});
    ASSERT_EQ(AlertPresenter::shared().pendingAlerts().size(), 1u);
    EXPECT_EQ(openedAddresses(expectedOpens).size(), expectedOpens) << "nothing else was opened";
}

TEST_F(InfoPanelsTest, AccessoriesListTheCableAndTenControllersEachOpeningItsTaggedPage) {
    auto panel = show(make<MXTAccessoriesPanelViewController>());
    TableView& table = panel->tableView();
    ASSERT_EQ(table.numberOfSections(), 2);
    EXPECT_EQ(table.numberOfRows(0), 1);
    EXPECT_EQ(table.numberOfRows(1), 10);
    const Array list = MXTAccessoriesPanelViewController::accessories();
    int details = 0;
    for (const Value& section : list)
        for (const Value& row : section.dictionaryValue().find("rows")->arrayValue())
            details += row.dictionaryValue().find("detail") ? 1 : 0;
    EXPECT_EQ(details, 1) << "only the cable has a detail line";

    const auto texts = shownTexts();
    auto at = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) - texts.begin(); };
    EXPECT_LT(at("Griffin DJ Cable"), at(localizedString("GriffinDJCableText")));
    EXPECT_LT(at(localizedString("GriffinDJCableText")), at("Reloop Mixon4"));
    EXPECT_LT(at("Reloop Mixtour"), at("Philips M1X-DJ"));
    EXPECT_NE(at("Philips M1X-DJ"), std::ptrdiff_t(texts.size()));

    // The two DDJ rows show the same picture; every row has one.
    auto picture = [&](IndexPath path) {
        TableViewCell* cell = table.cellForRow(path);
        auto* view = cell ? dynamic_cast<ImageView*>(cell->contentView().viewWithTag(123)) : nullptr;
        return view ? view->image() : nullptr;
    };
    for (int row = 0; row < 10; ++row) EXPECT_TRUE(picture({1, row})) << "row " << row;
    ASSERT_TRUE(picture({1, 3}));
    EXPECT_EQ(picture({1, 3}), picture({1, 4}));

    // On a phone the source names the phone.
    for (bool phone : {false, true}) {
        DeviceProfile::setCurrent(phone ? DeviceProfile::phone() : DeviceProfile::tablet());
        panel->didSelectRow(table, {1, 2});
        const auto addresses = openedAddresses(phone ? 2 : 1);
        ASSERT_EQ(addresses.size(), phone ? 2u : 1u);
        const std::string& url = addresses.back();
        EXPECT_TRUE(url.starts_with(std::string(QOAppUtilities::kMakerSite) + "/hardware/mixtour?")) << url;
        const auto query = queryAsDictionary(url);
        EXPECT_EQ(query.at("utm_source"), phone ? "mixlo-iphone" : "mixlo-ipad");
        EXPECT_EQ(query.at("utm_medium"), "app");
        EXPECT_EQ(query.at("utm_content"), QOAppUtilities::appVersion());
        EXPECT_EQ(query.at("utm_campaign"), "accessories");
        EXPECT_EQ(query.at("lang"), "English");
    }
}

TEST_F(InfoPanelsTest, TheAboutPageShowsItsTextAndOpensItsLinkInTheBrowser) {
    auto page = show(make<QOTWebViewController>("About.html"));
    const auto texts = shownTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "About Mixlo"), texts.end()) << "titled by the page";
    const TextRun* link = findTextRun(window_->textRuns(), "www.mixlo.app");
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->underline);
    tapAt(*window_, *window_, {link->box.midX(), link->box.midY()});
    const auto addresses = openedAddresses(1);
    ASSERT_EQ(addresses.size(), 1u);
    EXPECT_EQ(addresses[0], "https://www.mixlo.app");

    auto tips = show(make<QOTWebViewController>("TipsAndTricks.html"));
    EXPECT_TRUE(findTextRun(window_->textRuns(), "Pre-listening"));
}

// A page's images come from its own folder only; links elsewhere than the web keep their text.
TEST_F(InfoPanelsTest, BundledPagesLoadImagesOnlyFromTheirFolder) {
    TempFolder outside;
    const std::string folder = fs::path(resourcesFolder()) / "Html";
    struct Case {
        std::string url;
        bool allowed;
    };
    fs::create_symlink(outside / "x.png", outside / "link.png");
    const std::vector<Case> cases{
        {Url::fileURL(folder + "/missing.png").string, false},
        {Url::fileURL(folder + "/About.html").string, true},
        {Url::fileURL(folder + "/../Images/button.png").string, false},
        {Url::fileURL(fs::path(folder).parent_path() / "Images/button.png").string, false},
        {"file://evil.example" + folder + "/About.html", false},
        {"https://www.mixlo.app/x.png", false},
        {Url::fileURL(outside / "link.png").string, false},
    };
    for (const Case& c : cases) EXPECT_EQ(QOTWebViewController::isFileInFolder(c.url, folder), c.allowed) << c.url;
}

}  // namespace
}  // namespace mixlo::test
