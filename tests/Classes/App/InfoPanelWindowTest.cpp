// SPDX-License-Identifier: GPL-3.0-or-later
// The information panel in MixloApp's window: opened from the deck screen's
// info button with the mouse, its rows read from the text-run log, a row's
// page handed to the desktop's opener (a fake on PATH recording what it is
// given), the support row, with no mail program, telling the address, and
// an accessory's row handing over its page tagged with where it was opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Classes/App/Support/QOAppUtilities.h"
#include "tests/support/AppWindow.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Xvfb.h"

namespace {

namespace fs = std::filesystem;
using App = mixlo::test::AppWindow;

// The landscape top strip's info button (44 x 44 at 8, 16).
constexpr double kInfoX = 30, kInfoY = 38;

std::vector<std::string> lines(const std::string& path) {
    std::vector<std::string> all;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

TEST(InfoPanelWindow, TheInfoButtonOpensTheRowsAndARowOpensItsPage) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder, bin, desktop;
    const std::string opened = bin / "opened";
    {
        std::ofstream script(bin / "xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    App app(folder);
    // No desktop entries: no mail program handles mailto.
    ASSERT_TRUE(app.start({}, {{"PATH", bin.path() + ":" + std::getenv("PATH")},
                               {"XDG_DATA_HOME", desktop.path()},
                               {"XDG_DATA_DIRS", desktop.path()}}))
        << app.output();

    app.click(kInfoX, kInfoY);
    for (const char* row : {"Introduction Video", "Tips & Tricks", "Online Help", "Contact Support"})
        EXPECT_TRUE(app.waitForRun(row)) << row << ": " << app.runTexts();
    const auto help = app.waitForRun("Online Help");
    ASSERT_TRUE(help) << app.runTexts();
    EXPECT_LT(help->x, 400) << "in the popover at the left, under its button";

    app.click(help->midX(), help->midY());
    ASSERT_TRUE(mixlo::test::waitFor([&] { return !lines(opened).empty(); }, 20.0)) << app.output();
    const std::vector<std::string> pages = lines(opened);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].rfind(std::string(mixlo::QOAppUtilities::kMakerSite) + "/support?", 0), 0u) << pages[0];
    EXPECT_NE(pages[0].find("utm_campaign=help"), std::string::npos) << pages[0];

    // The support row: no mail program here, so an alert tells the address.
    const auto support = app.waitForRun("Contact Support");
    ASSERT_TRUE(support);
    app.click(support->midX(), support->midY());
    const std::string address = mixlo::QOAppUtilities::kSupportAddress;
    EXPECT_TRUE(mixlo::test::waitFor(
        [&] {
            for (const auto& run : app.runs())
                if (run.text.find(address) != std::string::npos && run.opacity > 0.99) return true;
            return false;
        },
        20.0))
        << app.runTexts();
    EXPECT_EQ(lines(opened).size(), 1u) << "nothing else opened";

    // Accessories: a controller's row opens its page on the maker's site, tagged.
    const auto ok = app.waitForRun("OK");
    ASSERT_TRUE(ok) << app.runTexts();
    app.click(ok->midX(), ok->midY());
    std::optional<mixlo::test::LoggedRun> accessories;
    ASSERT_TRUE(mixlo::test::waitFor(
        [&] {
            for (const auto& run : app.runs())
                if (run.text.ends_with(" Accessories") && run.opacity > 0.99) accessories = run;
            return accessories.has_value();
        },
        20.0))
        << app.runTexts();
    app.click(accessories->midX(), accessories->midY());
    const auto mixtour = app.waitForRun("Reloop Mixtour");
    ASSERT_TRUE(mixtour) << app.runTexts();
    app.click(mixtour->midX(), mixtour->midY());
    ASSERT_TRUE(mixlo::test::waitFor([&] { return lines(opened).size() == 2; }, 20.0)) << app.output();
    const std::string page = lines(opened)[1];
    EXPECT_EQ(page.rfind(std::string(mixlo::QOAppUtilities::kMakerSite) + "/hardware/mixtour?", 0), 0u) << page;
    for (const char* tag : {"utm_source=mixlo-ipad", "utm_medium=app", "utm_campaign=accessories", "lang="})
        EXPECT_NE(page.find(tag), std::string::npos) << tag << " in " << page;

    ASSERT_TRUE(app.stop()) << app.output();
    EXPECT_EQ(app.output().find("Error:"), std::string::npos) << app.output();
}

}  // namespace
