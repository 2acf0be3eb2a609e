// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaLibrary.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextRun.h"
#include "platform/ui/Transaction.h"
#include "platform/ui/Window.h"
#include "tests/Classes/LibraryScreens/FakeLibraryController.h"
#include "tests/External/MediaLibrary/MediaLibrary/Spotify/SpotifySourceFixture.h"

namespace mixlo::test {

// The shared library with the test's streaming source.
class StreamingOnlyLibrary : public QUCMediaLibrary {
public:
    Dictionary mediaSources() const override { return {{QUCSpotifySourceIdentifier, Value(source)}}; }
    Ref<QUCSpotifySource> source;
};

// A signed-in source over the loopback web API as the shared library's
// "spotify", the light theme, the list layout, and a headless window that
// shows one screen in a navigation stack, with its text runs logged.
class SpotifyScreensTest : public SpotifySourceTest {
protected:
    // The screens keep their chosen rows and sort order for the rest of a run;
    // each case is a run of its own.
    static constexpr const char* kViewStateKeys[] = {"spotifyPlaylists",
                                                     "spotifyPlaylistsPlaylist",
                                                     "spotifyBrowse",
                                                     "spotifyBrowsePlaylist",
                                                     "spotifyCharts",
                                                     "spotifyMediaGroupSortOption",
                                                     "spotifyMediaGroupSortAscending"};

    SpotifyScreensTest() {
        for (const char* key : kViewStateKeys) UserDefaults::standard().removeObject(key);
        setScreenScale(1);
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
        auto shared = make<StreamingOnlyLibrary>();
        shared->source = source;
        QUCMediaLibrary::setSharedMediaLibrary(shared);
        UserDefaults::standard().setObject(Value(std::int64_t(0)), "spotifyMediaContentLayout");
        window->setCollectsTextRuns(true);
    }
    ~SpotifyScreensTest() override {
        window->setRootViewController(nullptr);
        navigation = nullptr;
        QUCMediaLibrary::setSharedMediaLibrary(nullptr);
        UserDefaults::standard().removeObject("spotifyMediaContentLayout");
        Transaction::flush();
        RunLoop::main().runOnce();
        for (const char* key : kViewStateKeys) UserDefaults::standard().removeObject(key);
    }

    void show(const Ref<ViewController>& screen) {
        navigation = make<NavigationController>(screen);
        window->setRootViewController(navigation);
        frames(2);
    }
    // Steps the manual clock 50 ms a frame, drawing each.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            RunLoop::main().advance(0.05);
            window->renderFrame();
        }
    }
    const TextRun* run(std::string_view text) {
        window->renderFrame();
        return findTextRun(window->textRuns(), text);
    }
    // Frames are drawn until `done` holds, letting replies arrive in real
    // time between them (timers fire only in the frames, outside the wait).
    bool waitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 600; ++i) {
            frames(1);
            if (done()) return true;
            RunLoop::main().runUntil([] { return false; }, 0.05);
        }
        return false;
    }
    bool waitForRun(std::string_view text) {
        return waitFor([&] { return findTextRun(window->textRuns(), text) != nullptr; });
    }
    void tapRun(std::string_view text) {
        const TextRun* found = run(text);
        ASSERT_TRUE(found) << text;
        const Point p{found->box.midX(), found->box.midY()};
        window->dispatchTouch(1, TouchPhase::Began, p);
        window->dispatchTouch(1, TouchPhase::Ended, p);
        frames(2);
    }

    FakeLibraryController library;
    Ref<Window> window = make<Window>(Size{375, 667}, 1, std::make_unique<HeadlessBackend>());
    Ref<NavigationController> navigation;
};

}  // namespace mixlo::test
