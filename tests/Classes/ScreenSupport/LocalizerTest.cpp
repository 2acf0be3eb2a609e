// SPDX-License-Identifier: GPL-3.0-or-later
// The localizer over view trees built in code, with strings tables written
// by the test: what is translated and what is not, how a marked view is
// fitted and anchored, and the neighbours an adjusting label or button moves.
#include <cstdlib>
#include <fstream>

#include "Classes/ScreenSupport/QOTLocalizedViews.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/entry/TextField.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/LogCapture.h"

namespace mixlo::test {
namespace {

class LocalizerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        registerUiClasses();
        std::ofstream(folder_ / "Panel.strings") << "\"Title\" = \"Titre\";\n\"Pressed\" = \"Appuye\";\n"
                                                 << "\"Key\" = \"A much longer key\";\n\"Hint\" = \"Indice\";\n"
                                                 << "\"Loop\" = \"Boucle\";\n\"Wide\" = \"Wide\";\n";
        std::ofstream(folder_ / "Localizable.strings") << "\"Title\" = \"Default title\";\n";
        localizer_ = make<QOTLocalizer>("Panel", folder_.path());
    }
    static Ref<Label> label(const std::string& text, Rect frame) {
        auto l = make<Label>(frame);
        l->setText(text);
        return l;
    }

    TempFolder folder_;
    Ref<QOTLocalizer> localizer_;
};

TEST_F(LocalizerTest, MarkersDigitsAndMissingKeys) {
    struct Marker {
        std::string in;
        int alignment;
        std::string out;
    } markers[] = {{"<Loop", 1, "Loop"}, {"|Loop", 2, "Loop"}, {">Loop", 3, "Loop"},
                   {"Loop", 0, "Loop"},  {"", 0, ""},          {"<", 1, ""}};
    for (Marker m : markers) {
        EXPECT_EQ(QOTLocalizer::alignmentForTitle(m.in), m.alignment) << m.out;
        EXPECT_EQ(m.in, m.out);
    }
    const std::pair<std::string, std::string> strings[] = {
        {"Title", "Titre"}, {"4 BEATS", "4 BEATS"}, {"0", "0"}, {"No such key", "No such key"}, {"", ""}};
    for (const auto& [in, out] : strings) EXPECT_EQ(localizer_->localizeString(in), out) << in;

    LogCapture log;
    auto unknown = make<QOTLocalizer>("Nowhere", folder_.path());
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"Error: unknown localization table 'Nowhere'. Using default table."}));
    EXPECT_EQ(unknown->localizeString("Title"), "Default title");
}

TEST_F(LocalizerTest, MarkedViewsAreFittedAndKeepTheirMarkedSide) {
    struct Case {
        const char* marker;
        bool button;
    } cases[] = {{"<", false}, {"|", false}, {">", false}, {"<", true}, {"|", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.marker) + (c.button ? " button" : " label"));
        Ref<View> view;
        if (c.button) {
            auto b = make<Button>(Rect{100, 10, 300, 30});
            b->setTitle(std::string(c.marker) + "Loop", ControlStateNormal);
            view = b;
        } else {
            view = label(std::string(c.marker) + "Loop", {100, 10, 300, 30});
        }
        auto root = make<View>(Rect{0, 0, 600, 100});
        root->addSubview(view);
        localizer_->localizeView(*view);
        // The fitted width: the translated text's, buttons 12 more, centred ones made even.
        double w = view->sizeThatFits({0, 0}).width + (c.button ? 12 : 0);
        if (*c.marker == '|' && static_cast<long long>(w) % 2 != 0) w += 1;
        const Rect f = view->frame();
        EXPECT_EQ(f.size.width, w);
        EXPECT_EQ(f.minY(), 10.0);
        const double kept = *c.marker == '<' ? f.minX() : *c.marker == '>' ? f.maxX() : f.midX();
        EXPECT_EQ(kept, *c.marker == '<' ? 100.0 : *c.marker == '>' ? 400.0 : 250.0);
    }
    auto segments = make<SegmentedControl>(Rect{0, 0, 90, 29});
    segments->setTitles({"<Loop", "Title", "3"});
    localizer_->localizeView(*segments);
    EXPECT_EQ(segments->titles(), (std::vector<std::string>{"Boucle", "Titre", "3"}));
    auto unfitted = make<SegmentedControl>(Rect{0, 0, 90, 29});
    unfitted->setTitles({"x", "y", "z"});
    unfitted->sizeToFit();
    EXPECT_EQ(segments->frame().size.width, unfitted->frame().size.width + 30) << "10 more per segment";
}

TEST_F(LocalizerTest, ATreeIsTranslatedDepthFirstExceptATextFieldsText) {
    auto root = make<View>(Rect{0, 0, 600, 400});
    auto group = make<View>(Rect{0, 0, 600, 200});
    root->addSubview(group);
    auto button = make<Button>(Rect{10, 10, 100, 30});
    button->setTitle("Title", ControlStateNormal);
    button->setTitle("Pressed", ControlStateHighlighted);
    button->setTitle("Pressed", ControlStateSelected | ControlStateHighlighted);
    button->setAccessibilityLabel("Hint");
    group->addSubview(button);
    auto field = make<TextField>(Rect{10, 60, 200, 30});
    field->setText("Title");
    field->setPlaceholder("Hint");
    group->addSubview(field);
    auto number = label("128", {10, 100, 100, 20});
    root->addSubview(number);
    root->setAccessibilityLabel("Panel");
    ::setenv("MIXLO_RESOURCES", folder_.path().c_str(), 1);
    QOTLocalizer::localizeContentView(*root);
    ::unsetenv("MIXLO_RESOURCES");
    EXPECT_EQ(button->titleForState(ControlStateNormal), "Titre");
    EXPECT_EQ(button->titleForState(ControlStateHighlighted), "Appuye");
    EXPECT_EQ(button->titleForState(ControlStateSelected | ControlStateHighlighted), "Appuye");
    EXPECT_EQ(button->accessibilityLabel(), "Indice");
    EXPECT_EQ(field->text(), "Title") << "a text field's text is the user's";
    EXPECT_EQ(field->placeholder(), "Indice");
    EXPECT_EQ(number->text(), "128");
    EXPECT_EQ(root->accessibilityLabel(), "") << "it named the table";
}

TEST_F(LocalizerTest, ALocalizedViewTranslatesItsFileWhenItWakes) {
    registerLocalizedViewClasses();
    const std::string text = R"({"format": 1, "view": {"class": "QOTLocalizedView", "frame": [0, 0, 300, 100],
        "properties": {"accessibilityLabel": "Panel"}, "subviews": [
        {"class": "Label", "id": "title", "frame": [10, 10, 200, 20], "properties": {"text": "|Title"}}]}})";
    ::setenv("MIXLO_RESOURCES", folder_.path().c_str(), 1);
    auto loaded = InterfaceFile::loadFromString(text, "localized", nullptr);
    ::unsetenv("MIXLO_RESOURCES");
    ASSERT_TRUE(loaded);
    auto& title = dynamic_cast<Label&>(*loaded->objects.at("title"));
    EXPECT_EQ(title.text(), "Titre");
    EXPECT_EQ(title.frame().midX(), 110.0) << "centred where it was";
}

TEST_F(LocalizerTest, AnAdjustingLabelMovesItsRightNeighbourByItsGrowthAndNotItsLeftOne) {
    auto root = make<View>(Rect{0, 0, 800, 100});
    auto key = make<QOTLocalizedAdjustingLabel>();
    key->setFrame({100, 10, 60, 20});
    key->setText("<Key");
    auto left = label("L", {40, 10, 50, 20});
    auto right = label("R", {170, 10, 50, 20});
    for (const Ref<View>& v : std::vector<Ref<View>>{key, left, right}) root->addSubview(v);
    key->setTitledElement(0, left.get());
    key->setTitledElement(1, right.get());
    localizer_->localizeView(*key);
    const double grew = key->frame().maxX() - 160;
    ASSERT_GT(grew, 0);
    EXPECT_EQ(left->frame().minX(), 40.0);
    EXPECT_DOUBLE_EQ(right->frame().minX(), 170 + static_cast<double>(static_cast<float>(grew)));

    // An adjusting button widens a narrower neighbouring button, its right edge kept.
    auto wide = make<QOTLocalizedAdjustingButton>();
    wide->setFrame({300, 50, 40, 30});
    wide->setTitle("|Key", ControlStateNormal);
    auto other = make<Button>(Rect{250, 50, 30, 30});
    root->addSubview(wide);
    root->addSubview(other);
    wide->setTitledElement(0, other.get());
    localizer_->localizeView(*wide);
    const Rect w = wide->frame();
    const double dl = 300 - w.minX();
    EXPECT_EQ(other->frame().size.width, w.size.width);
    EXPECT_DOUBLE_EQ(other->frame().maxX(), 280 - static_cast<double>(static_cast<float>(dl)));
}

}  // namespace
}  // namespace mixlo::test
