// SPDX-License-Identifier: GPL-3.0-or-later
// Text set with the project's fonts: faces by name, extents, and where a label's ink lands.
#include <climits>

#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiClasses.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using LabelTest = UiTest;

TEST_F(LabelTest, NamesMapToTheProjectsFacesWithTheirWeights) {
    auto width = [](const char* name) { return Text::measure("Mixlo 123", *Font::named(name, 20)).logical.size.width; };
    double regular = width("Helvetica");
    EXPECT_DOUBLE_EQ(width("Helvetica-Light"), regular) << "no light face: the nearest one";
    EXPECT_DOUBLE_EQ(width("HelveticaNeue"), regular);
    EXPECT_DOUBLE_EQ(width("System"), regular);
    EXPECT_GT(width("Helvetica-Bold"), regular);
    EXPECT_DOUBLE_EQ(width("Helvetica-Bold"), width("System-Bold"));
    EXPECT_DOUBLE_EQ(Text::measure("Mixlo 123", *Font::named("Helvetica", 40)).logical.size.width, 2 * regular)
        << "unhinted metrics scale exactly";
    auto empty = Text::measure("", *Font::systemFont(20));
    EXPECT_EQ(empty.logical.size.width, 0);
    EXPECT_GT(empty.logical.size.height, 0) << "an empty line still has its height";
}

TEST_F(LabelTest, CentredLabelsInkIsCentred) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        auto window = makeWindow({300, 100}, scale);
        window->setBackgroundColor(Color::white(1));
        auto label = make<Label>(Rect{40, 20, 200, 50});
        label->setText("Mixlo deck");
        label->setFont(Font::named("Helvetica-Bold", 24));
        label->setTextAlignment(TextAlignment::Center);
        window->addSubview(label);
        TempFolder folder;
        auto png = renderPng(*window, folder);
        int x0 = INT_MAX, x1 = -1, y0 = INT_MAX, y1 = -1;
        for (int y = 0; y < png->height(); ++y)
            for (int x = 0; x < png->width(); ++x)
                if (png->at(x, y)[0] < 128)
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        ASSERT_GE(x1, 0) << "no text drawn";
        // The line box is centred; the ink sits in it where the glyphs put it.
        auto extents = label->textExtents();
        double expected = (140 + extents.ink.midX() - extents.logical.midX()) * scale;
        EXPECT_NEAR((x0 + x1 + 1) / 2.0, expected, 1);
        EXPECT_NEAR((x0 + x1 + 1) / 2.0, 140 * scale, 2 * scale) << "and that is near the middle";
        const auto& ink = extents.ink;
        EXPECT_NEAR(x1 + 1 - x0, ink.size.width * scale, 2);
        EXPECT_GE(y0, int(20 * scale));
        EXPECT_LE(y1, int(70 * scale));
        label->sizeToFit();
        EXPECT_EQ(label->frame().size.width, std::ceil(label->textExtents().logical.size.width));
    }
}

TEST_F(LabelTest, InterfaceFilesGiveFonts) {
    registerUiClasses();
    auto loaded = InterfaceFile::loadFromString(
        R"({"format": 1, "view": {"class": "Label", "properties": {"text": "Hi", "font": {"font": "Helvetica-Bold", "size": 13},
           "textColor": "#FF0000", "textAlignment": 2}}})",
        "Label.json", nullptr);
    ASSERT_TRUE(loaded);
    auto* label = dynamic_cast<Label*>(loaded->root.get());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->font()->name(), "Helvetica-Bold");
    EXPECT_EQ(label->font()->size(), 13);
    EXPECT_EQ(label->textAlignment(), TextAlignment::Right);
    EXPECT_EQ(label->textColor()->red(), 1);
}

}  // namespace
}  // namespace mixlo::test
