// SPDX-License-Identifier: GPL-3.0-or-later
// The widget gallery as a user reaches it: a headless window showing the
// gallery, its tabs chosen by touches on their titles, every family driven
// through the window (touches, text, wheel) and judged by the frame's text
// runs and pixel probes.
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextRun.h"
#include "platform/ui/containers/TabBar.h"
#include "platform/ui/entry/TextField.h"
#include "platform/ui/entry/TextView.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/RefreshControl.h"
#include "platform/ui/lists/TableHeaderView.h"
#include "platform/ui/lists/TreeView.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/platform/ui/gallery/program/Gallery.h"

namespace mixlo::test {
namespace {

using gallery::Gallery;
using Rgb = std::array<int, 3>;
using P = TouchPhase;

constexpr Size kWindow{1024, 768};
constexpr Rgb kTint{0, 122, 255};
constexpr Rgb kWhite{255, 255, 255};

class GalleryTest : public UiTest {
protected:
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        gallery = nullptr;
        window = nullptr;
        UiTest::TearDown();
    }

    void open(double scale) {
        if (window) window->setRootViewController(nullptr);
        setScreenScale(scale);
        this->scale = scale;
        window = makeWindow(kWindow, scale);
        window->setCollectsTextRuns(true);
        Ref<Error> error;
        gallery = Gallery::load(MIXLO_GALLERY_FILE, &error);
        ASSERT_TRUE(gallery) << error->localizedDescription();
        window->setRootViewController(gallery);
        render();
    }
    void render() { png = renderPng(*window, folder); }
    // Renders after `seconds` of run-loop time.
    void settle(double seconds = 0.5) {
        window->renderFrame();
        advance(seconds);
        render();
    }
    Rgb at(double x, double y) const { return png->rgb(int(std::floor(x * scale)), int(std::floor(y * scale))); }
    bool white(double x, double y) const {
        Rgb c = at(x, y);
        return c[0] >= 245 && c[1] >= 245 && c[2] >= 245;
    }

    // A run of the last frame, in window points.
    const TextRun* run(std::string_view text) const { return findTextRun(window->textRuns(), text); }
    Rect box(std::string_view text) const {
        const TextRun* r = run(text);
        if (!r) return {};
        return {r->box.minX() / scale, r->box.minY() / scale, r->box.size.width / scale, r->box.size.height / scale};
    }
    bool shows(std::string_view text) const {
        const TextRun* r = run(text);
        return r && r->text == text;
    }
    Point centre(std::string_view text) const { return {box(text).midX(), box(text).midY()}; }

    void tap(Point p) {
        window->dispatchTouch(1, P::Began, p);
        window->dispatchTouch(1, P::Ended, p);
    }
    // Finger 1 from `from` by `by` in `steps` moves of `stepTime` seconds each, then lifted.
    void drag(Point from, Point by, int steps = 5, double stepTime = 0) {
        window->dispatchTouch(1, P::Began, from);
        for (int i = 1; i <= steps; ++i) {
            if (stepTime > 0) advance(stepTime);
            window->dispatchTouch(1, P::Moved, {from.x + by.x * i / steps, from.y + by.y * i / steps});
        }
        window->dispatchTouch(1, P::Ended, {from.x + by.x, from.y + by.y});
    }
    // Taps a tab's title in the bar along the bottom and shows the tab.
    void showTab(const std::string& title) {
        render();
        const TextRun* r = nullptr;
        for (const TextRun& each : window->textRuns())
            if (each.text == title && each.box.minY() / scale > kWindow.height - TabBar::kHeight) r = &each;
        ASSERT_TRUE(r) << "no tab " << title;
        tap({r->box.midX() / scale, r->box.midY() / scale});
        settle(0.4);
    }

    double scale = 1;
    TempFolder folder;
    Ref<Window> window;
    Ref<Gallery> gallery;
    std::unique_ptr<Png> png;
};

// Counts a control's value-changed events.
struct Changes {
    explicit Changes(Control& control) {
        control.addTarget(
            nullptr, [this](Control&) { ++count; }, ControlEventValueChanged);
    }
    int count = 0;
};

TEST_F(GalleryTest, EveryTabShowsItsFamily) {
    open(1);
    struct Case {
        const char* tab;
        std::vector<const char*> texts;
    };
    const Case cases[] = {
        {"Controls", {"Slider, on release", "One", "Two", "Three", "Press me"}},
        {"Text", {"A label on one line", "Type here", "Search"}},
        {"Scrolling", {}},
        {"Lists", {"Section 0", "Row 0-00", "Item 1 of 10000", "Styles", "Value 1", "Accessories", "Checkmark"}},
        {"Collections", {"Section 0", "20", "Music", "Playlists", "Recordings"}},
        {"Overlays",
         {"Show an alert", "Show an action sheet", "Show a popover", "Push a page", "Show the edit menu",
          "Show a picker sheet", "Nothing chosen yet"}},
        {"Decoration", {"Axial gradient", "Radial gradient", "Layer shadow"}},
        {"Gestures", {"Nothing recognised yet", "Press and hold here"}},
    };
    render();
    for (const Case& c : cases) EXPECT_TRUE(shows(c.tab)) << "the bar shows the tab " << c.tab;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        showTab(c.tab);
        for (const char* text : c.texts) EXPECT_TRUE(shows(text)) << text;
    }
    // The interface file starts the spinner through its "animating" key path.
    EXPECT_TRUE(gallery->widget<ActivityIndicator>("spinner")->isAnimating());
}

TEST_F(GalleryTest, ControlsBehaveAtBothScales) {
    for (double s : {1.0, 2.0}) {
        SCOPED_TRACE(s);
        open(s);
        showTab("Controls");

        // A 50-pt drag of the thumb on the 200-pt travel, sent once on release.
        Slider& slider = *gallery->widget<Slider>("slider");
        Changes sliderChanges(slider);
        auto thumbX = [&] { return 40 + 14 + slider.value() * 200; };
        drag({thumbX() + 6, 60}, {50, 0});
        EXPECT_NEAR(slider.value(), 0.5, 0.005);
        EXPECT_EQ(sliderChanges.count, 1);
        tap({thumbX() + 40, 60});
        drag({thumbX() - 40, 60}, {-20, 0});
        EXPECT_NEAR(slider.value(), 0.5, 0.005) << "a touch on the track moves nothing";
        EXPECT_EQ(sliderChanges.count, 1);
        render();
        EXPECT_TRUE(white(thumbX(), 52)) << "the thumb is drawn at 0.5";
        EXPECT_EQ(at(thumbX() - 20, 60), kTint);

        // The thumb of each state, drawn from the file's per-state images.
        Slider& states = *gallery->widget<Slider>("stateSlider");
        const double x = 40 + states.thumbRect().midX();
        struct Step {
            const char* what;
            std::function<void()> act;
            Rgb thumb;
        };
        const Step steps[] = {
            {"normal", [] {}, {255, 0, 0}},
            {"held",
             [&] {
                 window->dispatchTouch(1, P::Began, {x, 140});
             },
             {0, 255, 0}},
            {"let go",
             [&] {
                 window->dispatchTouch(1, P::Ended, {x, 140});
             },
             {255, 0, 0}},
            {"disabled", [&] { states.setEnabled(false); }, {127, 127, 255}},
        };
        for (const Step& step : steps) {
            step.act();
            render();
            EXPECT_THAT(at(x, 134), ColorNear(step.thumb, 2)) << step.what;
        }

        // The slider turned by -90 degrees follows a vertical drag; its start is at the bottom.
        Slider& turned = *gallery->widget<Slider>("turnedSlider");
        drag({420, 210}, {0, -50});
        EXPECT_NEAR(turned.value(), 0.5, 0.005);
        render();
        EXPECT_TRUE(white(420, 160));

        // The switch: a tap slides the knob, half way at 0.125 s; a half drag snaps.
        Switch& toggle = *gallery->widget<Switch>("switch");
        Changes switchChanges(toggle);
        auto knobSpans = [&](double from) {
            return !white(from - 1.5, 215.5) && white(from + 1.5, 215.5) && white(from + 25.5, 215.5) &&
                   !white(from + 28.5, 215.5);
        };
        tap({65, 215});
        EXPECT_TRUE(toggle.isOn());
        settle(0.125);
        EXPECT_TRUE(knobSpans(40 + 12)) << "half way";
        settle(0.125);
        EXPECT_TRUE(knobSpans(40 + Switch::knobCentreX(true) - Switch::kKnobSize / 2));
        const double knob = 40 + Switch::knobCentreX(true);
        drag({knob, 215}, {-14, 0});
        EXPECT_FALSE(toggle.isOn()) << "dragged past the middle";
        drag({40 + Switch::knobCentreX(false), 215}, {8, 0});
        EXPECT_FALSE(toggle.isOn()) << "not past the middle";
        EXPECT_EQ(switchChanges.count, 2);
        settle(0.25);
        EXPECT_TRUE(knobSpans(40 + Switch::knobCentreX(false) - Switch::kKnobSize / 2));

        // The segmented control fills the second segment once it is tapped.
        SegmentedControl& segments = *gallery->widget<SegmentedControl>("segments");
        tap({190, 286});
        EXPECT_EQ(segments.selectedSegmentIndex(), 1);
        render();
        EXPECT_EQ(at(146, 296), kTint);
        EXPECT_EQ(at(46, 296), kWhite);
        EXPECT_EQ(at(246, 296), kWhite);

        // The progress bar is filled over 60 % of its 200 pt.
        int filled = 0;
        for (int px = 0; px < png->width(); ++px) filled += png->rgb(px, int(351 * s)) == kTint;
        EXPECT_NEAR(filled, 0.6 * 200 * s, 1);

        // The spinner's darkest (most opaque) spoke moves 3 places in 0.25 s.
        auto darkest = [&] {
            int best = -1, level = 256;
            for (int i = 0; i < ActivityIndicator::kSpokes; ++i) {
                const double a = 2 * M_PI * i / ActivityIndicator::kSpokes;
                const int v = at(60 + 14 * std::sin(a), 416 - 14 * std::cos(a))[0];
                if (v < level) best = i, level = v;
            }
            return best;
        };
        const int first = darkest();
        settle(0.25);
        EXPECT_EQ(darkest(), (first + 3) % ActivityIndicator::kSpokes);

        // The button shows its highlighted title while held.
        window->dispatchTouch(1, P::Began, {120, 498});
        render();
        EXPECT_TRUE(shows("Pressed"));
        window->dispatchTouch(1, P::Ended, {120, 498});
        render();
        EXPECT_TRUE(shows("Press me"));
    }
}

TEST_F(GalleryTest, TextTabTakesTypingAndShowsLabelsAndTints) {
    open(2);
    showTab("Text");

    // A three-line label cut at its tail.
    std::vector<const TextRun*> lines;
    for (const TextRun& r : window->textRuns())
        if (r.box.minX() / scale >= 40 && r.box.maxX() / scale <= 341 && r.box.minY() / scale >= 70 &&
            r.box.maxY() / scale <= 137)
            lines.push_back(&r);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines.back()->text.ends_with("…")) << lines.back()->text;

    // Attributed text: each run drawn with its own attributes, the link found under its run.
    ASSERT_TRUE(shows("Bold, ") && shows("red, ") && shows("underlined") && shows(" and a link"));
    EXPECT_EQ(run("Bold, ")->fontWeight, 700);
    EXPECT_EQ(run("red, ")->fontWeight, 400);
    EXPECT_NEAR(run("red, ")->color[0], 1, 1e-3);
    EXPECT_TRUE(run("underlined")->underline);
    EXPECT_FALSE(run("red, ")->underline);
    Label& attributed = *gallery->widget<Label>("attributedLabel");
    auto inLabel = [&](std::string_view text) { return attributed.convertPointFrom(centre(text), nullptr); };
    EXPECT_EQ(attributed.linkAtPoint(inLabel(" and a link")), "https://example.org/");
    EXPECT_EQ(attributed.linkAtPoint(inLabel("underlined")), "");

    // Typing into the field after a tap on it.
    TextField& field = *gallery->widget<TextField>("field");
    tap({190, 185});
    EXPECT_TRUE(field.isEditing());
    window->dispatchTextInput("aé東");
    render();
    EXPECT_EQ(field.text(), "aé東");
    EXPECT_TRUE(shows("aé東"));

    // The search bar's Cancel slides in while it edits.
    EXPECT_FALSE(shows("Cancel"));
    tap({150, 252});
    settle(0.4);
    EXPECT_TRUE(shows("Cancel"));

    // One template image in the view's own tint, one in the inherited default.
    EXPECT_THAT(at(56, 316), ColorNear(Rgb{255, 45, 85}, 2));
    EXPECT_THAT(at(106, 316), ColorNear(kTint, 2));
}

TEST_F(GalleryTest, TextTabsTextViewWrapsAndTakesLines) {
    open(1);
    showTab("Text");
    TextView& view = *gallery->widget<TextView>("textView");
    const Rect area = view.convertRect(view.bounds(), nullptr);
    auto linesShown = [&] {
        std::vector<std::string> lines;
        for (const TextRun& r : window->textRuns())
            if (area.contains(r.box.center())) lines.push_back(r.text);
        return lines;
    };
    const std::vector<std::string> before = linesShown();
    ASSERT_GE(before.size(), 3u) << "two paragraphs, at least one wrapped";
    EXPECT_EQ(before.front().rfind("A text view:", 0), 0u) << before.front();

    // A tap below the text puts the caret at its end; Return and typing add a line, scrolled into sight.
    tap({area.midX(), area.maxY() - 4});
    ASSERT_TRUE(view.isEditing());
    EXPECT_TRUE(window->dispatchKeyDown({"\r", 0, false}));
    window->dispatchTextInput("Added below");
    render();
    EXPECT_TRUE(view.text().ends_with("outgrows it.\nAdded below"));
    EXPECT_TRUE(shows("Added below"));
    EXPECT_TRUE(area.contains(centre("Added below")));
}

TEST_F(GalleryTest, DecorationTabDrawsGradientsAndAShadow) {
    open(1);
    showTab("Decoration");
    const Rgb orange{255, 149, 0}, indigo{88, 86, 214};
    auto mix = [&](double t) {
        Rgb c;
        for (int i = 0; i < 3; ++i) c[i] = int(std::lround(orange[i] + (indigo[i] - orange[i]) * t));
        return c;
    };
    // Left to right across the axial view (40..340), from the centre out in the radial one (380..680, 40..240).
    EXPECT_THAT(at(40.5, 140), ColorNear(mix(0.5 / 300), 3));
    EXPECT_THAT(at(190.5, 140), ColorNear(mix(150.5 / 300), 3));
    EXPECT_THAT(at(339.5, 140), ColorNear(mix(299.5 / 300), 3));
    EXPECT_THAT(at(530.5, 140.5), ColorNear(orange, 3));
    EXPECT_THAT(at(680 - 0.5, 240 - 0.5), ColorNear(indigo, 3));

    // The shadow falls below the white card and not far to its left.
    const Rgb below = at(190, 464), farLeft = at(10, 385);
    EXPECT_LT(below[0], 235) << "shadow under the card";
    EXPECT_EQ(farLeft, kWhite);
    EXPECT_EQ(at(190, 385), kWhite) << "the card itself";
}

TEST_F(GalleryTest, WheelAndDragsMoveTheScrollingAndListTabs) {
    open(1);
    showTab("Scrolling");
    ScrollView& scroll = *gallery->widget<ScrollView>("scroll");
    EXPECT_TRUE(window->dispatchWheel({240, 240}, 0, -3));
    EXPECT_EQ(scroll.contentOffset().y, 120);
    render();
    EXPECT_EQ(at(240, 100), (Rgb{255, 59, 48})) << "the first band down to 200 - 120 - 40";
    EXPECT_EQ(at(240, 130), (Rgb{255, 149, 0})) << "the second band below it";
    window->dispatchWheel({240, 240}, 0, -100);
    EXPECT_EQ(scroll.contentOffset().y, 600) << "clamped at the end";

    showTab("Lists");
    TableView& table = *gallery->widget<TableView>("table");
    const double before = box("Row 0-05").minY();
    EXPECT_TRUE(window->dispatchWheel({300, 300}, 0, -3));
    render();
    EXPECT_EQ(table.contentOffset().y, 120);
    EXPECT_DOUBLE_EQ(box("Row 0-05").minY(), before - 120);

    // The section index's "7" brings section 70 to the top, its header sticking there.
    tap(centre("7"));
    render();
    EXPECT_TRUE(shows("Section 70"));
    EXPECT_NEAR(box("Section 70").midY(), TableHeaderView::kPlainHeight / 2, 2);
    EXPECT_TRUE(shows("Row 70-00"));

    // A leftward swipe on a row shows "Delete" at its end; a tap on it deletes the row.
    const Point row = centre("Row 70-01");
    drag({row.x + 100, row.y}, {-40, 0});
    settle(0.4);
    ASSERT_TRUE(shows("Delete"));
    EXPECT_GT(box("Delete").minX(), 624 - TableViewCell::kDeleteButtonWidth - 1);
    tap(centre("Delete"));
    settle(0.4);
    EXPECT_EQ(table.numberOfRows(70), 99);
    EXPECT_FALSE(shows("Row 70-01"));
    EXPECT_NEAR(box("Row 70-02").minY(), box("Row 70-00").minY() + 44, 0.5) << "the next row moved up";

    // A tap selects a row, and the gallery lets the selection fade.
    tap(centre("Row 70-03"));
    EXPECT_FALSE(table.indexPathForSelectedRow());
}

TEST_F(GalleryTest, CollectionsTabRefreshesAndTreeExpands) {
    open(1);
    showTab("Collections");
    CollectionView& collection = *gallery->widget<CollectionView>("collection");
    RefreshControl& refresh = *gallery->widget<RefreshControl>("refresh");
    Changes refreshes(refresh);
    // Six items across 600 pt: 20 + k * 93.x, under a 40-pt header.
    EXPECT_NEAR(box("1").midX(), 20 + 50, 1);
    EXPECT_NEAR(box("Section 0").midY(), 20, 1);
    drag({300, 200}, {0, 150}, 10, 0.02);
    EXPECT_EQ(refreshes.count, 1);
    EXPECT_TRUE(refresh.isRefreshing());
    settle(1.0);
    EXPECT_FALSE(refresh.isRefreshing()) << "the gallery ends it after a second";
    settle(0.3);
    EXPECT_EQ(collection.contentInset().top, 0);

    // Music expands under its triangle; its children are indented 20 pt further.
    TreeView& tree = *gallery->widget<TreeView>("tree");
    TreeDisclosureView* triangle = tree.disclosureForRow(tree.rowForItem(tree.itemAtRow(0)));
    ASSERT_TRUE(triangle);
    const Rect r = triangle->convertRect(triangle->bounds(), nullptr);
    tap({r.midX(), r.midY()});
    settle(0.4);
    ASSERT_TRUE(shows("Electronic"));
    EXPECT_NEAR(box("Electronic").minX() - box("Music").minX(), TreeView::kIndentPerLevel, 1);
    EXPECT_TRUE(shows("Jazz"));
}

TEST_F(GalleryTest, OverlaysTabShowsAlertSheetPopoverAndPushedPage) {
    open(1);
    showTab("Overlays");

    // An alert whose text field's text reaches the action.
    tap(centre("Show an alert"));
    settle(0.4);
    ASSERT_TRUE(shows("Name the set"));
    tap(centre("Name"));
    window->dispatchTextInput("Warm-up");
    tap(centre("Save"));
    settle(0.4);
    EXPECT_TRUE(shows("Saved as \"Warm-up\""));
    EXPECT_FALSE(shows("Name the set"));

    // On a regular-width window the action sheet is a popover by its button, its destructive action red.
    tap(centre("Show an action sheet"));
    settle(0.4);
    ASSERT_TRUE(shows("Delete"));
    EXPECT_GT(run("Delete")->color[0], 0.9);
    EXPECT_LT(run("Delete")->color[2], 0.3);
    EXPECT_FALSE(shows("Cancel")) << "no cancel button in a popover";
    const Rect button = gallery->widget("sheetButton")->convertRect(gallery->widget("sheetButton")->bounds(), nullptr);
    EXPECT_GT(box("Delete").minY(), button.maxY()) << "below its button";
    EXPECT_LT(box("Delete").minY(), button.maxY() + 200);
    EXPECT_EQ(at(900, 700), kWhite) << "nothing dimmed";
    tap(centre("Delete"));
    settle(0.4);
    EXPECT_TRUE(shows("Chose Delete"));

    // A popover, dismissed by a touch outside.
    tap(centre("Show a popover"));
    settle(0.4);
    ASSERT_TRUE(shows("A popover"));
    tap({800, 600});
    settle(0.4);
    EXPECT_FALSE(shows("A popover"));

    // An export menu below its button; the chosen entry runs once it closes.
    tap(centre("Show an export menu"));
    settle(0.4);
    ASSERT_TRUE(shows("Open With…"));
    const Rect exportButton =
        gallery->widget("exportButton")->convertRect(gallery->widget("exportButton")->bounds(), nullptr);
    EXPECT_GT(box("Save to Folder…").minY(), exportButton.maxY()) << "below its button";
    EXPECT_LT(box("Save to Folder…").minY(), box("Open With…").minY());
    tap(centre("Open With…"));
    settle(0.4);
    EXPECT_TRUE(shows("Chose Open With…"));
    EXPECT_FALSE(shows("Save to Folder…"));

    // The edit menu at its button offers only what the responder chain performs; a choice reaches the gallery.
    tap(centre("Show the edit menu"));
    settle(0.4);
    ASSERT_TRUE(shows("Cut") && shows("Copy"));
    EXPECT_FALSE(shows("Paste")) << "nothing answers it";
    const Rect menuButton =
        gallery->widget("menuButton")->convertRect(gallery->widget("menuButton")->bounds(), nullptr);
    EXPECT_LT(box("Copy").maxY(), menuButton.minY() + 1) << "above its button";
    tap(centre("Copy"));
    settle(0.4);
    EXPECT_TRUE(shows("Chose Copy"));
    EXPECT_FALSE(shows("Cut")) << "the menu hides after a choice";

    // A picker sheet by its button: the initial row ticked, a tap hands back the row.
    tap(centre("Show a picker sheet"));
    settle(0.4);
    ASSERT_TRUE(shows("Crossfader curve") && shows("Sharp"));
    tap(centre("Constant power"));
    settle(0.4);
    EXPECT_TRUE(shows("Picked row 2"));
    EXPECT_FALSE(shows("Crossfader curve"));

    // A pushed page, with a back item titled after the page below it and two views of its own on the right.
    tap(centre("Push a page"));
    settle(0.4);
    ASSERT_TRUE(shows("Pushed page"));
    ASSERT_TRUE(shows("One") && shows("Two"));
    EXPECT_LT(box("One").maxX(), box("Two").minX()) << "in order";
    EXPECT_GT(box("One").minX(), box("Pushed page").maxX()) << "right of the title";
    // On the left, a view of the page's own after the back item (which starts at 8), not in its place.
    ASSERT_TRUE(shows("Info"));
    EXPECT_GT(box("Info").minX(), 40);
    EXPECT_LT(box("Info").maxX(), box("Pushed page").minX());
    tap(centre("Two"));
    settle(0.4);
    ASSERT_TRUE(shows("Overlays"));
    tap(centre("Overlays"));
    settle(0.4);
    EXPECT_TRUE(shows("Show an alert"));
    EXPECT_FALSE(shows("Pushed page"));
    EXPECT_TRUE(shows("Chose Two")) << "the page's own view acted";
}

TEST_F(GalleryTest, GesturePadLabelsWhatItRecognised) {
    open(1);
    showTab("Gestures");
    using Script = std::function<void()>;
    struct Case {
        const char* what;
        Script script;
        const char* label;  // what the pad's label starts with
    };
    const Case cases[] = {
        {"a single tap waits 0.35 s for a second",
         [this] {
             tap({200, 200});
             advance(0.3);
             EXPECT_EQ(gallery->recognised(), "Nothing recognised yet");
             advance(0.1);
         },
         "Tap"},
        {"a double tap",
         [this] {
             tap({200, 200});
             advance(0.1);
             tap({202, 201});
         },
         "Double tap"},
        {"an 11-pt move is no tap",
         [this] {
             drag({200, 200}, {11, 0}, 1, 0.05);
         },
         "Pan by 11, 0"},
        {"held half a second",
         [this] {
             window->dispatchTouch(1, P::Began, {200, 200});
             advance(0.45);
             EXPECT_NE(gallery->recognised(), "Long press");
             advance(0.05);
             EXPECT_EQ(gallery->recognised(), "Long press");
             window->dispatchTouch(1, P::Ended, {200, 200});
         },
         "Long press"},
        {"60 pt right in 0.2 s",
         [this] {
             drag({200, 200}, {60, 0}, 4, 0.05);
         },
         "Swipe right"},
        {"60 pt up in 0.2 s",
         [this] {
             drag({200, 300}, {0, -60}, 4, 0.05);
         },
         "Swipe up"},
        {"40 pt is a pan",
         [this] {
             drag({200, 200}, {40, 0}, 4, 0.05);
         },
         "Pan by 40, 0 at 200, 0"},
        {"force after a second held",
         [this] {
             window->dispatchTouch(1, P::Began, {800, 200});
             advance(1.0);
             window->dispatchTouch(1, P::Ended, {800, 200});
         },
         "Press and hold, force 0.50"},
        {"a firm press peeks; Return commits",
         [this] {
             window->dispatchTouch(1, P::Began, {200, 200}, 0.2);
             window->dispatchTouch(1, P::Moved, {200, 200}, 0.6);
             render();
             EXPECT_TRUE(shows("Peeking")) << "the card";
             window->dispatchKeyDown({"\r"});
             window->dispatchTouch(1, P::Ended, {200, 200}, 0);
         },
         "Peek committed at "},
        {"from the left edge",
         [this] {
             drag({5, 600}, {60, 0}, 4, 0.05);
         },
         "Edge pan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.script();
        EXPECT_TRUE(gallery->recognised().starts_with(c.label)) << gallery->recognised();
        render();
        EXPECT_TRUE(shows(gallery->recognised())) << "the label shows it";
        advance(1);
    }
}

TEST_F(GalleryTest, AGalleryFileItCannotUseIsAnError) {
    std::ofstream(folder / "bare.json") << R"({"format": 1, "view": {"subviews": [{"id": "table"}]}})";
    std::ofstream(folder / "broken.json") << "{";
    struct Case {
        std::string path;
        std::int64_t code;
    };
    for (const Case& c :
         {Case{folder / "missing.json", InterfaceErrorUnreadable}, Case{folder.path(), InterfaceErrorUnreadable},
          Case{"/dev/zero", InterfaceErrorUnreadable}, Case{folder / "broken.json", InterfaceErrorMalformed},
          Case{folder / "bare.json", InterfaceErrorInvalid}}) {
        Ref<Error> error;
        EXPECT_FALSE(Gallery::load(c.path, &error)) << c.path;
        ASSERT_TRUE(error) << c.path;
        EXPECT_EQ(error->code(), c.code) << c.path;
    }
}

}  // namespace
}  // namespace mixlo::test
