// SPDX-License-Identifier: GPL-3.0-or-later
#include <chrono>
#include <thread>

#include "Classes/LibraryScreens/PVMediaEntityTableViewCell.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using EntityRowsTest = UiTest;

Ref<MusicCollection> album(const std::string& path, bool artwork) {
    MediaItemRecord record;
    record.persistentID = 7;
    record.path = path;
    record.info.title = "Song";
    record.info.album = "Blue Album";
    record.info.albumArtist = "The Band";
    record.info.hasArtwork = artwork;
    return make<MusicCollection>(1, "Blue Album", std::vector<Ref<MusicItem>>{make<MusicItem>(record)});
}

// Runs the decodes, then what they posted to the main thread.
void drain() {
    PVMediaEntityTableViewCell::artworkQueue().waitUntilAllOperationsAreFinished();
    for (int i = 0; i < 50; ++i) {
        RunLoop::main().runOnce();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

Ref<Image> solid(double r, double g, double b) {
    return Image::draw({10, 10}, 1, [=](cairo_t* cr) {
        cairo_set_source_rgb(cr, r, g, b);
        cairo_paint(cr);
    });
}

TEST_F(EntityRowsTest, TheTitleAndSecondLineSitWhereTheArtworkAndInsetLineLeaveThem) {
    struct Case {
        const char* what;
        bool artwork, artist, inset;
        double titleX;
    };
    const Case cases[] = {
        {"one line, no artwork", false, false, false, 0},
        {"one line beside artwork", true, false, false, 58},
        {"two lines beside artwork", true, true, false, 58},
        {"two lines under an inset line", false, true, true, 0},
    };
    for (const Case& c : cases) {
        auto view = make<PVMediaEntityDetailsView>(Rect{0, 0, 300, 60});
        view->setTitle("Title");
        view->setTitleFont(Font::boldSystemFont(17));
        view->setArtistFont(Font::systemFont(13));
        view->setDisplayArtworkImage(c.artwork);
        if (c.artist) view->setArtist("Artist");
        if (c.inset) view->setInsetColor(Color::white(0.5));
        const auto parts = view->layout();
        EXPECT_EQ(parts.title.minX(), c.titleX) << c.what;
        if (c.artwork) {
            EXPECT_EQ(parts.artwork, (Rect{0, 8, 44, 44})) << c.what;
        }
        if (!c.artist) {
            EXPECT_EQ(parts.title.minY(), std::floor((60 - parts.title.size.height) / 2)) << c.what << ": centred";
            EXPECT_EQ(parts.artist, Rect{}) << c.what;
            continue;
        }
        EXPECT_EQ(parts.title.maxY(), 30 + (c.inset ? 2 : 0)) << c.what << ": the title ends on the middle";
        EXPECT_EQ(parts.artist.origin, (Point{c.titleX, 30.0 + (c.inset ? 1 : 0)})) << c.what;
    }
}

TEST_F(EntityRowsTest, ADisabledRowDrawsItsArtworkOpaqueAndItsTextInTheDisabledColour) {
    auto window = makeWindow({300, 60}, 1);
    auto view = make<PVMediaEntityDetailsView>(Rect{0, 0, 300, 60});
    window->addSubview(view);
    view->setBackgroundFillColor(Color::white(1));
    view->setTitle("WWWWWWWW");
    view->setTitleFont(Font::boldSystemFont(30));
    view->setTitleColor(Color::rgba(0, 0, 1));
    view->setDisabledColor(Color::rgba(0, 1, 0));
    view->setDisplayArtworkImage(true);
    view->setUsePlaceholderArtwork(true);
    view->setPlaceholderArtworkImage(solid(1, 0, 0));
    view->setEnabled(false);
    TempFolder folder;
    auto png = renderPng(*window, folder);
    EXPECT_THAT(png->rgb(22, 30), ColorNear((std::array<int, 3>{255, 0, 0}), 2)) << "placeholder, full opacity";
    const Rect title = view->layout().title;
    int green = 0, blue = 0;
    for (int x = int(title.minX()); x < int(title.maxX()); ++x)
        for (int y = int(title.minY()); y < int(title.maxY()); ++y) {
            const auto p = png->rgb(x, y);
            green += p[1] > 150 && p[0] < 100 && p[2] < 100;
            blue += p[2] > 150 && p[0] < 100 && p[1] < 100;
        }
    EXPECT_GT(green, 0);
    EXPECT_EQ(blue, 0);

    view->setArtworkImage(solid(0, 0, 1));
    view->setNeedsDisplay();  // as the row does when a load lands
    EXPECT_THAT(renderPng(*window, folder)->rgb(22, 30), ColorNear((std::array<int, 3>{0, 0, 255}), 2))
        << "the artwork replaces the placeholder";
}

TEST_F(EntityRowsTest, AnAlbumRowShowsItsArtistAndOnlyItsCurrentCoverFromTheRowsWorker) {
    TempFolder folder;
    const std::string path = folder.path() + "/red.flac";
    makeMediaFile(path, 1, {.title = "Red", .picture = true});
    auto cell = make<PVMediaEntityTableViewCell>();
    cell->setEntity(album(path, true));
    EXPECT_EQ(cell->detailsView().artist(), "") << "no artist property: one line";
    EXPECT_FALSE(cell->detailsView().displayArtworkImage());

    cell->setArtistPropertyName("albumArtist");
    cell->setArtworkPropertyName("artwork");
    cell->setEntity(album(path, true));
    EXPECT_EQ(cell->detailsView().artist(), "The Band");
    EXPECT_TRUE(cell->detailsView().displayArtworkImage());
    EXPECT_FALSE(cell->detailsView().artworkImage()) << "not decoded on the main thread";
    drain();
    ASSERT_TRUE(cell->detailsView().artworkImage());
    EXPECT_EQ(cell->detailsView().artworkImage()->pixelWidth(), 44);

    // Reused before its decode lands: the old album's cover never shows.
    PVMediaEntityTableViewCell::artworkQueue().setSuspended(true);
    cell->prepareForReuse();
    EXPECT_FALSE(cell->detailsView().artworkImage()) << "dropped at reuse";
    cell->setEntity(album(path, true));
    cell->prepareForReuse();
    cell->setEntity(album(folder.path() + "/none.flac", false));
    PVMediaEntityTableViewCell::artworkQueue().setSuspended(false);
    drain();
    EXPECT_FALSE(cell->detailsView().artworkImage());

    // A row gone before the decode lands is left alone.
    cell->setEntity(album(path, true));
    cell = nullptr;
    drain();
}

}  // namespace
}  // namespace mixlo::test
