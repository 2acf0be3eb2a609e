// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaAddToQueueButton.h"
#include "Classes/LibraryScreens/PVMediaItemSortButton.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "platform/runtime/Observation.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

constexpr unsigned kFlag = kPVMediaButtonFlagState;

class LibraryButtonsTest : public UiTest {
protected:
    void TearDown() override {
        PVMediaLibraryThemeManager::sharedManager().setTheme(nullptr);
        UiTest::TearDown();
    }
    // A white window holding `button` at (20, 10).
    Ref<Window> windowWith(const Ref<Button>& button) {
        auto window = makeWindow({200, 60}, 1);
        window->setBackgroundColor(Color::white(1));
        button->setFrame({{20, 10}, button->frame().size});
        window->addSubview(button);
        return window;
    }
    // How many pixels of the rectangle are mostly red, green and blue.
    static std::array<int, 3> primaries(const Png& png, const Rect& r) {
        std::array<int, 3> n{};
        for (int y = int(r.minY()); y < int(r.maxY()); ++y)
            for (int x = int(r.minX()); x < int(r.maxX()); ++x) {
                const auto p = png.rgb(x, y);
                for (int c = 0; c < 3; ++c)
                    if (p[c] > 150 && p[(c + 1) % 3] < 100 && p[(c + 2) % 3] < 100) ++n[c];
            }
        return n;
    }
    TempFolder folder_;
};

TEST_F(LibraryButtonsTest, TheFlagAddsItsStateBitAndTheTitleTakesThatStatesColour) {
    struct Case {
        bool flag, pressed;
        unsigned state;
        int colour;  // 0 red, 1 green, 2 blue
    };
    const Case cases[] = {
        {false, false, 0, 0},
        {true, false, kFlag, 1},
        {true, true, kFlag | ControlStateHighlighted, 2},
        {false, true, ControlStateHighlighted, 0},  // no colour of its own: the normal state's
    };
    for (const bool sortButton : {true, false}) {
        for (const Case& c : cases) {
            Ref<PVMediaThemeableButton> button;
            if (sortButton) {
                auto sort = PVMediaItemSortButton::withTitle("Sort", "noSuchStyles");
                sort->setActive(c.flag);
                button = sort;
            } else {
                auto queue = make<PVMediaAddToQueueButton>();
                queue->setTitle("Queue", 0);
                queue->setTitleFont(Font::boldSystemFont(17));
                queue->sizeToFit();
                queue->setInQueue(c.flag);
                button = queue;
            }
            button->setTitleColor(Color::rgba(1, 0, 0), 0);
            button->setTitleColor(Color::rgba(0, 1, 0), kFlag);
            button->setTitleColor(Color::rgba(0, 0, 1), kFlag | ControlStateHighlighted);
            button->setHighlighted(c.pressed);
            const std::string what = std::string(sortButton ? "sort" : "queue") + " flag " + std::to_string(c.flag) +
                                     " pressed " + std::to_string(c.pressed);
            EXPECT_EQ(button->state(), c.state) << what;
            auto window = windowWith(button);
            auto png = renderPng(*window, folder_);
            const Rect title = button->convertRect(button->titleRect(), nullptr);
            const auto counts = primaries(*png, title);
            for (int colour = 0; colour < 3; ++colour)
                EXPECT_EQ(counts[colour] > 0, colour == c.colour) << what << " colour " << colour;
        }
    }
}

TEST_F(LibraryButtonsTest, SettingTheFlagAnnouncesItEvenUnchangedAndClearingItDropsOnlyItsBit) {
    auto sort = make<PVMediaItemSortButton>();
    auto queue = make<PVMediaAddToQueueButton>();
    int sortNotices = 0, queueNotices = 0;
    Ref<Observation> a = sort->observe("active", ObservingNew, [&](const Change&) { ++sortNotices; });
    Ref<Observation> b = queue->observe("inQueue", ObservingNew, [&](const Change&) { ++queueNotices; });
    sort->setApplicationState(0x20000);
    for (bool on : {false, true, true, false}) {
        sort->setActive(on);
        queue->setInQueue(on);
        EXPECT_EQ(sort->state() & kFlag, on ? kFlag : 0u);
        EXPECT_EQ(queue->state(), on ? kFlag : 0u);
    }
    EXPECT_EQ(sortNotices, 4);
    EXPECT_EQ(queueNotices, 4);
    EXPECT_EQ(sort->state(), 0x20000u) << "another application bit stays";
    sort->setValueForKey(Value(true), "active");  // as a style or binding sets it
    EXPECT_TRUE(sort->isActive());
}

TEST_F(LibraryButtonsTest, WithAnImageTheSortButtonShowsTitleThenImageThreePointsApart) {
    auto plain = Button::systemButton();
    auto sort = PVMediaItemSortButton::withTitle("Sort", "noSuchStyles");
    plain->setTitle("Sort", 0);
    plain->setTitleFont(sort->titleFont());
    plain->setContentEdgeInsets(sort->contentEdgeInsets());
    plain->setFrame(sort->frame());
    EXPECT_EQ(sort->titleRect(), plain->titleRect()) << "without an image: the base layout";

    Ref<Image> arrow = Image::draw({8, 8}, 1, [](cairo_t*) {});
    for (Button* b : {static_cast<Button*>(plain.get()), static_cast<Button*>(sort.get())}) {
        b->setImage(arrow, 0);
        b->setFrame({0, 0, 120, 44});
    }
    const Rect title = sort->titleRect(), image = sort->imageRect();
    EXPECT_EQ(title.minX(), plain->imageRect().minX()) << "the title starts where the image did";
    EXPECT_EQ(image.minX(), plain->imageRect().minX() + plain->titleRect().size.width + 3);
    EXPECT_EQ(title.minY(), plain->titleRect().minY());
    EXPECT_EQ(image.minY(), plain->imageRect().minY());
}

TEST_F(LibraryButtonsTest, TheLibraryThemeStylesTheActiveSortButtonAndRestylesOnAThemeChange) {
    auto sort = PVMediaItemSortButton::withTitle("Sort", "itunesSortButtonStyles");
    sort->setActive(true);
    auto window = windowWith(sort);
    const int x = 20 + 4, y = 10 + int(sort->frame().size.height / 2);
    const Ref<Color> tint = PVTTheme::itunesTintColor();
    const std::array<int, 3> tintRgb{int(tint->red() * 255 + 0.5), int(tint->green() * 255 + 0.5),
                                     int(tint->blue() * 255 + 0.5)};
    EXPECT_THAT(renderPng(*window, folder_)->rgb(x, y), ColorNear((std::array<int, 3>{255, 255, 255}), 2))
        << "no theme yet: no active background";

    PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
    EXPECT_THAT(renderPng(*window, folder_)->rgb(x, y), ColorNear(tintRgb, 40)) << "the active background, tinted";
    sort->setActive(false);
    EXPECT_THAT(renderPng(*window, folder_)->rgb(x, y), ColorNear((std::array<int, 3>{255, 255, 255}), 2));
}

}  // namespace
}  // namespace mixlo::test
