// SPDX-License-Identifier: GPL-3.0-or-later
// The gallery on a real X server (a private Xvfb per test): in this process
// with the SDL back end, and as the ui_gallery program a user starts; plus
// the program's headless PNG.
#include <sys/wait.h>

#include <string>

#include "platform/ui/TextRun.h"
#include "platform/ui/containers/TabBar.h"
#include "platform/ui/lists/TableView.h"
#include "tests/platform/ui/ShownWindow.h"
#include "tests/platform/ui/gallery/program/Gallery.h"
#include "tests/support/XwdImage.h"

namespace mixlo::test {
namespace {

using gallery::Gallery;

constexpr Size kPoints{1024, 768};

// The gallery's Lists tab title sits fourth of eight along the bottom.
constexpr Point kListsTab{kPoints.width * 3.5 / 8, kPoints.height - TabBar::kHeight / 2};

int exitCode(std::optional<int> status) { return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1; }

TEST(GalleryWindow, ThreeWheelClicksMoveTheTable120Points) {
    if (!insideXvfb()) return;
    ShownWindow shown("Widget gallery wheel", kPoints, 1);
    ASSERT_TRUE(shown.window);
    shown.window->setCollectsTextRuns(true);
    Ref<Error> error;
    Ref<Gallery> gallery = Gallery::load(MIXLO_GALLERY_FILE, &error);
    ASSERT_TRUE(gallery) << error->localizedDescription();
    shown.window->setRootViewController(gallery);
    ASSERT_TRUE(shown.settle());

    shown.xdotool("mousemove --sync --window " + shown.xid + " " + std::to_string(int(kListsTab.x)) + " " +
                  std::to_string(int(kListsTab.y)) + " click 1");
    TableView& table = *gallery->widget<TableView>("table");
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return table.window() != nullptr; }, kWait)) << "the Lists tab shows";
    ASSERT_TRUE(shown.settle());
    const TextRun* row = findTextRun(shown.window->textRuns(), "Row 0-05");
    ASSERT_TRUE(row);
    const double before = row->box.minY();

    shown.xdotool("mousemove --sync --window " + shown.xid + " 300 300 click 5 click 5 click 5");
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return table.contentOffset().y >= 120; }, kWait));
    EXPECT_EQ(table.contentOffset().y, 120);
    ASSERT_TRUE(shown.settle());
    row = findTextRun(shown.window->textRuns(), "Row 0-05");
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(row->box.minY(), before - 120) << "the logged row moved with it";
    shown.window->setRootViewController(nullptr);
}

TEST(GalleryProgram, OpensAWindowWhoseTabsAUserCanClick) {
    if (!insideXvfb()) return;
    TempFolder folder;
    ChildGuard program(spawnProcess({MIXLO_UI_GALLERY, "--scale", "1"}, {folder / "out.txt", "", true}));
    ASSERT_GT(program.pid(), 0);
    const std::string xid = findWindowNamed("Widget gallery", kWait);
    ASSERT_FALSE(xid.empty());
    const std::string capture = folder / "capture.xwd";
    // The top-left corner: the Controls page's white, then the Lists table's grey section header.
    auto corner = [&] {
        commandOutput("xwd -silent -id " + xid + " -out " + capture);
        XwdImage image = XwdImage::read(capture);
        EXPECT_TRUE(image.ok()) << image.error();
        return image.rgb(4, 4);
    };
    ASSERT_TRUE(waitFor([&] { return corner() == std::array<int, 3>{255, 255, 255}; }, kWait));
    commandOutput("xdotool mousemove --sync --window " + xid + " " + std::to_string(int(kListsTab.x)) + " " +
                  std::to_string(int(kListsTab.y)) + " click 1");
    EXPECT_TRUE(waitFor([&] { return corner() != std::array<int, 3>{255, 255, 255}; }, kWait));
}

TEST(GalleryProgram, RendersATabHeadlessIntoAPng) {
    TempFolder folder;
    const std::string png = folder / "gallery.png";
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), MIXLO_UI_GALLERY);
        return exitCode(waitForExit(spawnProcess(args, {folder / "out.txt", "", true}), 60));
    };
    ASSERT_EQ(run({"--headless", "--png", png, "--scale", "2", "--tab", "Lists"}), 0);
    Png image(png);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image.width(), 2048);
    EXPECT_EQ(image.height(), 1536);
    EXPECT_NE(image.rgb(8, 8), (std::array<int, 3>{255, 255, 255})) << "the Lists tab's section header";
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"--headless"}, {"--png", png}, {"--headless", "--png", png, "--tab", "Nowhere"}, {"--scale", "3"}})
        EXPECT_EQ(run(bad), 2) << bad.back();
}

}  // namespace
}  // namespace mixlo::test
