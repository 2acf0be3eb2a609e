// SPDX-License-Identifier: GPL-3.0-or-later
#include <chrono>
#include <thread>

#include "Classes/LibraryScreens/PVMediaItemTableViewCell.h"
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

}  // namespace
}  // namespace mixlo::test
