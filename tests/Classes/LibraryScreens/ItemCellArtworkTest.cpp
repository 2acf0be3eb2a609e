// SPDX-License-Identifier: GPL-3.0-or-later
#include <chrono>
#include <thread>

#include "Classes/LibraryScreens/PVMediaItemTableViewCell.h"
#include "Classes/LibraryScreens/PVTMediaItemCollectionViewCell.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Screen.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using ItemCellArtworkTest = UiTest;

Ref<MusicItem> song(const std::string& path, const std::string& title, bool artwork) {
    MediaItemRecord record;
    record.persistentID = std::hash<std::string>{}(title);
    record.path = path;
    record.info.title = title;
    record.info.hasArtwork = artwork;
    return make<MusicItem>(record);
}

// Runs the decodes, then what they posted to the main thread.
void drain() {
    PVMediaItemTableViewCell::artworkQueue().waitUntilAllOperationsAreFinished();
    for (int i = 0; i < 50; ++i) {
        RunLoop::main().runOnce();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST_F(ItemCellArtworkTest, ArtworkArrivesFromTheWorkerOnlyForTheRowsCurrentSong) {
    TempFolder folder;
    const std::string path = folder.path() + "/red.flac";
    makeMediaFile(path, 1, {.title = "Red", .picture = true});
    auto cell = make<PVMediaItemTableViewCell>();
    cell->setItem(song(path, "Red", true), false);
    EXPECT_FALSE(cell->detailsView().artworkImage) << "not decoded on the main thread";
    drain();
    ASSERT_TRUE(cell->detailsView().artworkImage);
    EXPECT_GT(cell->detailsView().artworkImage->size().width, 0);

    // Reused before its decode lands: the old song's artwork never shows.
    PVMediaItemTableViewCell::artworkQueue().setSuspended(true);
    cell->prepareForReuse();
    cell->setItem(song(path, "Red", true), false);
    cell->prepareForReuse();
    cell->setItem(song(folder.path() + "/none.flac", "Plain", false), false);
    PVMediaItemTableViewCell::artworkQueue().setSuspended(false);
    drain();
    EXPECT_FALSE(cell->detailsView().artworkImage);

    // A row gone before the decode lands is left alone.
    cell->setItem(song(path, "Red", true), false);
    cell = nullptr;
    drain();
}

TEST_F(ItemCellArtworkTest, TheArtworkReplacesThePlaceholderAt215PointsOnlyForTheTilesCurrentSong) {
    setScreenScale(2);
    TempFolder folder;
    const std::string path = folder.path() + "/red.flac";
    makeMediaFile(path, 1, {.title = "Red", .picture = true});
    auto placeholder = Image::draw({10, 10}, 1, [](cairo_t*) {});
    auto tile = make<PVTMediaItemCollectionViewCell>();
    tile->setStyles(Dictionary{{"placeholderImage", Value(placeholder)}}, {});
    tile->setItem(song(path, "Red", true), false);
    EXPECT_EQ(tile->imageView().image(), placeholder) << "until the worker has decoded it";
    drain();
    ASSERT_TRUE(tile->imageView().image());
    ASSERT_NE(tile->imageView().image(), placeholder);
    EXPECT_EQ(tile->imageView().image()->pixelWidth(), 430);

    // Reused before its decode lands: the old song's artwork never shows.
    SongArtworkLoader::queue().setSuspended(true);
    tile->prepareForReuse();
    tile->setItem(song(path, "Red", true), false);
    tile->prepareForReuse();
    tile->setItem(song(folder.path() + "/none.flac", "Plain", false), false);
    SongArtworkLoader::queue().setSuspended(false);
    drain();
    EXPECT_EQ(tile->imageView().image(), placeholder);
    setScreenScale(1);
}

TEST_F(ItemCellArtworkTest, ASongWithoutAFileIsNeitherQueuedNorLoadedNorOffersItsMenu) {
    auto window = makeWindow({400, 400}, 1);
    auto row = make<PVMediaItemTableViewCell>();
    auto tile = make<PVTMediaItemCollectionViewCell>();
    row->setFrame({0, 0, 320, 60});
    tile->setFrame({0, 100, 226, 284});
    window->addSubview(row);
    window->addSubview(tile);
    int queued = 0, loaded = 0;
    row->onQueue = tile->onQueue = [&](const Ref<MusicItem>&, bool) { ++queued; };
    row->onLoad = tile->onLoad = [&](const Ref<MusicItem>&) { ++loaded; };
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"row queue", [&] { row->queue(true); }},       {"row load", [&] { row->load(); }},
        {"row menu", [&] { row->showActionMenu(10); }}, {"tile queue", [&] { tile->queue(true); }},
        {"tile load", [&] { tile->load(); }},           {"tile menu", [&] { tile->showActionMenu(10); }},
    };
    row->setItem(song("", "No file", false), false);
    tile->setItem(song("", "No file", false), false);
    for (const Case& c : cases) {
        c.act();
        EXPECT_FALSE(EditMenu::shared().isMenuVisible()) << c.what;
    }
    EXPECT_EQ(queued, 0);
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(row->detailsView().isInQueue());
    EXPECT_FALSE(tile->detailsView().isInQueue());

    // With a file, each does its job; the menu's middle item follows the mark.
    row->setItem(song("/m/a.flac", "A", false), false);
    tile->setItem(song("/m/b.flac", "B", false), false);
    int menus = 0;
    for (const Case& c : cases) {
        c.act();
        if (EditMenu::shared().isMenuVisible()) {
            ++menus;
            EXPECT_EQ(EditMenu::shared().items().front().title, "Remove from Queue") << c.what;
            EditMenu::shared().setMenuVisible(false, false);
        }
    }
    EXPECT_EQ(menus, 2);
    EXPECT_EQ(queued, 2);
    EXPECT_EQ(loaded, 2);
    EXPECT_TRUE(tile->detailsView().isInQueue());
}

}  // namespace
}  // namespace mixlo::test
