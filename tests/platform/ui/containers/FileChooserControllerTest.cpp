// SPDX-License-Identifier: GPL-3.0-or-later
// The file chooser over real folders (links, a loop, a FIFO, hidden and
// special entries) and headless windows, judged by the drawn text runs and
// touches through the window.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ui/TextRun.h"
#include "platform/ui/containers/FileChooserController.h"
#include "platform/ui/entry/TextField.h"
#include "tests/platform/ui/containers/PresentingTest.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;

bool audioName(const std::string& name) { return fs::path(name).extension() == ".wav"; }

void touch(const fs::path& path) { std::ofstream(path) << "x"; }

class FileChooserControllerTest : public PresentingTest {
protected:
    void SetUp() override {
        PresentingTest::SetUp();
        base = fs::path(folder.path());
        fs::create_directories(base / "Sets");
        touch(base / "b.wav");
        touch(base / "a.wav");
        touch(base / "notes.txt");
        touch(base / ".hidden.wav");
        fs::create_directories(base / ".cache");
        touch(base / "Sets" / "inner.wav");
        fs::create_symlink(base / "a.wav", base / "link.wav");
        fs::create_symlink(base / "loop.wav", base / "loop.wav");
        fs::create_symlink(base / "missing.wav", base / "dangling.wav");
        ASSERT_EQ(mkfifo((base / "pipe.wav").c_str(), 0600), 0);
    }
    bool drawn(const std::string& text) {
        window->renderFrame();
        for (const TextRun& run : window->textRuns())
            if (run.text == text) return true;
        return false;
    }
    const TextRun* run(const std::string& text) {
        window->renderFrame();
        for (const TextRun& r : window->textRuns())
            if (r.text == text) return &r;
        return nullptr;
    }
    void tap(const TextRun& r) {
        const Point p{r.box.midX(), r.box.midY()};
        window->dispatchTouch(1, TouchPhase::Began, p);
        window->dispatchTouch(1, TouchPhase::Ended, p);
        advance(0.6);
    }

    TempFolder folder;
    fs::path base;
};

TEST_F(FileChooserControllerTest, ListingsShowFoldersThenAcceptedFilesAndSkipWhatCannotBeOpened) {
    using Entry = FileChooserController::Entry;
    EXPECT_EQ(FileChooserController::listFolder(base.string(), audioName),
              (std::vector<Entry>{{"Sets", true}, {"a.wav", false}, {"b.wav", false}, {"link.wav", false}}))
        << "hidden entries, the loop, the dangling link, the FIFO and other types are skipped";
    EXPECT_TRUE(FileChooserController::listFolder((base / "nowhere").string(), audioName).empty());
    EXPECT_TRUE(FileChooserController::listFolder((base / "a.wav").string(), audioName).empty());
    EXPECT_TRUE(FileChooserController::listFolder(base.string() + std::string("\0x", 2), audioName).empty())
        << "a name with a NUL byte is no folder";

    const fs::path many = base / "many";
    fs::create_directories(many);
    for (std::size_t i = 0; i < FileChooserController::kMaxEntries + 5; ++i)
        touch(many / ("f" + std::to_string(i) + ".wav"));
    EXPECT_EQ(FileChooserController::listFolder(many.string(), audioName).size(), FileChooserController::kMaxEntries);
}

TEST_F(FileChooserControllerTest, AFolderRowPushesAFileRowOrATypedPathPicksAndCancelPicksNothing) {
    const struct {
        const char* label;
        Size size;
        bool phone;
        bool popover;
    } cases[] = {{"tablet", {1024, 768}, false, true}, {"phone", {375, 667}, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        open(c.size, c.phone);
        auto source = make<View>(Rect{20, 20, 60, 44});
        root->view()->addSubview(source);
        std::vector<std::string> picked;
        int cancelled = 0;
        auto present = [&] {
            auto chooser = make<FileChooserController>(base.string(), audioName);
            chooser->setPickHandler([&](const std::string& path) { picked.push_back(path); });
            chooser->setCancelHandler([&] { ++cancelled; });
            chooser->presentFrom(*root, *source, false);
            settleFrames(*window, 4);
            return chooser;
        };
        WeakRef<FileChooserController> chooser(present().get());
        ASSERT_TRUE(chooser.lock()) << "it keeps itself while it shows";
        EXPECT_EQ(chooser.lock()->popover() != nullptr, c.popover);
        EXPECT_TRUE(drawn("a.wav") && drawn("Sets") && !drawn("notes.txt"));
        const TextRun* sets = run("Sets");
        ASSERT_TRUE(sets);
        tap(*sets);
        EXPECT_EQ(chooser.lock()->viewControllers().size(), 2u);
        const TextRun* inner = run("inner.wav");
        ASSERT_TRUE(inner);
        tap(*inner);
        settleFrames(*window, 4);
        EXPECT_EQ(picked, (std::vector<std::string>{(base / "Sets" / "inner.wav").string()}));
        EXPECT_FALSE(chooser.lock()) << "a closed chooser lets go of itself";

        chooser = WeakRef<FileChooserController>(present().get());
        TextField* field = chooser.lock()->pathField();
        ASSERT_TRUE(field);
        field->setText((base / "typed.flac").string());
        ASSERT_TRUE(field->delegate());
        field->delegate()->textFieldShouldReturn(*field);
        settleFrames(*window, 4);
        ASSERT_EQ(picked.size(), 2u);
        EXPECT_EQ(picked.back(), (base / "typed.flac").string()) << "the caller checks what a typed path holds";

        chooser = WeakRef<FileChooserController>(present().get());
        const TextRun* cancel = run("Cancel");
        ASSERT_TRUE(cancel);
        tap(*cancel);
        settleFrames(*window, 4);
        EXPECT_EQ(cancelled, 1);
        EXPECT_EQ(picked.size(), 2u);
        EXPECT_FALSE(chooser.lock());
        window->setRootViewController(nullptr);
    }
}

TEST_F(FileChooserControllerTest, InFolderModeOnlyFoldersAreListedAndChoosePicksTheListedOrTypedFolder) {
    open({1024, 768}, false);
    auto source = make<View>(Rect{20, 20, 60, 44});
    root->view()->addSubview(source);
    std::vector<std::string> picked;
    auto present = [&] {
        auto chooser = make<FileChooserController>(base.string());
        chooser->setPickHandler([&](const std::string& path) { picked.push_back(path); });
        chooser->presentFrom(*root, *source, false);
        settleFrames(*window, 4);
        return chooser;
    };
    WeakRef<FileChooserController> chooser(present().get());
    ASSERT_TRUE(chooser.lock());
    EXPECT_EQ(chooser.lock()->mode(), FileChooserController::Mode::Folder);
    EXPECT_TRUE(drawn("Sets"));
    EXPECT_FALSE(drawn("a.wav") || drawn("notes.txt")) << "files are no place to save into";
    EXPECT_FALSE(drawn("Open"));
    const TextRun* sets = run("Sets");
    ASSERT_TRUE(sets);
    tap(*sets);
    ASSERT_EQ(chooser.lock()->viewControllers().size(), 2u);
    EXPECT_FALSE(drawn("inner.wav"));
    ASSERT_TRUE(chooser.lock()->pathField());
    EXPECT_EQ(chooser.lock()->pathField()->text(), (base / "Sets").string());
    const TextRun* choose = run("Choose");
    ASSERT_TRUE(choose);
    tap(*choose);
    settleFrames(*window, 4);
    EXPECT_EQ(picked, (std::vector<std::string>{(base / "Sets").string()})) << "Choose picks the listed folder";
    EXPECT_FALSE(chooser.lock());

    chooser = WeakRef<FileChooserController>(present().get());
    TextField* field = chooser.lock()->pathField();
    ASSERT_TRUE(field && field->delegate());
    field->setText((base / "elsewhere").string());
    field->delegate()->textFieldShouldReturn(*field);
    settleFrames(*window, 4);
    EXPECT_EQ(picked.back(), (base / "elsewhere").string()) << "a typed folder is passed on for the caller to check";
    window->setRootViewController(nullptr);
}

}  // namespace
}  // namespace mixlo::test
