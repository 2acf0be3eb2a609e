// SPDX-License-Identifier: GPL-3.0-or-later
// Tab bars in a headless window, judged by pixels and taps.
#include <string>
#include <vector>

#include "platform/ui/containers/TabBar.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using TabBarTest = UiTest;

Ref<Image> square(double r, double g, double b, double scale) {
    return Image::draw({30, 30}, scale, [=](cairo_t* cr) {
        cairo_set_source_rgb(cr, r, g, b);
        cairo_paint(cr);
    });
}

TEST_F(TabBarTest, TabsShowTheirImagesTitlesAndBadgesAndATapSelects) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        TempFolder folder;
        auto window = makeWindow({360, 200}, scale);
        window->setBackgroundColor(Color::white(1));
        auto bar = make<TabBar>(Rect{0, 151, 360, TabBar::kHeight});
        window->addSubview(bar);
        auto decks = make<TabBarItem>("Decks", square(1, 0, 0, scale), square(0, 1, 0, scale));
        auto library = make<TabBarItem>("Library", square(0, 0, 1, scale));
        auto mixer = make<TabBarItem>("Mixer", square(0, 0, 1, scale));
        bar->setItems({decks, library, mixer});
        bar->setSelectedItem(decks.get());
        std::vector<std::string> told;
        bar->setSelectionHandler([&](TabBarItem& item) { told.push_back(item.title()); });
        mixer->setBadgeValue("3");  // set while shown: the bar follows

        auto png = renderPng(*window, folder);
        auto px = [&](Point p) { return png->rgb(int(p.x * scale), int(p.y * scale)); };
        auto imageCentre = [&](std::size_t i) {
            const Rect r = bar->imageViewAt(i)->convertRect(bar->imageViewAt(i)->bounds(), nullptr);
            return Point{r.midX() - 8, r.midY() + 8};  // clear of the badge
        };
        EXPECT_EQ(bar->itemRect(1), (Rect{120, 0, 120, 49}));
        EXPECT_EQ(px(imageCentre(0)), (std::array<int, 3>{0, 255, 0})) << "the selected image";
        EXPECT_EQ(px(imageCentre(1)), (std::array<int, 3>{0, 0, 255}));
        EXPECT_EQ(bar->titleLabelAt(0)->text(), "Decks");
        EXPECT_TRUE(bar->titleLabelAt(0)->textColor()->equals(*defaultControlTint()));
        EXPECT_FALSE(bar->titleLabelAt(1)->textColor()->equals(*defaultControlTint()));
        // The badge: a red lozenge at the image's top right, only where one is set.
        Label* badge = bar->badgeLabelAt(2);
        EXPECT_EQ(badge->text(), "3");
        const Rect b = badge->convertRect(badge->bounds(), nullptr);
        EXPECT_GT(b.minX(), imageCentre(2).x);
        EXPECT_THAT(px({b.minX() + 2, b.midY()}), ColorNear(std::array<int, 3>{255, 59, 48}, 3));
        EXPECT_TRUE(bar->badgeLabelAt(1)->isHidden());

        const Point tabTwo{180, 175};
        window->dispatchTouch(1, TouchPhase::Began, tabTwo);
        window->dispatchTouch(1, TouchPhase::Ended, tabTwo);
        EXPECT_EQ(told, (std::vector<std::string>{"Library"}));
        EXPECT_EQ(bar->selectedItem(), library.get());
        png = renderPng(*window, folder, "after.png");
        EXPECT_EQ(px(imageCentre(0)), (std::array<int, 3>{255, 0, 0})) << "back to its own image";
        EXPECT_TRUE(bar->titleLabelAt(1)->textColor()->equals(*defaultControlTint()));
        advance(0.5);
    }
}

}  // namespace
}  // namespace mixlo::test
