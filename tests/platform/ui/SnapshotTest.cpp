// SPDX-License-Identifier: GPL-3.0-or-later
// Snapshots of a view tree against the frame the compositor presents.
#include <cstring>
#include <numbers>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using SnapshotTest = UiTest;

// The window's frame pixels under a view's bounds, compared word for word.
::testing::AssertionResult sameAsFrame(Window& window, View& view, const Image& snapshot) {
    cairo_surface_t* frame = window.compositor().frame();
    cairo_surface_flush(frame);
    double scale = window.scale();
    Point origin = view.convertPoint({0, 0}, nullptr);
    int ox = int(std::lround(origin.x * scale)), oy = int(std::lround(origin.y * scale));
    const unsigned char* data = cairo_image_surface_get_data(frame);
    int stride = cairo_image_surface_get_stride(frame);
    int differing = 0;
    for (int y = 0; y < snapshot.pixelHeight(); ++y) {
        for (int x = 0; x < snapshot.pixelWidth(); ++x) {
            std::uint32_t word;
            std::memcpy(&word, data + (oy + y) * stride + (ox + x) * 4, 4);
            differing += word != snapshot.pixel(x, y);
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ";
}

TEST_F(SnapshotTest, SnapshotIsTheFramesPixelsAtScaleTwo) {
    setScreenScale(2);
    auto window = makeWindow({320, 240}, 2);
    window->setBackgroundColor(Color::rgba(0.2, 0.3, 0.4));
    auto panel = make<View>(Rect{30, 20, 220, 160});
    panel->setBackgroundColor(Color::white(1));
    panel->layer().setCornerRadius(0);
    window->addSubview(panel);
    auto label = make<Label>(Rect{10, 10, 200, 30});
    label->setText("Snapshot é 東");
    label->setFont(Font::boldSystemFont(19));
    panel->addSubview(label);
    auto clip = make<View>(Rect{10, 50, 80, 60});
    clip->setClipsToBounds(true);
    clip->layer().setCornerRadius(12);
    clip->setBackgroundColor(Color::rgba(0, 0.6, 0.2));
    panel->addSubview(clip);
    auto overflowing = make<View>(Rect{40, 30, 80, 80});
    overflowing->setBackgroundColor(Color::rgba(1, 0.5, 0, 0.7));
    clip->addSubview(overflowing);
    auto turned = make<View>(Rect{120, 60, 60, 40});
    turned->setBackgroundColor(Color::rgba(0.5, 0, 0.5));
    turned->setTransform(AffineTransform::rotation(std::numbers::pi / 7));
    turned->setAlpha(0.6);
    turned->layer().setBorderColor(Color::rgba(0, 0, 0));
    turned->layer().setBorderWidth(2);
    panel->addSubview(turned);
    auto moving = make<View>(Rect{10, 120, 30, 30});
    moving->setBackgroundColor(Color::rgba(1, 0, 0));
    panel->addSubview(moving);
    window->renderFrame();

    auto still = panel->snapshotImage();
    ASSERT_TRUE(still);
    EXPECT_EQ(still->scale(), 2);
    EXPECT_EQ(still->size(), (Size{220, 160}));
    EXPECT_TRUE(sameAsFrame(*window, *panel, *still));

    // Half way through an animation it shows what the frame shows.
    View::animate(1.0, 0, ViewAnimationCurveLinear, [&] { moving->setCenter({185, 135}); });
    window->renderFrame();
    advance(0.5);
    window->renderFrame();
    auto midway = panel->snapshotImage();
    EXPECT_TRUE(sameAsFrame(*window, *panel, *midway));
    EXPECT_FALSE(sameAsFrame(*window, *panel, *still)) << "the square has moved";

    auto view = panel->snapshotView();
    EXPECT_EQ(view->frame(), panel->frame());
    auto* imageView = dynamic_cast<ImageView*>(view.get());
    ASSERT_TRUE(imageView);
    EXPECT_EQ(imageView->image()->pixelWidth(), 440);
}

TEST_F(SnapshotTest, AViewNotYetShownIsDrawnForItsSnapshot) {
    auto label = make<Label>(Rect{0, 0, 120, 40});
    label->setBackgroundColor(Color::white(1));
    label->setText("Fresh");
    auto image = label->snapshotImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 120);
    int dark = 0;
    for (int y = 0; y < image->pixelHeight(); ++y)
        for (int x = 0; x < image->pixelWidth(); ++x) dark += (image->pixel(x, y) & 0xFF) < 100;
    EXPECT_GT(dark, 20) << "the label drew its text";
    label->setHidden(true);
    EXPECT_EQ(label->snapshotImage()->pixel(5, 5), 0u) << "a hidden view shows nothing";
}

}  // namespace
}  // namespace mixlo::test
