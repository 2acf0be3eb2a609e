// SPDX-License-Identifier: GPL-3.0-or-later
#include <cairo.h>
#include <gtest/gtest.h>
#include <locale.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "platform/media/MediaIndex.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KeyCommand.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextRun.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowBackend.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "watch/Extension/MXAWModel.h"
#include "watch/Extension/WatchDisplayRules.h"
#include "watch/Messages/MXAWMessageChannel.h"
#include "watch/Screens/MXAWGlanceController.h"
#include "watch/Screens/MXAWLibraryInterfaceController.h"
#include "watch/Screens/MXAWMixerInterfaceController.h"
#include "watch/Screens/MXAWTransitionsInterfaceController.h"
#include "watch/Screens/MXAWTurntableInterfaceController.h"
#include "watch/Screens/MXAWiTunesPlaylistInterfaceController.h"
#include "watch/Screens/WatchNotifications.h"
#include "watch/Screens/WatchPagesController.h"
#include "watch/Screens/WatchScreenClasses.h"

namespace mixlo::test {
namespace {

using namespace watch;

bool runUntil(const std::function<bool()>& predicate) { return RunLoop::main().runUntil(predicate, 20.0); }

// A solid red PNG of `side` pixels, as the phone sends artwork.
Data redPng(int side) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    Data png;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* bytes, unsigned int length) {
            static_cast<Data*>(closure)->insert(static_cast<Data*>(closure)->end(), bytes, bytes + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(surface);
    return png;
}

struct Rgba {
    int r, g, b, a;
};

// Whether two images hold the same pixels.
bool samePicture(const Image* a, const Image* b) {
    if (!a || !b || a->pixelWidth() != b->pixelWidth() || a->pixelHeight() != b->pixelHeight()) return false;
    for (int y = 0; y < a->pixelHeight(); ++y)
        for (int x = 0; x < a->pixelWidth(); ++x)
            if (a->pixel(x, y) != b->pixel(x, y)) return false;
    return true;
}
Rgba straight(std::uint32_t argb) {
    const int a = int(argb >> 24);
    auto channel = [&](int shift) { return a ? int(((argb >> shift) & 0xff) * 255 / a) : 0; };
    return {channel(16), channel(8), channel(0), a};
}

// The watch's pages in a headless window at scale 2, their mirrors fed by a
// phone channel of this process whose requests are kept.
class WatchScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        setScreenScale(2);
        registerWatchScreens();
        phone = MXAWMessageChannel::openPhone(
            folder, {"MXTransition", "MXBackspinTransition", "MXSlowDownTransition"},
            [this](const Dictionary& request, const MXAWMessageChannel::Reply&) { requests.push_back(request); });
        ASSERT_TRUE(phone);
        model = make<MXAWModel>(folder, temp / "watch-defaults.plist", temp / "MediaIndex.sqlite");
        model->setConnectionHandler([this](bool on) { connected = on; });
        ASSERT_TRUE(runUntil([&] { return connected && phone->isConnected(); }));
        MXAWInterfaceController::setModel(model.get());
        window = make<Window>(Size{156, 195}, 2.0, std::make_unique<HeadlessBackend>());
        window->setCollectsTextRuns(true);
        pages = make<WatchPagesController>(Size{156, 195});
        window->setKeyCommandProvider(pages.get());
        window->setRootViewController(pages);
        frame();
    }
    void TearDown() override {
        window->setKeyCommandProvider(nullptr);
        window->setRootViewController(nullptr);
        pages = nullptr;
        model->close();
        MXAWInterfaceController::setModel(nullptr);
    }
    // Frames until what moves has come to rest.
    void frame() {
        window->renderFrame();
        for (int i = 0; i < 8; ++i) {
            RunLoop::main().advance(0.1);
            window->renderFrame();
        }
    }
    void phoneStores(const std::string& identifier, const Dictionary& contents) {
        phone->storeMessage(identifier, contents);
        ASSERT_TRUE(runUntil([&] {
            std::optional<Dictionary> held = model->messageChannel()->readMessage(identifier);
            return held && *held == contents;
        }));
        frame();
    }
    // A tap in the middle of a view, through the window.
    void tap(View* view) {
        ASSERT_TRUE(view);
        const Rect box = view->convertRect(view->bounds(), nullptr);
        const Point at{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
        window->dispatchTouch(1, TouchPhase::Began, at);
        window->dispatchTouch(1, TouchPhase::Ended, at);
        frame();
    }
    std::vector<Dictionary> contentsOf(const char* identifier) const {
        std::vector<Dictionary> found;
        for (const Dictionary& request : requests)
            if (request.get("identifier").stringValue() == identifier)
                found.push_back(request.get("contents").dictionaryValue());
        return found;
    }
    // Waits for a request of that identifier and action code, and gives its contents.
    Dictionary awaitRequest(const char* identifier, std::int64_t action) {
        Dictionary found;
        const bool seen = runUntil([&] {
            for (const Dictionary& contents : contentsOf(identifier))
                if (contents.get("action").int64Value() == action) {
                    found = contents;
                    return true;
                }
            return false;
        });
        EXPECT_TRUE(seen) << identifier << " " << action;
        return found;
    }
    std::size_t runsReading(const std::string& text) const {
        std::size_t count = 0;
        for (const TextRun& run : window->textRuns()) count += run.text == text;
        return count;
    }
    Rgba windowPixel(Point points) const {
        cairo_surface_t* shown = static_cast<HeadlessBackend&>(window->backend()).frame();
        cairo_surface_flush(shown);
        const auto* data = cairo_image_surface_get_data(shown);
        const int stride = cairo_image_surface_get_stride(shown);
        const int x = int(points.x * 2), y = int(points.y * 2);
        return straight(*reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4));
    }
    Point centreOf(View* view) const {
        const Rect box = view->convertRect(view->bounds(), nullptr);
        return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
    }

    TempFolder temp;
    std::string folder = temp / "run";
    std::unique_ptr<MXAWMessageChannel> phone;
    std::vector<Dictionary> requests;
    Ref<MXAWModel> model;
    bool connected = false;
    Ref<Window> window;
    Ref<WatchPagesController> pages;
};

// Every watch interface file loads with its controller: each object a kind
// the kit knows, each action one the controller answers.
TEST_F(WatchScreensTest, EveryWatchInterfaceFileLoadsWithItsController) {
    const std::map<std::string, std::function<Ref<MXAWInterfaceController>()>> owners = {
        {"MXAWTurntableInterfaceController", [] { return make<MXAWTurntable2InterfaceController>(); }},
        {"MXAWMixerInterfaceController", [] { return make<MXAWMixerInterfaceController>(); }},
        {"MXAWTransitionsInterfaceController", [] { return make<MXAWTransitionsInterfaceController>(); }},
        {"MXAWGlanceController", [] { return make<MXAWGlanceController>(); }},
        {"MXAWLibraryInterfaceController", [] { return make<MXAWLibraryInterfaceController>(); }},
        {"MXAWiTunesPlaylistInterfaceController", [] { return make<MXAWiTunesPlaylistInterfaceController>(); }}};
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(resourcesFolder() + "/Interface")) {
        const std::string name = entry.path().stem().string();
        if (!name.starts_with("MXAW")) continue;
        ++files;
        auto owner = owners.find(name);
        ASSERT_NE(owner, owners.end()) << name << " has no controller";
        LogCapture capture;
        Ref<MXAWInterfaceController> screen = owner->second();
        EXPECT_TRUE(screen->view()->subviews().size() > 0) << name;
        EXPECT_EQ(capture.lines, std::vector<std::string>{}) << name;
    }
    EXPECT_EQ(files, owners.size());
}

TEST_F(WatchScreensTest, OpensOnTheMixerAndPagesByKeysAndNotifications) {
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_TRUE(pages->page(1).isActive());
    auto& keys = static_cast<HeadlessBackend&>(window->backend());
    EXPECT_TRUE(keys.sendKeyDown({KeyInput::leftArrow, 0, false}));
    EXPECT_EQ(pages->currentPage(), 0);
    EXPECT_TRUE(pages->page(0).isActive());
    EXPECT_FALSE(pages->page(1).isActive());
    keys.sendKeyDown({KeyInput::leftArrow, 0, false});
    EXPECT_EQ(pages->currentPage(), 0);  // no page before the first

    // A load picked on a notification brings its deck's page forward, and only that one.
    NotificationCenter::defaultCenter().post(
        MXAWDidReceiveUserNotificationNotification, nullptr,
        Dictionary{{"identifier", Value(MXTUserNotificationActionLoad)}, {"turntable", Value(std::int64_t(2))}});
    frame();
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_FALSE(pages->page(0).isActive());
    NotificationCenter::defaultCenter().post(MXAWDidReceiveUserNotificationNotification, nullptr,
                                             Dictionary{{"identifier", Value(MXTUserNotificationActionAutomix)}});
    EXPECT_EQ(pages->currentPage(), 1);
    awaitRequest("mixerAction", 6);
}

TEST_F(WatchScreensTest, AnEmptyDeckShowsDashesAndTheRecordPlaceholder) {
    pages->showPage(0, false);
    frame();
    auto& deck = static_cast<MXAWTurntableInterfaceController&>(pages->page(0));
    for (const char* name : {"nameLabel", "artistLabel", "keyLabel", "bpmLabel"})
        EXPECT_EQ(deck.outlet<Label>(name)->text(), "--") << name;
    EXPECT_GE(runsReading("--"), 4u);
    EXPECT_TRUE(deck.animatingArtwork());
    auto* artwork = deck.outlet<Button>("artworkButton");
    EXPECT_EQ(artwork->backgroundImageForState(0).get(), Image::named("turntable-artwork-mixlo").get());
    // The record's orange label shows above its centre, drawn in the frame.
    const Point centre = centreOf(artwork);
    const Rgba label = windowPixel({centre.x, centre.y - 10});
    EXPECT_NEAR(label.r, 0xEA, 3);
    EXPECT_NEAR(label.g, 0x8B, 3);
    EXPECT_NEAR(label.b, 0x25, 3);
    EXPECT_TRUE(samePicture(deck.outlet<ImageView>("playGroup")->image().get(), Image::named("tracking-0-f").get()));

    // The placeholder steps 4 frames a second while the deck is empty, and stops with a song.
    auto* group = deck.outlet<ImageView>("artworkGroup");
    const Ref<Image> shown = group->image();
    ASSERT_TRUE(shown);
    RunLoop::main().advance(0.25);
    EXPECT_NE(group->image().get(), shown.get());
    RunLoop::main().advance(7 * 0.25);  // round the 8 frames
    EXPECT_EQ(group->image().get(), shown.get());
    auto* play = deck.outlet<Button>("playButton");
    EXPECT_EQ(play->backgroundImageForState(0).get(), Image::named("turntable-play").get());
    phoneStores("turntableSongInfo1", Dictionary{{"currentSong", Value(Dictionary{{"name", Value("Loaded")}})}});
    EXPECT_FALSE(deck.animatingArtwork());
    EXPECT_FALSE(group->image());
    EXPECT_EQ(play->backgroundImageForState(0).get(), Image::named("turntable-play-active").get());
    RunLoop::main().advance(1.0);
    EXPECT_FALSE(group->image());
}

TEST_F(WatchScreensTest, APlayingDeckShowsItsSongTempoLoopAndRing) {
    pages->showPage(0, false);
    phoneStores("turntableSongInfo1",
                Dictionary{{"currentSong", Value(Dictionary{{"songID", Value("A1")},
                                                            {"name", Value("Watch Tone")},
                                                            {"artist", Value("Fixture Artist")},
                                                            {"duration", Value(120.0f)},
                                                            {"artworkImage", Value(redPng(300))}})}});
    phoneStores("turntableStatus1", Dictionary{{"playing", Value(true)},
                                               {"currentTime", Value(30.0f)},
                                               {"bpm", Value(127.0f)},
                                               {"key", Value("8A")},
                                               {"autoLoopBeatInterval", Value(0.125f)},
                                               {"currentDisplayTime", Value("0:30")}});
    auto& deck = static_cast<MXAWTurntableInterfaceController&>(pages->page(0));
    for (const char* text : {"Watch Tone", "Fixture Artist", "127 BPM", "8A", "1/8", "0:30"})
        EXPECT_EQ(runsReading(text), 1u) << text;
    EXPECT_FALSE(deck.animatingArtwork());
    EXPECT_TRUE(deck.isSyncing());

    // The ring at 12 of 49 frames: the played arc in orange, the rest in the track's grey.
    View* ring = deck.outlet<ImageView>("playGroup");
    const Point centre = centreOf(ring);
    auto atTurn = [&](double share) {
        const double angle = share * 2 * std::numbers::pi;
        return windowPixel({centre.x + 24 * std::sin(angle), centre.y - 24 * std::cos(angle)});
    };
    const Rgba played = atTurn(0.9 * 12 / 49), rest = atTurn(1.1 * 12 / 49);
    EXPECT_NEAR(played.r, 0xEA, 12);
    EXPECT_NEAR(played.g, 0x8B, 12);
    EXPECT_NEAR(rest.r, 0x3A, 12);
    EXPECT_NEAR(rest.b, 0x3C, 12);

    // The circular artwork: clear corners, the grey ring, the picture inside.
    Ref<Image> art = deck.outlet<Button>("artworkButton")->backgroundImageForState(0);
    ASSERT_TRUE(art);
    EXPECT_EQ(art->pixelWidth(), 184);
    EXPECT_EQ(straight(art->pixel(1, 1)).a, 0);
    const Rgba grey = straight(art->pixel(92, 92 - 88));
    EXPECT_NEAR(grey.r, 37, 2);
    EXPECT_NEAR(grey.g, 37, 2);
    EXPECT_EQ(grey.a, 255);
    const Rgba middle = straight(art->pixel(92, 92));
    EXPECT_EQ(middle.r, 255);
    EXPECT_EQ(middle.g, 0);

    // The mixer's artwork of the deck: larger, no grey ring.
    auto& mixer = static_cast<MXAWMixerInterfaceController&>(pages->page(1));
    (void)mixer.view();
    mixer.activate();
    Ref<Image> mixerArt = mixer.outlet<Button>("turntable1Button")->backgroundImageForState(0);
    ASSERT_TRUE(mixerArt);
    EXPECT_EQ(mixerArt->pixelWidth(), 288);
    EXPECT_EQ(straight(mixerArt->pixel(144, 144 - 140)).a, 0);  // inside the inset, outside the picture
    EXPECT_EQ(straight(mixerArt->pixel(144, 144)).r, 255);
    mixer.deactivate();

    // Its buttons send their deck actions.
    const std::pair<const char*, std::int64_t> buttons[] = {{"playButton", 1},
                                                            {"skipForwardButton", 2},
                                                            {"autoLoopDurationHalfButton", 8},
                                                            {"fxButton", 13},
                                                            {"fxHighPassButton", 15}};
    for (const auto& [name, code] : buttons) {
        tap(deck.outlet<View>(name));
        EXPECT_EQ(awaitRequest("turntableAction", code).get("turntable").int64Value(), 1) << name;
    }
}

// A song played to its end steps both pages' rings through all their frames,
// each showing for seconds: the shared image cache keeps none of them (it
// would hold about 2 MB of frames per ring set by the end).
TEST_F(WatchScreensTest, PlayingASongThroughLeavesNoRingFrameInTheImageCache) {
    phoneStores("turntableSongInfo1", Dictionary{{"currentSong", Value(Dictionary{{"songID", Value("A1")},
                                                                                  {"name", Value("Watch Tone")},
                                                                                  {"duration", Value(120.0f)}})}});
    // Both pages shown once first: what they draw besides the ring is cached from then on.
    for (int page : {0, 1}) {
        pages->showPage(page, false);
        phoneStores("turntableStatus1", Dictionary{{"playing", Value(true)}, {"currentTime", Value(0.0f)}});
    }
    const std::size_t cached = Image::namedCacheCount();
    for (int page : {0, 1}) {
        pages->showPage(page, false);
        for (float time = 2.5f; time <= 120; time += 2.5f)
            phoneStores("turntableStatus1", Dictionary{{"playing", Value(true)}, {"currentTime", Value(time)}});
    }
    EXPECT_EQ(Image::namedCacheCount(), cached);
    auto& deck = static_cast<MXAWTurntableInterfaceController&>(pages->page(0));
    EXPECT_TRUE(
        samePicture(deck.outlet<ImageView>("playGroup")->image().get(), Image::named("tracking-active-49-f").get()))
        << "the ring still shows the frame of the song's end";
}

TEST_F(WatchScreensTest, TheMixerPageMovesTheCrossfaderAndOffersAutomixInItsMenu) {
    auto& mixer = static_cast<MXAWMixerInterfaceController&>(pages->page(1));
    phoneStores("mixerStatus", Dictionary{{"crossfaderPosition", Value(0.5f)},
                                          {"volume", Value(0.8f)},
                                          {"transitionType", Value("MXTransition")},
                                          {"transitionDuration", Value(3.0f)}});
    EXPECT_EQ(mixer.outlet<ImageView>("crossfaderImage")->image().get(),
              Image::named("mixer-crossfader-manual2-f").get());
    EXPECT_EQ(runsReading("Manual"), 1u);

    tap(mixer.outlet<View>("crossfaderRightButton"));
    EXPECT_NEAR(awaitRequest("mixerAction", 2).get("params").dictionaryValue().get("crossfaderPosition").doubleValue(),
                0.75, 1e-6);
    EXPECT_EQ(mixer.outlet<ImageView>("crossfaderImage")->image().get(),
              Image::named("mixer-crossfader-manual3-f").get());

    model->mixer()->setTransitionMode(1);
    frame();
    EXPECT_EQ(runsReading(watchString("MXTransition") + " (3s)"), 1u);
    tap(mixer.outlet<View>("crossfaderLeftButton"));
    awaitRequest("mixerAction", 3);

    // The menu: "m" shows it, its item switches automix on; while automix runs it reads "Automix On".
    auto& keys = static_cast<HeadlessBackend&>(window->backend());
    keys.sendKeyDown({"m", 0, false});
    frame();
    EXPECT_EQ(runsReading("Automix Off"), 1u);
    ASSERT_TRUE(mixer.menuView());
    tap(mixer.menuView()->subviews().at(0).get());
    awaitRequest("mixerAction", 6);
    EXPECT_FALSE(mixer.menuView());
    phoneStores("mixerStatus", Dictionary{{"automixActive", Value(true)}});
    ASSERT_EQ(mixer.menuItems().size(), 1u);
    EXPECT_EQ(mixer.menuItems()[0].title, "Automix On");
    mixer.menuItems()[0].action();
    awaitRequest("mixerAction", 7);
}

// The duration follows the user's decimal separator; the program itself never calls setlocale.
TEST_F(WatchScreensTest, TheTransitionDurationReadsWithAGermanDecimalComma) {
    locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", nullptr);
    if (!german) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (locale -a)";
    freelocale(german);
    ::setenv("LANG", "de_DE.UTF-8", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_NUMERIC");
    phoneStores("mixerStatus", Dictionary{{"transitionType", Value("MXTransition")},
                                          {"transitionDuration", Value(2.5f)},
                                          {"availableTransitions", Value(Array{Value("MXTransition")})}});
    auto& mixer = static_cast<MXAWMixerInterfaceController&>(pages->page(1));
    tap(mixer.outlet<View>("transitionTypeButton"));
    auto* screen = dynamic_cast<MXAWTransitionsInterfaceController*>(mixer.presentedViewController());
    ASSERT_TRUE(screen);
    tap(screen->outlet<Switch>("transitionModeSwitch"));
    EXPECT_EQ(runsReading("2,5s"), 1u);
    EXPECT_EQ(runsReading("2.5s"), 0u);
}

TEST_F(WatchScreensTest, TheTransitionsScreenSetsModeTypeAndDuration) {
    phoneStores("mixerStatus",
                Dictionary{{"transitionType", Value("MXBackspinTransition")},
                           {"transitionDuration", Value(2.5f)},
                           {"availableTransitions", Value(Array{Value("MXTransition"), Value("MXBackspinTransition"),
                                                                Value("MXSlowDownTransition")})}});
    auto& mixer = static_cast<MXAWMixerInterfaceController&>(pages->page(1));
    tap(mixer.outlet<View>("transitionTypeButton"));
    auto* screen = dynamic_cast<MXAWTransitionsInterfaceController*>(mixer.presentedViewController());
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isActive());
    EXPECT_FALSE(mixer.isActive());
    EXPECT_TRUE(screen->outlet<View>("transitionDurationGroup")->isHidden());
    EXPECT_EQ(screen->table()->numberOfRows(), 0u);

    tap(screen->outlet<Switch>("transitionModeSwitch"));
    EXPECT_EQ(model->mixer()->transitionMode(), 1);
    EXPECT_FALSE(screen->outlet<View>("transitionDurationGroup")->isHidden());
    ASSERT_EQ(screen->table()->numberOfRows(), 4u);
    EXPECT_EQ(runsReading("2.5s"), 1u);
    const TextRun* current = findTextRun(window->textRuns(), watchString("MXBackspinTransition"));
    ASSERT_TRUE(current);
    EXPECT_NEAR(current->color[0], 0.918, 0.01);
    EXPECT_NEAR(current->color[1], 0.545, 0.01);
    const TextRun* other = findTextRun(window->textRuns(), watchString("MXTransition"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->color[1], 1.0);

    screen->table()->view().scrollToRow({0, 3}, TableViewScrollPosition::Bottom, false);
    frame();
    tap(screen->table()->view().cellForRow({0, 3}));
    EXPECT_EQ(awaitRequest("mixerAction", 10).get("params").dictionaryValue().get("transitionType").stringValue(),
              "MXSlowDownTransition");
    screen->didSelectRow(9);  // a row of an older, longer list sends nothing
    screen->didSelectRow(0);
    tap(screen->outlet<View>("transitionDurationNextButton"));
    awaitRequest("mixerAction", 8);
    phoneStores("mixerStatus", Dictionary{{"transitionDuration", Value(10.0f)}});
    EXPECT_EQ(runsReading("10s"), 1u);

    // Back to manual: the list and duration go; Escape closes the screen and the mixer shows "Manual".
    tap(screen->outlet<Switch>("transitionModeSwitch"));
    EXPECT_EQ(screen->table()->numberOfRows(), 0u);
    static_cast<HeadlessBackend&>(window->backend()).sendKeyDown({KeyInput::escape, 0, false});
    frame();
    EXPECT_FALSE(mixer.presentedViewController());
    EXPECT_TRUE(mixer.isActive());
    EXPECT_EQ(runsReading("Manual"), 1u);
}

TEST_F(WatchScreensTest, TheGlanceShowsTheActiveDecksSongAndKeepsItWhenTheDeckEmpties) {
    auto glanceWindow = make<Window>(Size{156, 195}, 2.0, std::make_unique<HeadlessBackend>());
    glanceWindow->setCollectsTextRuns(true);
    auto glance = make<MXAWGlanceController>();
    glanceWindow->setRootViewController(glance);
    glance->activate();
    Dictionary contents = awaitRequest("turntableAction", 17);
    EXPECT_EQ(contents.get("turntable").int64Value(), 0);

    phoneStores("turntableSongInfo0",
                Dictionary{{"currentSong",
                            Value(Dictionary{{"name", Value("Watch Tone")}, {"artist", Value("Fixture Artist")}})}});
    phoneStores("turntableSongInfo0", Dictionary{});
    glanceWindow->renderFrame();
    EXPECT_TRUE(findTextRun(glanceWindow->textRuns(), "Watch Tone"));
    EXPECT_TRUE(findTextRun(glanceWindow->textRuns(), "Fixture Artist"));
    // No artwork: the default picture, in its circle (clear outside, its grey inside).
    Ref<Image> shown = glance->outlet<ImageView>("artworkImage")->image();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixelWidth(), 400);
    EXPECT_EQ(straight(shown->pixel(4, 4)).a, 0);
    const Rgba inside = straight(shown->pixel(60, 200));
    EXPECT_NEAR(inside.r, 0x48, 3);
    EXPECT_EQ(inside.a, 255);
    glance->deactivate();
    glanceWindow->setRootViewController(nullptr);
}

}  // namespace
}  // namespace mixlo::test

namespace mixlo::test {
namespace {

// The glance is looked at while its window is in front: it follows the focus.
TEST_F(WatchScreensTest, TheGlanceFollowsItsWindowsFocus) {
    auto glanceWindow = make<Window>(Size{156, 195}, 2.0, std::make_unique<HeadlessBackend>());
    auto glance = make<MXAWGlanceController>();
    glanceWindow->setRootViewController(glance);
    glance->followFocusOf(*glanceWindow);
    EXPECT_TRUE(glance->isActive());
    awaitRequest("turntableAction", 17);
    auto asks = [&] {
        std::size_t count = 0;
        for (const Dictionary& contents : contentsOf("turntableAction"))
            count += contents.get("action").int64Value() == 17;
        return count;
    };
    const std::size_t first = asks();

    glanceWindow->setActive(false);
    EXPECT_FALSE(glance->isActive());
    // Inactive, it no longer listens: a song shown meanwhile stays unseen.
    phoneStores("turntableSongInfo0", Dictionary{{"currentSong", Value(Dictionary{{"name", Value("Away")}})}});
    EXPECT_EQ(glance->outlet<Label>("nameLabel")->text(), "");
    // Focused again, it shows what the phone holds and asks afresh.
    glanceWindow->setActive(true);
    EXPECT_TRUE(glance->isActive());
    EXPECT_EQ(glance->outlet<Label>("nameLabel")->text(), "Away");
    ASSERT_TRUE(runUntil([&] { return asks() == first + 1; }));
    // Another window's focus is not the glance's.
    window->setActive(false);
    EXPECT_TRUE(glance->isActive());
    window->setActive(true);
    glance->deactivate();
    glanceWindow->setRootViewController(nullptr);
}

// The library screens over an index the test keeps as the phone would: 23
// playlists, the first of 25 songs.
TEST_F(WatchScreensTest, TheLibraryListsPlaylistsAndSongsByTenAndLoadsTheChosenSongOnItsDeck) {
    const std::string music = temp / "Music";
    std::string everything;
    for (int i = 0; i < 25; ++i) {
        const std::string name = "song" + std::to_string(100 + i) + ".flac";
        makeMediaFile(music + "/" + name, 1, {"Song " + std::to_string(i), "Artist", "", "", 0});
        everything += name + "\n";
    }
    writeTextFile(music + "/list100.m3u8", everything);
    for (int i = 1; i < 23; ++i) writeTextFile(music + "/list" + std::to_string(100 + i) + ".m3u8", "song100.flac\n");
    auto keeper = openIndex(temp / "MediaIndex.sqlite", music);
    ASSERT_TRUE(keeper);

    pages->showPage(2, false);
    frame();
    ASSERT_TRUE(pages->press("MXAWTurntable2InterfaceController.showLibrary"));
    frame();
    auto* library = dynamic_cast<MXAWLibraryInterfaceController*>(pages->page(2).presentedViewController());
    ASSERT_TRUE(library);
    ASSERT_TRUE(runUntil([&] { return library->table()->numberOfRows() == 10; }));
    auto* more = library->outlet<View>("loadMoreButton");
    EXPECT_FALSE(more->isHidden());
    EXPECT_TRUE(library->outlet<View>("placeholderGroup")->isHidden());
    frame();
    EXPECT_EQ(runsReading("list100"), 1u);
    tap(more);
    EXPECT_EQ(library->table()->numberOfRows(), 20u);
    tap(more);
    EXPECT_EQ(library->table()->numberOfRows(), 23u);
    EXPECT_TRUE(more->isHidden());
    // Shown again without a change, it keeps its rows.
    library->deactivate();
    library->activate();
    EXPECT_EQ(library->table()->numberOfRows(), 23u);
    // The library actions are stored for the phone, which is woken by an empty request.
    const std::size_t before = requests.size();
    ASSERT_TRUE(pages->press("MXAWLibraryInterfaceController.nextTab"));
    ASSERT_TRUE(runUntil([&] { return requests.size() > before; }));
    EXPECT_EQ(requests.back(), Dictionary{});
    EXPECT_EQ(phone->readMessage("libraryAction"),
              (Dictionary{{"action", Value(std::int64_t(5))}, {"params", Value(Dictionary{})}}));

    // The first playlist's songs grow by a page each time the list is shown.
    ASSERT_TRUE(pages->select("MXAWLibraryInterfaceController", 0));
    frame();
    auto* songs = dynamic_cast<MXAWiTunesPlaylistInterfaceController*>(library->presentedViewController());
    ASSERT_TRUE(songs);
    EXPECT_EQ(songs->outlet<Label>("nameLabel")->text(), "list100");
    EXPECT_EQ(songs->table()->numberOfRows(), 10u);
    for (std::size_t expected : {20u, 25u}) {
        songs->deactivate();
        songs->activate();
        EXPECT_EQ(songs->table()->numberOfRows(), expected);
    }
    EXPECT_TRUE(songs->outlet<View>("loadMoreButton")->isHidden());

    // A song whose file is gone (the index not yet told) is grey and sends nothing.
    const Ref<MusicItem> gone = songs->displayedItems()[1];
    std::filesystem::remove(gone->record().path);
    songs->deactivate();
    songs->activate();
    EXPECT_EQ(songs->table()->numberOfRows(), 25u);  // shown rows keep their colour; a new list greys it
    songs->didSelectRow(1);
    songs->didSelectRow(25);  // past the list
    RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_TRUE(contentsOf("turntableAction").empty() ||
                contentsOf("turntableAction").back().get("action").int64Value() != 6);

    // A playable song goes to deck 2 by its ID in upper-case hexadecimal; both lists close.
    const Ref<MusicItem> chosen = songs->displayedItems()[0];
    ASSERT_TRUE(pages->select("MXAWiTunesPlaylistInterfaceController", 0));
    const Dictionary load = awaitRequest("turntableAction", 6);
    EXPECT_EQ(load.get("turntable").int64Value(), 2);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(chosen->persistentID()));
    EXPECT_EQ(load.get("params").dictionaryValue().get("itemID").stringValue(), hex);
    frame();
    EXPECT_FALSE(pages->page(2).presentedViewController());
    EXPECT_TRUE(pages->page(2).isActive());

    // Opened again, a song without its file is grey in the new list.
    ASSERT_TRUE(pages->press("MXAWTurntable2InterfaceController.showLibrary"));
    frame();
    library = dynamic_cast<MXAWLibraryInterfaceController*>(pages->page(2).presentedViewController());
    ASSERT_TRUE(library);
    EXPECT_EQ(library->table()->numberOfRows(), 10u);
    ASSERT_TRUE(pages->select("MXAWLibraryInterfaceController", 0));
    frame();
    songs = dynamic_cast<MXAWiTunesPlaylistInterfaceController*>(library->presentedViewController());
    ASSERT_TRUE(songs);
    ASSERT_TRUE(songs->table()->row(1).titleColor);
    EXPECT_FALSE(songs->table()->row(0).titleColor);
    EXPECT_LT(songs->table()->row(1).titleColor->red(), 0.5);
    songs->dismissController();
    frame();

    // A library change while the list is shown starts it over at its first page.
    writeTextFile(music + "/list099.m3u8", "song102.flac\n");
    keeper->refresh(music);
    ASSERT_TRUE(keeper->waitUntilIdle(60));
    model->library()->loadPlaylists();
    ASSERT_TRUE(runUntil([&] {
        return library->displayedPlaylists().size() == 10 && library->displayedPlaylists()[0]->name() == "list099";
    }));
    EXPECT_EQ(library->table()->numberOfRows(), 10u);
}

TEST_F(WatchScreensTest, AnEmptyLibraryAndAnEmptyPlaylistShowTheirPlaceholders) {
    // A playlist without a song the index holds is no playlist of songs.
    const std::string music = temp / "Music";
    writeTextFile(music + "/empty.m3u8", "missing.flac\n");
    auto keeper = openIndex(temp / "MediaIndex.sqlite", music);
    ASSERT_TRUE(keeper);
    ASSERT_TRUE(pages->press("MXAWMixerInterfaceController.showLibraryTurntable1"));
    frame();
    auto* library = dynamic_cast<MXAWLibraryInterfaceController*>(pages->page(1).presentedViewController());
    ASSERT_TRUE(library);
    ASSERT_TRUE(runUntil([&] { return !library->outlet<View>("placeholderGroup")->isHidden(); }));
    frame();
    EXPECT_EQ(runsReading("No playlists"), 1u);
    EXPECT_EQ(library->table()->numberOfRows(), 0u);
    EXPECT_TRUE(library->outlet<View>("loadMoreButton")->isHidden());

    library->presentControllerWithName(
        "itunesPlaylist",
        Dictionary{{"playlist", Value(make<MusicCollection>(1, "Nothing", std::vector<Ref<MusicItem>>{}))},
                   {"turntable", Value(model->turntable1())},
                   {"library", Value(Ref<MXAWInterfaceController>(library))}});
    frame();
    auto* songs = dynamic_cast<MXAWiTunesPlaylistInterfaceController*>(library->presentedViewController());
    ASSERT_TRUE(songs);
    EXPECT_FALSE(songs->outlet<View>("placeholderGroup")->isHidden());
    EXPECT_EQ(runsReading("No songs"), 1u);
    songs->didSelectRow(0);
    songs->dismissController();
    frame();

    // The phone's index gone: still no playlists, and one warning.
    LogCapture log;
    keeper.reset();
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(temp / ("MediaIndex.sqlite" + std::string(suffix)));
    model->library()->loadPlaylists();
    RunLoop::main().runUntil([&] { return log.count("Warning") > 0; }, 20.0);
    frame();
    EXPECT_FALSE(library->outlet<View>("placeholderGroup")->isHidden());
    EXPECT_EQ(log.count("Warning: watch library:"), 1u);
}

}  // namespace
}  // namespace mixlo::test
