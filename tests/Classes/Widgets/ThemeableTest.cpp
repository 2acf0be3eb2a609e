// SPDX-License-Identifier: GPL-3.0-or-later
// Themeable views and buttons styled through the theme manager, and the cue-play press.
#include <gtest/gtest.h>

#include "Classes/Widgets/MXTButton.h"
#include "Classes/Widgets/MXTCuePlayButton.h"
#include "Classes/Widgets/MXTThemeableView.h"
#include "platform/runtime/Log.h"
#include "tests/Classes/Widgets/ThemeFixture.h"

namespace mixlo::test {

namespace {

using ThemeableTest = ThemeFixture;

TEST_F(ThemeableTest, NamingAStyleAppliesItAndFollowsThemeChangesUntilTheNameIsNil) {
    auto view = make<MXTThemeableView>();
    setStyle("panel", {{"tag", Value(std::int64_t(7))}});
    view->setThemeStyleName("panel");
    EXPECT_EQ(view->tag(), 7);
    setStyle("panel", {{"tag", Value(std::int64_t(8))}});
    themeChanged();
    EXPECT_EQ(view->tag(), 8);
    view->setThemeStyleName(std::nullopt);
    setStyle("panel", {{"tag", Value(std::int64_t(9))}});
    themeChanged();
    EXPECT_EQ(view->tag(), 8) << "a nil name keeps what was applied and stops observing";
}

// Naming the stored style again re-applies it and still observes once.
TEST_F(ThemeableTest, TheSameNameAgainReappliesWithoutObservingTwice) {
    struct Counting : MXTThemeableView {
        int applied = 0;
        void setValueForUndefinedKey(const Value&, std::string_view) override { ++applied; }
    };
    auto view = make<Counting>();
    setStyle("s", {{"counted", Value(true)}});
    view->setThemeStyleName("s");
    view->setThemeStyleName("s");
    EXPECT_EQ(view->applied, 2);
    themeChanged();
    EXPECT_EQ(view->applied, 3);
}

TEST_F(ThemeableTest, UnknownStyleKeysAreIgnoredOnlyWhileAStyleIsNamed) {
    std::vector<std::string> logged;
    LogSink previous = setLogSink([&](const std::string& line) { logged.push_back(line); });
    auto view = make<MXTThemeableView>();
    setStyle("s", {{"knobImage", Value(true)}});
    view->setThemeStyleName("s");
    view->setValueForKey(Value(true), "knobImage");
    EXPECT_TRUE(logged.empty());
    view->setThemeStyleName(std::nullopt);
    view->setValueForKey(Value(true), "knobImage");
    EXPECT_EQ(logged.size(), 1u);
    setLogSink(previous);
    auto nothing = make<MXTThemeableView>();
    nothing->setThemeStyleName("no such style");  // no style, nothing applied, nothing reported
    MXTThemeManager::sharedManager().setTheme(nullptr);
    nothing->applyThemeStyle();  // no current theme: nothing happens
}

TEST_F(ThemeableTest, ButtonStylesSetPerStateImagesAndColours) {
    auto a = solid(0.2), b = solid(0.4), c = solid(0.6);
    auto red = Color::rgba(1, 0, 0), blue = Color::rgba(0, 0, 1);
    setStyle("buttons", {{"image", Value(Dictionary{{"0", Value(a)}, {"1", Value(b)}})},
                         {"backgroundImage", Value(Dictionary{{"5", Value(c)}})},
                         {"titleColor", Value(Dictionary{{"4", Value(red)}, {"5", Value(blue)}})}});
    auto button = make<MXTThemeableButton>();
    button->setThemeStyleName("buttons");
    EXPECT_EQ(button->imageForState(0), a);
    EXPECT_EQ(button->imageForState(1), b);
    EXPECT_EQ(button->backgroundImageForState(5), c);
    EXPECT_EQ(button->titleColorForState(4), red);
    EXPECT_EQ(button->titleColorForState(5), blue);

    setStyle("single", {{"image", Value(c)}});  // not a dictionary: nothing
    auto plain = make<MXTThemeableButton>();
    plain->setThemeStyleName("single");
    EXPECT_EQ(plain->imageForState(0), nullptr);

    auto own = make<MXTButton>();  // "image" is its own property: one image, normal state
    own->setThemeStyleName("single");
    EXPECT_EQ(own->image(), c);
}

TEST_F(ThemeableTest, ButtonTitleAndImagesAreItsPerStateValues) {
    auto button = make<MXTButton>();
    auto h = solid(0.3), s = solid(0.7);
    button->setHighlightedImage(h);
    button->setSelectedImage(s);
    EXPECT_EQ(button->imageForState(ControlStateHighlighted), h);
    EXPECT_EQ(button->imageForState(ControlStateSelected), s);
    button->layoutIfNeeded();
    button->setTitle("Cue");
    EXPECT_EQ(button->titleForState(ControlStateNormal), "Cue");
    EXPECT_FALSE(button->needsLayout()) << "normal state: the shown title is that one already";
    button->setSelected(true);
    button->layoutIfNeeded();
    button->setTitle("Play");
    EXPECT_TRUE(button->needsLayout());
}

// The cue button presses play once when the finger lifts over the play button, never outside it.
TEST_F(ThemeableTest, CuePlayButtonPressesPlayWhenLiftedOverIt) {
    struct Case {
        Point up;
        std::vector<unsigned> playEvents;
    } cases[] = {{{150, 20}, {ControlEventTouchDown, ControlEventTouchUpInside}}, {{90, 20}, {}}, {{250, 20}, {}}};
    for (const Case& c : cases) {
        auto window = makeWindow({300, 100}, 1);
        auto cue = make<MXTCuePlayButton>(Rect{0, 0, 80, 40});
        auto play = make<Button>(Rect{100, 0, 80, 40});
        window->addSubview(cue);
        window->addSubview(play);
        cue->setPlayButton(play);
        std::vector<unsigned> events;
        for (unsigned e : {ControlEventTouchDown, ControlEventTouchUpInside, ControlEventTouchUpOutside})
            play->addTarget(
                nullptr, [&events, e](Control&) { events.push_back(e); }, e);
        unsigned cueUp = 0;
        cue->addTarget(
            nullptr, [&](Control&) { ++cueUp; }, ControlEventTouchUpOutside);
        window->dispatchTouch(1, TouchPhase::Began, {20, 20});
        window->dispatchTouch(1, TouchPhase::Moved, c.up);
        window->dispatchTouch(1, TouchPhase::Ended, c.up);
        EXPECT_EQ(events, c.playEvents) << c.up.x;
        EXPECT_EQ(cueUp, 1u) << "the cue button's own tracking still ends";
    }
    auto lonely = make<MXTCuePlayButton>(Rect{0, 0, 80, 40});  // without a play button only its own tracking ends
    auto window = makeWindow({100, 100}, 1);
    window->addSubview(lonely);
    window->dispatchTouch(1, TouchPhase::Began, {20, 20});
    window->dispatchTouch(1, TouchPhase::Ended, {20, 20});
}

}  // namespace
}  // namespace mixlo::test
