// SPDX-License-Identifier: GPL-3.0-or-later
// "My Files" over real files (a WAV, links, a loop, a FIFO, text dressed as
// audio) in a headless phone window: what a pick loads and lists, what it
// refuses, and the list's editing, judged by the drawn text runs.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Classes/LibraryScreens/PVDocumentsViewController.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/entry/TextField.h"
#include "tests/Classes/LibraryScreens/FakeLibraryController.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/LogCapture.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;

Ref<PVMediaDocument> documentOf(const Ref<Object>& item) {
    return Ref<PVMediaDocument>(dynamic_cast<PVMediaDocument*>(item.get()));
}

class DocumentTrack : public Object {
    MIXLO_OBJECT(DocumentTrack)
public:
    Ref<PVMediaDocument> document;
};
MIXLO_DEFINE_CLASS(DocumentTrack, Object) {
    builder.property("mediaObject", [](DocumentTrack& t) { return Value(t.document); });
}

// The application's answer: a track per document.
class DocumentTracks : public PVMediaObjectExtendedInfoDataSource {
public:
    Ref<Object> trackForMediaObject(Object& object) override {
        auto* document = dynamic_cast<PVMediaDocument*>(&object);
        if (!document) return nullptr;
        auto track = make<DocumentTrack>();
        track->document = Ref<PVMediaDocument>(document);
        return track;
    }
};

// A recent-documents list as the application keeps it: a file once, newest
// first, announced as indexed changes.
class FakeDocuments : public Object, public PVDocumentsMostRecentDataSource {
    MIXLO_OBJECT(FakeDocuments)
public:
    std::vector<Ref<Object>> list;

    std::vector<Ref<Object>> recentDocumentTracks() override { return list; }
    void insertDocumentTrack(const Ref<Object>& track, std::size_t index) override {
        const Url url = static_cast<DocumentTrack&>(*track).document->URL();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (static_cast<DocumentTrack&>(*list[i]).document->URL() == url) {
                removeObjectFromTracksAtIndex(i);
                break;
            }
        index = std::min(index, list.size());
        willChange(ChangeKind::Insertion, {index}, "tracks");
        list.insert(list.begin() + std::ptrdiff_t(index), track);
        didChange(ChangeKind::Insertion, {index}, "tracks");
    }
    void removeObjectFromTracksAtIndex(std::size_t index) override {
        willChange(ChangeKind::Removal, {index}, "tracks");
        list.erase(list.begin() + std::ptrdiff_t(index));
        didChange(ChangeKind::Removal, {index}, "tracks");
    }
    void moveTrackAtIndex(std::size_t, std::size_t) override {}
    void clear() override {
        willChangeValueForKey("tracks");
        list.clear();
        didChangeValueForKey("tracks");
    }
};
MIXLO_DEFINE_CLASS(FakeDocuments, Object) {
    builder.property("tracks", [](FakeDocuments& d) {
        Array a;
        for (const auto& t : d.list) a.push_back(Value(t));
        return Value(std::move(a));
    });
}

class DocumentsScreenTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        wasPhone_ = screenIsPhone();
        setScreenIsPhone(true);
        previousTracks_ = PVMediaObjectExtendedInfoDataSource::sharedDataSource();
        PVMediaObjectExtendedInfoDataSource::setSharedDataSource(make<DocumentTracks>());
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
        base_ = fs::path(folder_.path());
        makeMediaFile((base_ / "tone.wav").string(), 1);
        documents_ = make<FakeDocuments>();
        library_.setDocumentsDataSource(documents_);
        screen_ = make<PVDocumentsViewController>();
        screen_->setLibrary(&library_);
        screen_->setChooserFolder(base_.string());
        window_ = makeWindow({375, 667}, 1);
        window_->setCollectsTextRuns(true);
        window_->setRootViewController(make<NavigationController>(screen_));
        settleFrames(*window_, 3);
    }
    void TearDown() override {
        window_->setRootViewController(nullptr);
        PVMediaObjectExtendedInfoDataSource::setSharedDataSource(previousTracks_);
        setScreenIsPhone(wasPhone_);
        UiTest::TearDown();
    }
    const TextRun* run(const std::string& text) {
        settleFrames(*window_, 5);
        for (const TextRun& r : window_->textRuns())
            if (r.text == text && r.opacity > 0.99) return &r;
        return nullptr;
    }
    void tap(const TextRun& r) {
        window_->dispatchTouch(1, TouchPhase::Began, {r.box.midX(), r.box.midY()});
        window_->dispatchTouch(1, TouchPhase::Ended, {r.box.midX(), r.box.midY()});
        settleFrames(*window_, 6);
    }
    // Opens the chooser with the button and types `path` into it.
    void pickThroughChooser(const fs::path& path) {
        const TextRun* open = run("Open...");
        ASSERT_TRUE(open);
        tap(*open);
        ASSERT_TRUE(screen_->chooser() && screen_->chooser()->isShowing());
        TextField* field = screen_->chooser()->pathField();
        ASSERT_TRUE(field && field->delegate());
        field->setText(path.string());
        field->delegate()->textFieldShouldReturn(*field);
        settleFrames(*window_, 6);
    }

    // The file's own reading (its title, size) ends on the main thread.
    void waitUntilRead(PVMediaDocument& document) {
        for (int i = 0; i < 4000 && document.status() != PVMediaDocument::Ready; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            advance(0.001);
        }
        ASSERT_EQ(document.status(), PVMediaDocument::Ready);
    }

    TempFolder folder_;
    fs::path base_;
    FakeLibraryController library_;
    Ref<FakeDocuments> documents_;
    Ref<PVDocumentsViewController> screen_;
    Ref<Window> window_;
    Ref<PVMediaObjectExtendedInfoDataSource> previousTracks_;
    bool wasPhone_ = true;
};

TEST_F(DocumentsScreenTest, APickedFileLoadsAsADocumentAndHeadsTheListOnceThroughItsLinkToo) {
    EXPECT_FALSE(run("Edit")) << "no Edit over an empty list";
    pickThroughChooser(base_ / "tone.wav");
    ASSERT_EQ(library_.choices.size(), 1u);
    const FakeLibraryController::Choice& choice = library_.choices[0];
    auto document = documentOf(choice.item);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->URL().path(), fs::canonical(base_ / "tone.wav").string());
    EXPECT_EQ(choice.index, 0u);
    EXPECT_EQ(choice.listSize, 0u);
    EXPECT_EQ(choice.grouping, 4);
    EXPECT_FALSE(choice.collection);
    waitUntilRead(*document);
    EXPECT_TRUE(run("tone")) << "row 0 draws the file (untagged: its name)";
    EXPECT_TRUE(run("Edit"));

    fs::create_symlink(base_ / "tone.wav", base_ / "link.wav");
    screen_->documentPickedAtPath((base_ / "link.wav").string());
    settleFrames(*window_, 6);
    ASSERT_EQ(library_.choices.size(), 2u);
    EXPECT_EQ(documentOf(library_.choices[1].item)->URL(), document->URL()) << "a link loads the file it points at";
    EXPECT_EQ(documents_->list.size(), 1u);
    EXPECT_EQ(screen_->tableView().numberOfRows(0), 1);
    // The row now stands for the document the link made, read like the first.
    waitUntilRead(*static_cast<DocumentTrack&>(*documents_->list[0]).document);

    // A listed row loads with the whole list behind it.
    const TextRun* row = run("tone");
    ASSERT_TRUE(row);
    tap(*row);
    ASSERT_EQ(library_.choices.size(), 3u);
    EXPECT_EQ(library_.choices[2].listSize, 1u);
    EXPECT_EQ(library_.choices[2].grouping, -1);
}

TEST_F(DocumentsScreenTest, WhatIsNotAReadableAudioFileIsRefusedWithOneLineAndNothingLoadsOrLists) {
    fs::create_directories(base_ / "Folder.wav");
    fs::create_symlink(base_ / "loop.wav", base_ / "loop.wav");
    std::ofstream(base_ / "notes.txt") << "text";
    std::ofstream(base_ / "text.wav") << "just some text, not audio at all";
    ASSERT_EQ(mkfifo((base_ / "x.wav").c_str(), 0600), 0);
    fs::copy_file(base_ / "tone.wav", base_ / "locked.wav");
    fs::permissions(base_ / "locked.wav", fs::perms::none);
    const bool root = geteuid() == 0;
    for (const char* name : {"Folder.wav", "loop.wav", "notes.txt", "text.wav", "x.wav", "locked.wav", "none.wav"}) {
        SCOPED_TRACE(name);
        if (root && std::string(name) == "locked.wav") {
            std::printf("locked.wav skipped: root reads a mode-000 file\n");
            continue;
        }
        LogCapture log;
        screen_->documentPickedAtPath((base_ / name).string());
        settleFrames(*window_, 3);
        EXPECT_EQ(log.count("a picked file is refused"), 1u);
        EXPECT_TRUE(library_.choices.empty());
        EXPECT_TRUE(documents_->list.empty());
        EXPECT_EQ(screen_->tableView().numberOfRows(0), 0);
    }
    fs::permissions(base_ / "locked.wav", fs::perms::owner_all);
}

TEST_F(DocumentsScreenTest, EditTurnsOpenOffAndClearEmptiesTheListButNotTheFolder) {
    makeMediaFile((base_ / "second.wav").string(), 1);
    screen_->documentPickedAtPath((base_ / "tone.wav").string());
    screen_->documentPickedAtPath((base_ / "second.wav").string());
    ASSERT_EQ(documents_->list.size(), 2u);
    const TextRun* edit = run("Edit");
    ASSERT_TRUE(edit);
    tap(*edit);
    EXPECT_TRUE(screen_->isEditing());
    EXPECT_FALSE(screen_->openButton().isEnabled());
    const TextRun* clear = run("Clear");
    ASSERT_TRUE(clear);
    tap(*clear);
    EXPECT_TRUE(documents_->list.empty()) << "no question asked";
    EXPECT_FALSE(screen_->isEditing());
    EXPECT_TRUE(screen_->openButton().isEnabled());
    EXPECT_FALSE(run("Edit"));
    EXPECT_FALSE(run("tone"));
    EXPECT_TRUE(fs::exists(base_ / "tone.wav") && fs::exists(base_ / "second.wav"));
}

TEST_F(DocumentsScreenTest, TheBarCarriesTheDisplayModeAndThemeButtonsWhereTheLayoutWants) {
    const struct {
        const char* label;
        bool phone;
        std::int32_t mode;
        bool inMoreList;
        std::size_t left, right;
        bool cancel;
    } cases[] = {
        // On every tablet the display mode's button; the theme's at the right in the panel, left full screen.
        {"phone", true, 0, false, 0, 1, true},
        {"tablet panel", false, 0, false, 1, 1, false},
        {"tablet full screen", false, 1, false, 2, 0, true},
        // Borrowed by the More list, whose own bar has the library's buttons.
        {"phone, More list", true, 0, true, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        setScreenIsPhone(c.phone);
        library_.mode = c.mode;
        library_.displayModeToggles = library_.themeChanges = 0;
        screen_ = make<PVDocumentsViewController>();
        screen_->setLibrary(&library_);
        auto stack = make<NavigationController>(c.inMoreList ? make<ViewController>() : Ref<ViewController>(screen_));
        window_->setRootViewController(stack);
        if (c.inMoreList) stack->pushViewController(screen_, false);
        settleFrames(*window_, 3);
        const NavigationItem& item = screen_->navigationItem();
        EXPECT_EQ(item.leftItemViews().size(), c.left);
        EXPECT_EQ(item.rightItemViews().size(), c.right);
        EXPECT_EQ(item.leftBarButtonItem() != nullptr, c.cancel);
        for (const auto* views : {&item.leftItemViews(), &item.rightItemViews()})
            for (const Ref<View>& view : *views)
                dynamic_cast<Control&>(*view).sendActionsForControlEvents(ControlEventTouchUpInside);
        EXPECT_EQ(library_.displayModeToggles, c.phone || c.inMoreList ? 0 : 1);
        EXPECT_EQ(library_.themeChanges, c.inMoreList ? 0 : 1);
    }
}

}  // namespace
}  // namespace mixlo::test
