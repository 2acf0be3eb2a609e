// SPDX-License-Identifier: GPL-3.0-or-later
// The styled, alternate and BPM labels and the key display, drawn headless:
// texts read from the window's text-run log, placement from the ink box.
#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/Widgets/MXTAlternateLabelSlider.h"
#include "Classes/Widgets/MXTBPMLabel.h"
#include "Classes/Widgets/MXTKeyDisplayView.h"
#include "Classes/Widgets/QOTAlternateLabel.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ViewController.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {

// The deck's tempo and key panels as the label and the key display ask for them by name.
class MXTBPMPanelViewController : public ViewController {
    MIXLO_OBJECT(MXTBPMPanelViewController)
public:
    std::int32_t turntableNumber = 0;
};
MIXLO_DEFINE_CLASS(MXTBPMPanelViewController, ViewController) {
    builder.property(
        "turntableNumber", [](MXTBPMPanelViewController& p) { return Value(p.turntableNumber); },
        [](MXTBPMPanelViewController& p, const Value& v) { p.turntableNumber = v.intValue(); });
}
class MXTKeyPanelViewController : public MXTBPMPanelViewController {
    MIXLO_OBJECT(MXTKeyPanelViewController)
};
MIXLO_DEFINE_CLASS(MXTKeyPanelViewController, MXTBPMPanelViewController) {}

namespace {

TextAttributes white14() { return {Font::named("Helvetica-Light", 14), Color::white(1), false, {}, {}}; }

class DeckLabelsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        for (const ClassInfo* panel :
             {&MXTBPMPanelViewController::staticClassInfo(), &MXTKeyPanelViewController::staticClassInfo()})
            ClassRegistry::shared().registerClass(*panel);
        window = makeWindow({400, 300}, 1);
        window->setCollectsTextRuns(true);
        root = make<ViewController>();
        window->setRootViewController(root);
        popovers = make<AppPopoverPresenter>();
        popovers->setRootViewController(root.get());
        AppPopoverPresenter::setCurrent(popovers.get());
    }
    void TearDown() override {
        popovers->dismissPopoverAnimated(false);
        advance(1);
        AppPopoverPresenter::setCurrent(nullptr);
        window->setRootViewController(nullptr);
        UiTest::TearDown();
    }
    // The texts drawn inside a view's frame.
    std::string textIn(const View& v) {
        window->renderFrame();
        Rect frame = v.convertRect(v.bounds(), nullptr);
        std::string out;
        for (const TextRun& run : window->textRuns()) {
            if (frame.intersects(run.box)) out += run.text;
        }
        return out;
    }
    void tapIn(const View& v) { tapAt(*window, v, {v.bounds().midX(), v.bounds().midY()}); }

    Ref<Window> window;
    Ref<ViewController> root;
    Ref<AppPopoverPresenter> popovers;
};

TEST_F(DeckLabelsTest, TheStyledLabelPlacesItsInkByContentMode) {
    auto label = make<QOTStyledLabel>(Rect{20, 20, 200, 40});
    label->setDefaultAttributes(white14());
    label->setText(Value("128.0"));
    root->view()->addSubview(label);
    using Edge = double (Rect::*)() const;
    struct Case {
        ContentMode mode;
        Edge across;
        double x;
        Edge down;
        double y;
    } cases[] = {
        {4, &Rect::midX, 100, &Rect::midY, 20},  // centred
        {8, &Rect::maxX, 200, &Rect::midY, 20},  // right
        {5, &Rect::midX, 100, &Rect::minY, 0},   // top
    };
    for (const Case& c : cases) {
        label->setTextContentMode(c.mode);
        window->renderFrame();
        Rect ink = label->textBounds();
        EXPECT_NEAR((ink.*c.across)(), c.x, 1) << c.mode;
        EXPECT_NEAR((ink.*c.down)(), c.y, 1) << c.mode;
    }
    // Mode 0: the line's origin on the bottom-left corner, so the ink sits on the bottom edge.
    label->setTextContentMode(0);
    window->renderFrame();
    EXPECT_NEAR(label->textBounds().maxY(), 40, 1);
    EXPECT_LT(label->textBounds().minX(), 3);

    // Attributed text keeps its own look; a plain text takes the attributes current when set.
    auto red = AttributedString::withString("red", {nullptr, Color::rgba(1, 0, 0), false, {}, {}});
    label->setText(Value(red));
    EXPECT_EQ(label->formattedText(), red);
    label->setText(Value("plain"));
    label->setDefaultAttributes({});
    Ref<Color> kept = label->formattedText()->runs().front().attributes.color;
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->green(), 1.0);
    EXPECT_EQ(label->accessibilityValue(), "plain");
    // Alternate with no alternate text draws nothing; anything but text draws nothing either.
    label->setAlternate(true);
    EXPECT_EQ(textIn(*label), "");
    label->setAlternate(false);
    label->setText(Value(12));
    EXPECT_EQ(textIn(*label), "");

    // White on white shows only a shadow, and only with an offset; the line is logged once.
    label->setBackgroundColor(Color::white(1));
    label->setDefaultAttributes(white14());
    label->setText(Value("shadow"));
    TempFolder folder;
    auto inkedPixels = [&] {
        auto frame = renderPng(*window, folder);
        int n = 0;
        for (int y = 20; y < 60; ++y)
            for (int x = 20; x < 220; ++x) n += frame->rgb(x, y) != std::array<int, 3>{255, 255, 255};
        return n;
    };
    EXPECT_EQ(inkedPixels(), 0);
    label->setShadowOffset({0, 2});
    EXPECT_GT(inkedPixels(), 20);
    EXPECT_EQ(textIn(*label), "shadow");
    label->setShadowOffset({0, 0});
    EXPECT_EQ(inkedPixels(), 0);
}

TEST_F(DeckLabelsTest, TheBPMLabelAddsItsSuffixAndOpensTheTempoPanelOnATap) {
    auto bpm = make<MXTBPMLabel>();
    bpm->setFrame({100, 200, 120, 40});
    bpm->setTag(2);
    bpm->setDefaultAttributes(white14());
    bpm->setAlternateDefaultAttributes(white14());
    bpm->setTextSuffix(Value(" BPM"));
    bpm->awakeFromNib();
    root->view()->addSubview(bpm);
    bpm->setText(Value("128.0"));
    bpm->setAlternateText(Value("+2.00%"));
    EXPECT_EQ(textIn(*bpm), "128.0 BPM");
    Rect ink = bpm->textBounds();
    EXPECT_NEAR(ink.midX(), 60, 1);
    EXPECT_NEAR(ink.midY(), 20, 1);
    bpm->setAlternate(true);
    EXPECT_EQ(textIn(*bpm), "+2.00%");

    tapIn(*bpm);
    PopoverController* shown = popovers->currentPopoverController();
    ASSERT_TRUE(shown);
    auto* panel = dynamic_cast<MXTBPMPanelViewController*>(shown->contentViewController());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->turntableNumber, 2);
    EXPECT_EQ(shown->anchorRect(), (Rect{112, 209, 96, 22}));  // 24 narrower, 18 less tall, centred
    EXPECT_EQ(shown->popoverArrowDirection(), PopoverArrowDown);
}

TEST_F(DeckLabelsTest, TheAlternateLabelShowsTheTextItsFlagPicks) {
    auto label = make<QOTAlternateLabel>();
    label->setFrame({10, 10, 200, 30});
    root->view()->addSubview(label);
    label->setValueForKey(Value("LOW"), "text");
    label->setAlternateText("-6.00dB");
    EXPECT_EQ(label->text(), "LOW");
    label->setAlternate(true);
    EXPECT_EQ(label->text(), "-6.00dB");
    label->setValueForKey(Value("LOW CUT"), "text");  // kept for later
    EXPECT_EQ(label->text(), "-6.00dB");
    label->setAlternate(false);
    EXPECT_EQ(textIn(*label), "LOW CUT");

    // Its slider shows the alternate text while touched.
    auto slider = make<MXTAlternateLabelSlider>();
    slider->setFrame({10, 60, 200, 30});
    slider->setLabel(label);
    root->view()->addSubview(slider);
    const Point p = slider->convertPoint({20, 15}, nullptr);
    window->dispatchTouch(1, TouchPhase::Began, p);
    EXPECT_EQ(textIn(*label), "-6.00dB");
    window->dispatchTouch(1, TouchPhase::Ended, p);
    EXPECT_EQ(textIn(*label), "LOW CUT");
}

class KeyDisplayTest : public DeckLabelsTest {
protected:
    void SetUp() override {
        DeckLabelsTest::SetUp();
        key = make<MXTKeyDisplayView>();
        key->setFrame({100, 10, 80, 30});
        key->setTag(1);
        key->awakeFromNib();
        key->clefView()->setImage(Image::draw({10, 12}, 1, [](cairo_t*) {}));
        key->disclosureView()->setImage(Image::draw({6, 4}, 1, [](cairo_t*) {}));
        key->keyLabelView()->setFont(Font::named("Helvetica-Light", 14));
        root->view()->addSubview(key);
    }
    Ref<MXTKeyDisplayView> key;
};

TEST_F(KeyDisplayTest, ShowsTheKeyOrADashWithASpokenLowerCaseValue) {
    key->setKey("Am");
    EXPECT_EQ(textIn(*key), "Am");
    EXPECT_EQ(key->keyLabelView()->accessibilityValue(), "am");
    key->setKey("");
    EXPECT_EQ(key->key(), "-");
    EXPECT_EQ(key->keyLabelView()->accessibilityValue(), "-");
    key->setHighlighted(true);
    EXPECT_TRUE(key->clefView()->isHighlighted());
    EXPECT_TRUE(key->keyLabelView()->isHighlighted());
}

TEST_F(KeyDisplayTest, LaysTheGroupOutByContentMode) {
    key->setKey("C#m");
    for (ContentMode mode : {1, 7, 8, 0}) {
        key->setContentMode(mode);
        key->setNeedsLayout();
        key->layoutIfNeeded();
        Rect c = key->clefView()->frame(), l = key->keyLabelView()->frame(), d = key->disclosureView()->frame();
        // The clef overlaps the text by a point; the arrow keeps a point of gap; all drop 3 points.
        EXPECT_DOUBLE_EQ(l.minX(), c.maxX() - 1) << mode;
        EXPECT_DOUBLE_EQ(d.minX(), l.maxX() + 1) << mode;
        EXPECT_DOUBLE_EQ(c.minY(), std::floor(15 - c.size.height / 2) + 3) << mode;
        const double group = d.maxX() - c.minX();
        switch (mode) {
        case 1:
            EXPECT_NEAR(c.minX() + group / 2, 40, 1) << "centred";
            break;
        case 7:
            EXPECT_DOUBLE_EQ(c.minX(), -1);
            break;
        case 8:
            EXPECT_DOUBLE_EQ(d.maxX(), 80);
            break;
        default:
            EXPECT_NEAR(l.midX(), 41, 1) << "the text centred";
            break;
        }
    }
    // Too wide for the view: shifted to start at 0, without its arrow, until it fits again.
    key->setContentMode(0);
    key->setKey("Ebm Ebm Ebm Ebm");
    key->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(key->clefView()->frame().minX(), 0);
    EXPECT_TRUE(key->disclosureView()->isHidden());
    key->setKey("Eb");
    key->layoutIfNeeded();
    EXPECT_FALSE(key->disclosureView()->isHidden());
    // Centred without an arrow image: clef and text only; the arrow stays where it was.
    key->setContentMode(1);
    key->disclosureView()->setImage(nullptr);
    const double arrowX = key->disclosureView()->frame().minX();
    key->setNeedsLayout();
    key->layoutIfNeeded();
    Rect c = key->clefView()->frame(), l = key->keyLabelView()->frame();
    EXPECT_NEAR((c.minX() + l.maxX()) / 2, 40, 1);
    EXPECT_DOUBLE_EQ(key->disclosureView()->frame().minX(), arrowX);
}

TEST_F(KeyDisplayTest, NeighboursReachUpToTheGroupOrAcrossItWhileHidden) {
    auto left = make<View>(Rect{0, 10, 90, 30}), right = make<View>(Rect{190, 10, 50, 30});
    root->view()->addSubview(left);
    root->view()->addSubview(right);
    key->setKey("Am");
    key->setContentMode(1);
    key->setAdjustmentViews({left, right});
    key->layoutIfNeeded();
    EXPECT_EQ(left->frame(), (Rect{0, 10, 96, 30}));
    EXPECT_EQ(right->frame(), (Rect{184, 10, 56, 30}));
    key->setHidden(true);
    EXPECT_EQ(left->frame(), (Rect{0, 10, 184, 30}));
    EXPECT_EQ(right->frame(), (Rect{96, 10, 144, 30}));
    key->setHidden(false);
    EXPECT_EQ(left->frame(), (Rect{0, 10, 96, 30}));
}

TEST_F(KeyDisplayTest, ATapOpensTheKeyPanelAtTheText) {
    key->setKey("Abm");
    key->setContentMode(8);
    key->layoutIfNeeded();
    tapIn(*key);
    PopoverController* shown = popovers->currentPopoverController();
    ASSERT_TRUE(shown);
    auto* panel = dynamic_cast<MXTKeyPanelViewController*>(shown->contentViewController());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->turntableNumber, 1);
    Label& text = *key->keyLabelView();
    const double w = text.bounds().size.width;
    Rect expected = text.convertRect({(w - 4) / 3 / 2, 2, w, text.bounds().size.height - 4}, nullptr);
    EXPECT_EQ(shown->anchorRect(), expected);
    // The worked case: three characters in a 64-point label move the anchor 10 points.
    text.setFrame({0, 0, 64, 20});
    EXPECT_EQ(key->panelAnchor(), (Rect{10, 2, 64, 16}));
    key->setContentMode(7);
    EXPECT_EQ(key->panelAnchor(), (Rect{-10, 2, 64, 16}));
    key->setPopoverArrowDirection(PopoverArrowUp | PopoverArrowDown);
    EXPECT_EQ(key->panelAnchor(), (Rect{0, 2, 64, 16}));
}

}  // namespace
}  // namespace mixlo::test
