// SPDX-License-Identifier: GPL-3.0-or-later
// The themeable image view, label and slider, the upper-casing label and the
// per-state styled button, styled through the theme manager.
#include "Classes/Widgets/MXTStyledStateButton.h"
#include "Classes/Widgets/MXTThemeableImageView.h"
#include "Classes/Widgets/MXTThemeableLabel.h"
#include "Classes/Widgets/MXTThemeableSlider.h"
#include "Classes/Widgets/QOTUppercaseLabel.h"
#include "platform/ui/InterfaceFile.h"
#include "tests/Classes/Widgets/ThemeFixture.h"
#include "tests/support/LogCapture.h"

namespace mixlo::test {
namespace {

using StyledControlsTest = ThemeFixture;

TEST_F(StyledControlsTest, SliderThumbsAndLabelColoursFollowTheTheme) {
    auto a = solid(0.2), b = solid(0.6), c = solid(0.9);
    setStyle("knob", {{"thumbImage", Value(Dictionary{{"0", Value(a)}, {"1", Value(b)}})}});
    auto slider = make<MXTThemeableSlider>();
    slider->setThemeStyleName("knob");
    EXPECT_EQ(slider->thumbImageForState(ControlStateNormal), a);
    EXPECT_EQ(slider->thumbImageForState(ControlStateHighlighted), b);
    setStyle("knob", {{"thumbImage", Value(Dictionary{{"0", Value(c)}})}, {"trackTint", Value(true)}});
    themeChanged();
    EXPECT_EQ(slider->thumbImageForState(ControlStateNormal), c);
    EXPECT_EQ(slider->thumbImageForState(ControlStateHighlighted), b) << "a map only sets the states it holds";
    setStyle("knob", {{"thumbImage", Value(a)}});  // not a map: ignored
    themeChanged();
    EXPECT_EQ(slider->thumbImageForState(ControlStateNormal), c);

    auto red = Color::rgba(1, 0, 0), green = Color::rgba(0, 1, 0);
    setStyle("caption", {{"textColor", Value(red)}});
    auto label = make<MXTThemeableLabel>();
    label->setThemeStyleName("caption");
    EXPECT_EQ(label->textColor(), red) << "at once";
    setStyle("caption", {{"textColor", Value(green)}});
    themeChanged();
    EXPECT_EQ(label->textColor(), green) << "on every change";

    auto image = make<MXTThemeableImageView>();
    setStyle("backdrop", {{"image", Value(a)}, {"thumbImage", Value(b)}});
    image->setThemeStyleName("backdrop");
    EXPECT_EQ(image->image(), a);
}

TEST_F(StyledControlsTest, UndefinedKeysAreErrorsOnlyWithoutAStyleName) {
    Ref<Object> controls[] = {make<MXTThemeableImageView>(), make<MXTThemeableLabel>(), make<MXTThemeableSlider>(),
                              make<MXTStyledStateButton>()};
    for (const auto& control : controls) {
        LogCapture log;
        control->setValueForKey(Value(true), "thumbImage");
        control->setValueForKey(Value(true), "knobImage");
        EXPECT_EQ(log.lines.size(), 2u) << control->classInfo().name();
        control->setValueForKey(Value("any"), "themeStyleName");
        log.lines.clear();
        control->setValueForKey(Value(true), "knobImage");
        control->setValueForKey(Value(true), "thumbImage");
        EXPECT_TRUE(log.lines.empty()) << control->classInfo().name();
    }
}

TEST_F(StyledControlsTest, StyledButtonKeepsBackgroundsPerState) {
    auto c = Color::rgba(0.1, 0.2, 0.3), s = Color::rgba(0.9, 0.5, 0.1);
    auto button = make<MXTStyledStateButton>();
    button->View::setBackgroundColor(c);  // as its interface file gives it
    button->setBackgroundColor(s, ControlStateSelected);
    struct Expect {
        unsigned state;
        Ref<Color> colour;
    } stored[] = {{0, c}, {1, c}, {2, c}, {4, s}, {5, nullptr}};
    for (const Expect& e : stored)
        EXPECT_EQ(button->styleForKey("backgroundColor", e.state).objectAs<Color>(), e.colour) << e.state;
    EXPECT_EQ(button->backgroundColor(), c) << "storing shows nothing";
    button->setSelected(true);
    EXPECT_EQ(button->backgroundColor(), s);
    button->setHighlighted(true);
    EXPECT_EQ(button->backgroundColor(), s) << "state 5 has none: the last colour stays";
    button->setHighlighted(false);
    button->setStyle(Value(), "backgroundColor", ControlStateSelected);
    EXPECT_TRUE(button->styleForKey("backgroundColor", ControlStateSelected).isNil());

    // A theme's map is stored; the selected button shows it at its next state change.
    auto t = Color::rgba(0, 0.8, 0.4);
    setStyle("slip", {{"backgroundColor", Value(Dictionary{{"4", Value(t)}})}});
    button->setThemeStyleName("slip");
    EXPECT_EQ(button->styleForKey("backgroundColor", ControlStateSelected).objectAs<Color>(), t);
    EXPECT_EQ(button->backgroundColor(), s);
    button->setHighlighted(true);
    button->setHighlighted(false);
    EXPECT_EQ(button->backgroundColor(), t);
    // A plain colour is the view's own background.
    button->setValueForKey(Value(c), "backgroundColor");
    EXPECT_EQ(button->backgroundColor(), c);
}

TEST_F(StyledControlsTest, StyledButtonShadowsPerState) {
    auto blue = Color::rgba(0, 0, 1);
    setStyle("glow", {{"shadowColor", Value(Dictionary{{"4", Value(blue)}, {"5", Value(blue)}})},
                      {"shadowRadius", Value(Dictionary{{"4", Value(4.0)}, {"5", Value(4.0)}})},
                      {"titleColor", Value(Dictionary{{"4", Value(blue)}})}});
    auto button = make<MXTStyledStateButton>();
    button->setThemeStyleName("glow");
    EXPECT_EQ(button->titleColorForState(ControlStateSelected), blue) << "the base class takes title colours";
    EXPECT_EQ(button->styleForKey("shadowRadius", 4).kind(), Value::Kind::Float);
    struct Case {
        const char* what;
        std::function<void(MXTStyledStateButton&)> set;
        double opacity;
        bool rasterized;
        double radius;
    } cases[] = {
        {"colour, no opacity: opaque", [](MXTStyledStateButton& b) { b.setSelected(true); }, 1.0, true, 4.0},
        {"neither", [](MXTStyledStateButton& b) { b.setSelected(false); }, 0.0, false, 0.0},
        {"an opacity of its own",
         [](MXTStyledStateButton& b) {
             b.setShadowOpacity(0.5f, 4);
             b.setShadowOffset({1, 2}, 4);
             b.setSelected(true);
         },
         0.5, true, 4.0},
    };
    for (const Case& c : cases) {
        c.set(*button);
        const Layer& l = button->layer();
        EXPECT_DOUBLE_EQ(l.shadowOpacity(), c.opacity) << c.what;
        EXPECT_EQ(l.shouldRasterize(), c.rasterized) << c.what;
        EXPECT_DOUBLE_EQ(l.shadowRadius(), c.radius) << c.what;
    }
    EXPECT_EQ(button->layer().shadowOffset(), (Size{1, 2}));
    EXPECT_EQ(button->layer().shadowColor(), blue);
}

TEST_F(StyledControlsTest, UppercaseLabelCasesItsInterfaceFileText) {
    auto loaded = InterfaceFile::loadFromString(
        R"({"format": 1, "view": {"class": "QOTUppercaseLabel", "id": "l", "properties": {"text": "Pré-cue Mix"}}})",
        "test", nullptr);
    ASSERT_TRUE(loaded);
    auto* label = dynamic_cast<QOTUppercaseLabel*>(loaded->root.get());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "PRÉ-CUE MIX");
    label->setText("later Text");
    EXPECT_EQ(label->text(), "later Text");
}

}  // namespace
}  // namespace mixlo::test
