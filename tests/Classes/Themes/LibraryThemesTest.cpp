// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "Classes/Themes/PVTImageExtensions.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TraitCollection.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

Ref<Color> colorIn(const Value& style, std::string_view key) {
    return style.dictionaryValue().get(key).objectAs<Color>();
}

void expectColor(const Ref<Color>& color, double r, double g, double b) {
    ASSERT_TRUE(color);
    EXPECT_NEAR(color->red(), r, 1e-9);
    EXPECT_NEAR(color->green(), g, 1e-9);
    EXPECT_NEAR(color->blue(), b, 1e-9);
}

// A 20 x 20 point image at scale 2: opaque red on the left half, clear on the right.
Ref<Image> halfRed() {
    return Image::draw(Size{20, 20}, 2, [](cairo_t* cr) {
        cairo_set_source_rgba(cr, 1, 0, 0, 1);
        cairo_rectangle(cr, 0, 0, 10, 20);
        cairo_fill(cr);
    });
}

TEST(LibraryThemes, SourceTintsAndLookups) {
    for (Ref<PVTTheme> theme : {Ref<PVTTheme>(PVTTheme::make<PVMediaLibraryIOS7LightTheme>()),
                                Ref<PVTTheme>(PVTTheme::make<PVMediaLibraryIOS7DarkTheme>())}) {
        SCOPED_TRACE(theme->className());
        expectColor(colorIn(theme->valueForKey("spotifyTableViewStyles"), "sectionIndexColor"), 30 / 255.0, 215 / 255.0,
                    96 / 255.0);
        expectColor(colorIn(theme->valueForKey("historyTableViewStyles"), "sectionIndexColor"), 1, 149 / 255.0, 0);
        EXPECT_TRUE(theme->valueForKey("noSuchStyles").isNil());
        // Every source holds exactly the row keys, with its own tint.
        const Dictionary& row = theme->valueForKey("spotifyTableCellViewStyles").dictionaryValue();
        EXPECT_EQ(row.size(), 6u);
        EXPECT_EQ(colorIn(Value(row), "playedIndicatorColor"), PVTTheme::spotifyTintColor());
        // A style method builds anew on each lookup, from the stored row style.
        Value documents = theme->valueForKey("documentsTableCellViewStyles");
        EXPECT_NE(&documents.dictionaryValue(), &theme->valueForKey("documentsTableCellViewStyles").dictionaryValue());
        EXPECT_EQ(documents.dictionaryValue().size(),
                  theme->valueForKey("itunesTableCellViewStyles").dictionaryValue().size() + 2);
    }
}

TEST(LibraryThemes, LightAndDarkDiffer) {
    auto light = PVTTheme::make<PVMediaLibraryIOS7LightTheme>();
    auto dark = PVTTheme::make<PVMediaLibraryIOS7DarkTheme>();
    Value lightList = light->valueForKey("spotifyTableViewStyles"),
          darkList = dark->valueForKey("spotifyTableViewStyles");
    expectColor(colorIn(lightList, "backgroundColor"), 1, 1, 1);
    expectColor(colorIn(darkList, "backgroundColor"), 0.043, 0.047, 0.051);
    EXPECT_EQ(lightList.dictionaryValue().get("indicatorStyle").intValue(), 0);
    EXPECT_EQ(darkList.dictionaryValue().get("indicatorStyle").intValue(), 2);
    // Light has no refresh tint: the null value clears it; dark sets white.
    EXPECT_TRUE(lightList.dictionaryValue().get("refreshControl.tintColor").isNull());
    EXPECT_TRUE(
        light->valueForKey("historyCollectionViewStyles").dictionaryValue().get("refreshControl.tintColor").isNull());
    expectColor(colorIn(dark->valueForKey("historyCollectionViewStyles"), "refreshControl.tintColor"), 1, 1, 1);
    // Light's full-screen search is the very style of its rows; dark's is its own, on white.
    EXPECT_EQ(&light->valueForKey("videosSearchFullScreenTableCellViewStyles").dictionaryValue(),
              &light->valueForKey("videosTableCellViewStyles").dictionaryValue());
    Value darkSearch = dark->valueForKey("videosSearchFullScreenTableCellViewStyles");
    EXPECT_NE(&darkSearch.dictionaryValue(), &dark->valueForKey("videosTableCellViewStyles").dictionaryValue());
    expectColor(colorIn(darkSearch, "backgroundFillColor"), 1, 1, 1);
    EXPECT_EQ(colorIn(light->valueForKey("spotifySessionStatusPlaceholderViewStyles"), "actionButton.tintColor"),
              PVTTheme::spotifyTintColor());
    EXPECT_EQ(colorIn(dark->valueForKey("spotifySessionStatusPlaceholderViewStyles"), "actionButton.tintColor"),
              PVTTheme::itunesTintColor());
}

// The manager lets the theme set its defaults before announcing it, every time.
TEST(LibraryThemes, ManagerAppliesThenAnnounces) {
    auto& manager = PVMediaLibraryThemeManager::sharedManager();
    std::vector<double> spinners;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        kPVMediaLibraryThemeDidChangeNotification, &manager,
        [&](const Notification&) { spinners.push_back(manager.theme()->appearance().activityIndicatorColor->red()); });
    auto dark = PVTTheme::make<PVMediaLibraryIOS7DarkTheme>();
    manager.setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
    manager.setTheme(dark);
    manager.setTheme(dark);
    observer = nullptr;
    // Views below the themes find the manager, its theme and a style by name alone.
    const ClassInfo* info = ClassRegistry::shared().classNamed("PVMediaLibraryThemeManager");
    ASSERT_TRUE(info && info->classOperation("sharedManager"));
    Object* found = (*info->classOperation("sharedManager"))().object();
    EXPECT_EQ(found, &manager);
    EXPECT_EQ(found->valueForKeyPath("theme.historyTableViewStyles").kind(), Value::Kind::Dictionary);
    // A theme made by class name is as complete as one made directly.
    Ref<Object> byName = ClassRegistry::shared().create("PVMediaLibraryIOS7DarkTheme");
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->valueForKey("spotifyTableViewStyles").dictionaryValue().size(),
              dark->valueForKey("spotifyTableViewStyles").dictionaryValue().size());
    ASSERT_EQ(spinners.size(), 3u);
    EXPECT_NEAR(spinners[0], 0.302, 1e-9);
    EXPECT_EQ(spinners[1], 1.0);
    EXPECT_TRUE(manager.theme()->appearance().hidesBarHairline);
    manager.setTheme(nullptr);
}

// One pixel per point at scale 1, the shape's alpha kept, every pixel the colour.
TEST(LibraryThemes, TintedImageHasOnePixelPerPoint) {
    Ref<Image> tinted = tintedImageWithColor(*halfRed(), *Color::rgba(0, 0, 1));
    ASSERT_TRUE(tinted);
    EXPECT_EQ(tinted->scale(), 1.0);
    EXPECT_EQ(tinted->pixelWidth(), 20);
    EXPECT_EQ(tinted->pixelHeight(), 20);
    EXPECT_EQ(tinted->pixel(3, 10), 0xFF0000FFu);  // opaque blue
    EXPECT_EQ(tinted->pixel(15, 10), 0u);          // still clear
    EXPECT_FALSE(tintedImageWithColor(*Image::draw(Size{0.5, 4}, 2, [](cairo_t*) {}), *Color::rgba(0, 0, 1)));
}

// Images come from the library bundle; one that is missing leaves its key out.
TEST(LibraryThemes, BundleImagesAndMissingOnes) {
    TempFolder resources;
    std::filesystem::create_directories(resources / "Images/MediaLibrary.bundle");
    for (const char* name : {"status-queued", "empty-queue-videos"})
        ASSERT_EQ(cairo_surface_write_to_png(
                      halfRed()->surface(),
                      (resources / ("Images/MediaLibrary.bundle/" + std::string(name) + "@2x.png")).c_str()),
                  CAIRO_STATUS_SUCCESS);
    const char* previous = std::getenv("MIXLO_RESOURCES");
    std::string restore = previous ? previous : "";
    ::setenv("MIXLO_RESOURCES", resources.path().c_str(), 1);
    Image::clearNamedCache();
    auto theme = PVTTheme::make<PVMediaLibraryIOS7LightTheme>();
    if (previous)
        ::setenv("MIXLO_RESOURCES", restore.c_str(), 1);
    else
        ::unsetenv("MIXLO_RESOURCES");
    Image::clearNamedCache();

    const Dictionary& details = theme->valueForKey("itunesTableCellDetailsViewStyles").dictionaryValue();
    auto queued = details.get("inQueueImage").objectAs<Image>();
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued->scale(), 1.0);
    std::uint32_t tint = queued->pixel(3, 10);  // the iTunes tint, opaque
    EXPECT_EQ(tint >> 24, 0xFFu);
    EXPECT_EQ((tint >> 16) & 0xFF, 252u);
    EXPECT_TRUE(details.get("inHistoryImage").isNil());  // "status-played" is not in this bundle
    EXPECT_TRUE(details.get("placeholderArtworkImage").isNil());
    EXPECT_TRUE(
        theme->valueForKey("videosQueuePlaceholderViewStyles").dictionaryValue().get("image").objectAs<Image>());
    EXPECT_TRUE(theme->valueForKey("spotifyQueuePlaceholderViewStyles").dictionaryValue().get("image").isNil());
}

// The shipped bundle holds every image the styles name, in both looks.
TEST(LibraryThemes, ShippedStylesHoldEveryImage) {
    for (Ref<PVTTheme> theme : {Ref<PVTTheme>(PVTTheme::make<PVMediaLibraryIOS7LightTheme>()),
                                Ref<PVTTheme>(PVTTheme::make<PVMediaLibraryIOS7DarkTheme>())}) {
        SCOPED_TRACE(theme->className());
        for (const char* prefix : {"itunes", "spotify", "videos", "history"}) {
            SCOPED_TRACE(prefix);
            auto style = [&](const char* suffix) { return theme->valueForKey(prefix + std::string(suffix)); };
            for (const char* suffix : {"TableCellDetailsViewStyles", "TableCellDetailsViewVideoStyles",
                                       "QueueFullScreenTableCellDetailsViewStyles"})
                for (const char* key : {"inQueueImage", "inHistoryImage", "placeholderArtworkImage",
                                        "explicitContentImage", "explicitContentCompactImage"})
                    EXPECT_TRUE(style(suffix).dictionaryValue().get(key).objectAs<Image>()) << suffix << " " << key;
            for (const char* suffix : {"QueuePlaceholderViewStyles", "PlaceholderViewErrorStyles",
                                       "PlaceholderViewNoSongsStyles", "PlaceholderViewNoVideosStyles"})
                EXPECT_TRUE(style(suffix).dictionaryValue().get("image").objectAs<Image>()) << suffix;
            EXPECT_TRUE(
                style("CollectionCellViewVideoStyles").dictionaryValue().get("placeholderImage").objectAs<Image>());
            EXPECT_EQ(style("QueueButtonStyles").dictionaryValue().get("image").dictionaryValue().size(), 2u);
            EXPECT_EQ(style("SortButtonStyles").dictionaryValue().get("backgroundImage").dictionaryValue().size(), 2u);
            EXPECT_TRUE(style("TableCellViewStyles")
                            .dictionaryValue()
                            .get("contextMenuButton.styles")
                            .dictionaryValue()
                            .get("image")
                            .dictionaryValue()
                            .get("0")
                            .objectAs<Image>());
        }
        EXPECT_EQ(theme->valueForKey("searchPlaceholderViewStyles").dictionaryValue().get("label.text").stringValue(),
                  "No Results");
        EXPECT_EQ(
            theme->valueForKey("itunesPlaceholderViewNoSongsStyles").dictionaryValue().get("label.text").stringValue(),
            "No Songs");
        EXPECT_TRUE(theme->valueForKey("spotifyNowPlayingTableHeaderViewStyles")
                        .dictionaryValue()
                        .get("currentTrackImageView.image")
                        .objectAs<Image>());
    }
}

TEST(LibraryThemes, ToolbarButtonsAreFittedWidenedAndLabelled) {
    auto theme = PVTTheme::make<PVMediaLibraryIOS7LightTheme>();
    TraitCollection compact, regular;
    compact.horizontalSizeClass = UserInterfaceSizeClass::Compact;
    regular.horizontalSizeClass = UserInterfaceSizeClass::Regular;
    using Make = std::function<Ref<Button>(const TraitCollection&)>;
    struct Case {
        const char* label;
        Make make;
        const char* compactImage;  // null: no image
        const char* regularImage;
        bool isTemplate;
        double compactAdded, regularAdded;
        EdgeInsets regularInsets;
        std::int64_t tag;
    };
    const Case cases[] = {
        {"Choose Library",
         [&](auto& t) { return theme->sourceButton(3, t); },
         "nav-source-videos",
         "nav-source-videos",
         false,
         5,
         25,
         {0, 15, 0, 0},
         0},
        {"Choose Library",
         [&](auto& t) { return theme->sourceButton(5, t); },
         nullptr,
         nullptr,
         false,
         5,
         25,
         {0, 15, 0, 0},
         0},
        {"Zoom",
         [&](auto& t) { return theme->displayModeButtonForTraitCollection(t); },
         "zoom-in",
         "zoom-out",
         true,
         5,
         25,
         {},
         0},
        {"Theme",
         [&](auto& t) { return theme->themeButtonForTraitCollection(t); },
         "theme",
         "theme",
         true,
         5,
         25,
         {},
         0},
        {"Preview mode",
         [&](auto& t) { return theme->previewModeButtonForTraitCollection(t); },
         "precue",
         "precue",
         true,
         5,
         25,
         {},
         0},
        {"List layout",
         [&](auto& t) { return theme->contentLayoutTableButtonForTraitCollection(t); },
         "icon-toggle-list",
         "icon-toggle-list",
         true,
         5,
         14,
         {0, 12, 0, 0},
         0},
        {"Collection layout",
         [&](auto& t) { return theme->contentLayoutCollectionButtonForTraitCollection(t); },
         "icon-toggle-collection",
         "icon-toggle-collection",
         true,
         5,
         12,
         {0, 0, 0, 12},
         1},
        {"Camera",
         [&](auto& t) { return theme->cameraButtonForTraitCollection(t); },
         "capturevideo",
         "capturevideo",
         true,
         5,
         25,
         {},
         0},
        {"Search", [&](auto&) { return theme->searchButton(); }, "search", "search", true, 5, 5, {}, 0},
    };
    for (const Case& c : cases) {
        for (bool isRegular : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (isRegular ? " regular" : " compact"));
            Ref<Button> button = c.make(isRegular ? regular : compact);
            const char* name = isRegular ? c.regularImage : c.compactImage;
            Ref<Image> expected = name ? PVTTheme::bundleImage(name) : nullptr;
            Ref<Image> shown = button->imageForState(0);
            ASSERT_EQ(bool(shown), bool(expected));
            const double fitted = expected ? expected->size().width : 0;
            if (expected) {
                EXPECT_EQ(shown->surface(), expected->surface()) << "the named image";
                EXPECT_EQ(shown->isTemplate(), c.isTemplate);
            }
            EXPECT_EQ(button->frame().origin, Point{});
            EXPECT_NEAR(button->frame().size.width, fitted + (isRegular ? c.regularAdded : c.compactAdded), 1e-9);
            EXPECT_EQ(button->contentEdgeInsets(), isRegular ? c.regularInsets : EdgeInsets{});
            EXPECT_EQ(button->tag(), c.tag);
            EXPECT_EQ(button->accessibilityLabel(), localizedString(c.label));
        }
    }
    UserDefaults::standard().setObject(Value(true), "PVMediaPreviewModeEnabled");
    Ref<Button> active = theme->previewModeButtonForTraitCollection(compact);
    UserDefaults::standard().removeObject("PVMediaPreviewModeEnabled");
    EXPECT_EQ(active->imageForState(0)->surface(), PVTTheme::bundleImage("precue-active")->surface());
    EXPECT_NE(theme->searchButton(), theme->searchButton()) << "a new button on each call";
}

TEST(LibraryThemes, TitledButtonsAndBarItems) {
    auto theme = PVTTheme::make<PVMediaLibraryIOS7DarkTheme>();
    for (std::string title : {"", "More..."}) {
        Ref<Button> button = theme->buttonWithTitle(title);
        EXPECT_EQ(button->titleForState(0), title);
        EXPECT_EQ(button->titleFont()->size(), 17);
        const double fitted = button->sizeThatFits({}).width;
        EXPECT_NEAR(button->frame().size.width, fitted + 16, 1e-9) << title;
        EXPECT_NEAR(button->frame().size.height, button->sizeThatFits({}).height, 1e-9);
    }
    EXPECT_EQ(theme->buttonWithTitle("")->frame().size.width, 16);

    int taps = 0;
    using Style = BarButtonItem::Style;
    for (auto [item, style] : {std::pair{theme->barButtonItemWithTitle("Edit", [&] { ++taps; }), Style::Plain},
                               {theme->alternateBarButtonItemWithTitle("Edit", [&] { ++taps; }), Style::Plain},
                               {theme->doneBarButtonItemWithTitle("Edit", [&] { ++taps; }), Style::Done}}) {
        EXPECT_EQ(item->title(), "Edit");
        EXPECT_EQ(item->style(), style);
        item->tap();
    }
    EXPECT_EQ(taps, 3);
}

}  // namespace
}  // namespace mixlo
