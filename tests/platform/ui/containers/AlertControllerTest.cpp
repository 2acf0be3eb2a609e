// SPDX-License-Identifier: GPL-3.0-or-later
// Alerts and action sheets presented over headless windows, judged by pixels
// and touches through the window.
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/TextRun.h"
#include "platform/ui/containers/AlertController.h"
#include "tests/platform/ui/containers/PresentingTest.h"

namespace mixlo::test {
namespace {

class AlertControllerTest : public PresentingTest {
protected:
    Ref<AlertAction> action(const std::string& title, AlertActionStyle style) {
        return make<AlertAction>(title, style, [this](AlertAction& a) { chosen.push_back(a.title()); });
    }
    void tap(Point p) {
        window->dispatchTouch(1, TouchPhase::Began, p);
        window->dispatchTouch(1, TouchPhase::Ended, p);
        advance(0.5);
    }
    Rect inWindow(View* v) const { return v->convertRect(v->bounds(), nullptr); }
    static Point middle(const Rect& r) { return {r.midX(), r.midY()}; }

    TempFolder folder;
    std::vector<std::string> chosen;
};

// Whether a view and every view above it are shown.
bool shown(const View* v) {
    for (; v; v = v->superview())
        if (v->isHidden()) return false;
    return true;
}

// The reddest pixel of a rectangle: where red text is, if any.
std::array<int, 3> reddest(const Png& png, const Rect& r) {
    std::array<int, 3> best{0, 0, 0};
    for (int y = int(r.minY()); y < int(r.maxY()); ++y)
        for (int x = int(r.minX()); x < int(r.maxX()); ++x) {
            auto p = png.rgb(x, y);
            if (p[0] - p[2] > best[0] - best[2]) best = p;
        }
    return best;
}

TEST_F(AlertControllerTest, AnAlertIsACentredPanelOverADimmedWindowAndAnActionDismissesIt) {
    open({1024, 768}, false);
    auto alert = make<AlertController>("Delete the set?", "It goes for good.", AlertControllerStyle::Alert);
    alert->addAction(action("Delete", AlertActionStyle::Destructive));
    alert->addAction(action("Cancel", AlertActionStyle::Cancel));
    root->presentViewController(alert, true);
    advance(0.35);

    const Rect panel = inWindow(alert->panelView());
    EXPECT_NEAR(panel.size.width, AlertController::kAlertWidth, 1e-9);
    EXPECT_NEAR(panel.midX(), 512, 0.5);
    EXPECT_NEAR(panel.midY(), 384, 0.5);
    // Two actions side by side, the cancel action on the left.
    const Rect del = inWindow(alert->actionButtons()[0].get()), cancel = inWindow(alert->actionButtons()[1].get());
    EXPECT_LT(cancel.maxX(), del.midX());
    EXPECT_NEAR(del.minY(), cancel.minY(), 1e-9);

    auto png = renderPng(*window, folder);
    EXPECT_THAT(png->rgb(10, 10), ColorNear(std::array<int, 3>{153, 153, 153}, 2)) << "white under 40 % black";
    EXPECT_TRUE(root->view()->superview()) << "what the alert covers stays shown";
    const auto red = reddest(*png, del), blue = reddest(*png, cancel);
    EXPECT_GT(red[0], 200);
    EXPECT_LT(red[2], 120) << "destructive text is red";
    EXPECT_LT(blue[0], 120) << "the cancel action's text is not";
    const TextRun* deleteRun = findTextRun(window->textRuns(), "Delete");
    const TextRun* cancelRun = findTextRun(window->textRuns(), "Cancel");
    ASSERT_TRUE(deleteRun && cancelRun);
    EXPECT_NEAR(deleteRun->color[0], 1, 1e-3);
    EXPECT_NEAR(deleteRun->color[1], 0.231, 1e-3);
    EXPECT_NEAR(deleteRun->color[2], 0.188, 1e-3);
    EXPECT_EQ(cancelRun->fontWeight, 700) << "the cancel action is bold";
    EXPECT_EQ(deleteRun->fontWeight, 400);
    ASSERT_TRUE(findTextRun(window->textRuns(), "Delete the set?"));
    EXPECT_EQ(findTextRun(window->textRuns(), "Delete the set?")->fontWeight, 700);

    tap(middle(del));
    EXPECT_EQ(chosen, (std::vector<std::string>{"Delete"}));
    EXPECT_FALSE(root->presentedViewController());
    advance(0.35);
    EXPECT_FALSE(alert->view()->superview());
    png = renderPng(*window, folder, "gone.png");
    EXPECT_EQ(png->rgb(10, 10), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(AlertControllerTest, ThreeActionsStandInAColumnWithTheCancelActionLast) {
    open({1024, 768}, false);
    auto alert = make<AlertController>("Title", "", AlertControllerStyle::Alert);
    alert->addAction(action("Cancel", AlertActionStyle::Cancel));
    alert->addAction(action("One", AlertActionStyle::Default));
    alert->addAction(action("Two", AlertActionStyle::Default));
    alert->addAction(action("Again", AlertActionStyle::Cancel));  // a second cancel action is refused
    root->presentViewController(alert, false);
    window->renderFrame(now());
    const auto& buttons = alert->actionButtons();
    ASSERT_EQ(buttons.size(), 3u);
    const Rect cancel = inWindow(buttons[0].get()), one = inWindow(buttons[1].get()), two = inWindow(buttons[2].get());
    EXPECT_LT(one.minY(), two.minY());
    EXPECT_LT(two.minY(), cancel.minY());
    EXPECT_NEAR(one.size.width, AlertController::kAlertWidth, 1e-9);
    // A touch outside an alert chooses nothing.
    tap({10, 10});
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(root->presentedViewController(), alert.get());
}

TEST_F(AlertControllerTest, WhatIsTypedIntoAnAlertsFieldReachesTheHandler) {
    open({1024, 768}, false);
    auto alert = make<AlertController>("Save the set", "Name it:", AlertControllerStyle::Alert);
    alert->addTextField([](TextField& field) { field.setPlaceholder("Set name"); });
    std::string read;
    alert->addAction(make<AlertAction>("Save", AlertActionStyle::Default,
                                       [&](AlertAction&) { read = alert->textFields()[0]->text(); }));
    alert->addAction(action("Cancel", AlertActionStyle::Cancel));
    root->presentViewController(alert, true);
    advance(0.35);
    ASSERT_EQ(alert->textFields().size(), 1u);
    TextField* field = alert->textFields()[0].get();
    EXPECT_EQ(field->placeholder(), "Set name");
    EXPECT_TRUE(field->isFirstResponder()) << "focus on the first field once shown";
    const Rect box = inWindow(field), panel = inWindow(alert->panelView());
    EXPECT_TRUE(panel.contains({box.minX(), box.minY()}) && panel.contains({box.maxX(), box.maxY()}));
    EXPECT_LT(box.maxY(), inWindow(alert->actionButtons()[0].get()).minY()) << "above the actions";

    window->dispatchTextInput("Friday ");
    window->dispatchTextInput("東京");
    tap(middle(inWindow(alert->actionButtons()[0].get())));
    EXPECT_EQ(read, "Friday 東京");
}

// An action sheet: at the bottom of a phone, its cancel action apart; in a
// popover beside its source on a tablet, where a touch outside cancels.
TEST_F(AlertControllerTest, ASheetSitsAtTheBottomOfAPhoneAndInAPopoverOnATablet) {
    struct Case {
        Size size;
        bool phone;
        bool popover;
    } cases[] = {{{375, 667}, true, false}, {{667, 375}, true, false}, {{1024, 768}, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.width);
        open(c.size, c.phone);
        chosen.clear();
        auto source = make<View>(Rect{c.size.width / 2 - 40, 60, 80, 30});
        root->view()->addSubview(source);
        auto sheet = make<AlertController>("Load a track", "", AlertControllerStyle::ActionSheet);
        sheet->addAction(action("Deck A", AlertActionStyle::Default));
        sheet->addAction(action("Deck B", AlertActionStyle::Default));
        sheet->addAction(action("Cancel", AlertActionStyle::Cancel));
        sheet->setSourceRect(source->bounds(), source.get());
        root->presentViewController(sheet, false);
        auto png = renderPng(*window, folder);
        EXPECT_EQ(sheet->showsAsPopover(), c.popover);

        const Rect panel = inWindow(sheet->panelView());
        const Rect cancel = inWindow(sheet->actionButtons()[2].get());
        const Rect deckB = inWindow(sheet->actionButtons()[1].get());
        const Point outside{c.size.width - 5, 5};
        if (!c.popover) {
            EXPECT_NEAR(panel.maxY(), c.size.height - 8, 1e-9);
            EXPECT_NEAR(panel.minX(), 8, 1e-9);
            EXPECT_NEAR(panel.size.width, c.size.width - 16, 1e-9);
            EXPECT_NEAR(cancel.maxY(), c.size.height - 8, 1e-9) << "the cancel action at the very bottom";
            EXPECT_NEAR(cancel.minY() - deckB.maxY(), 8, 1e-9) << "apart from the others";
            EXPECT_THAT(png->rgb(int(outside.x), int(outside.y)), ColorNear(std::array<int, 3>{153, 153, 153}, 2));
        } else {
            EXPECT_NEAR(panel.minY(), 90, 1e-9) << "below its source";
            EXPECT_NEAR(panel.midX(), c.size.width / 2, 1e-9);
            EXPECT_NEAR(panel.size.width, AlertController::kPopoverWidth, 1e-9);
            EXPECT_FALSE(shown(sheet->actionButtons()[2].get())) << "no cancel button in a popover";
            EXPECT_EQ(png->rgb(int(outside.x), int(outside.y)), (std::array<int, 3>{255, 255, 255})) << "not dimmed";
        }
        tap(outside);
        EXPECT_EQ(chosen, (std::vector<std::string>{"Cancel"}));
        advance(0.35);
        EXPECT_FALSE(sheet->view()->superview());
        window->setRootViewController(nullptr);
    }
}

// The alert's texts wrap as labels do: at spaces and line ends, inside a word
// only when it alone is wider than the panel, every line within the panel.
TEST_F(AlertControllerTest, AlertTextsWrapWithinThePanel) {
    open({1024, 768}, false);
    struct Case {
        std::string message;
        std::vector<std::string> lines;  // shown lines, top to bottom; empty: only check the widths
    };
    const Case cases[] = {
        {"short", {"short"}},
        {"first\nsecond", {"first", "second"}},
        {"Supercalifragilisticexpialidocious-and-Supercalifragilisticexpialidocious x", {}},
        {"The selected playlist holds no song that can be played, so automix has nothing to play.", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto alert = make<AlertController>("", c.message, AlertControllerStyle::Alert);
        alert->addAction(action("OK", AlertActionStyle::Default));
        root->presentViewController(alert, false);
        window->renderFrame();
        const Rect panel = inWindow(alert->panelView());
        std::vector<const TextRun*> lines;
        for (const TextRun& run : window->textRuns())
            if (run.text != "OK") lines.push_back(&run);
        std::string joined;
        for (const TextRun* run : lines) {
            EXPECT_GE(run->box.minX(), panel.minX()) << run->text;
            EXPECT_LE(run->box.maxX(), panel.maxX()) << run->text;
            joined += run->text;
        }
        if (!c.lines.empty()) {
            ASSERT_EQ(lines.size(), c.lines.size());
            for (std::size_t i = 0; i < lines.size(); ++i) {
                EXPECT_EQ(lines[i]->text, c.lines[i]);
                if (i > 0) {
                    EXPECT_GT(lines[i]->box.minY(), lines[i - 1]->box.minY());
                }
            }
        } else {
            EXPECT_GT(lines.size(), 1u);
            std::string spaced = c.message;
            std::erase(spaced, ' ');
            std::erase(joined, ' ');
            EXPECT_EQ(joined, spaced) << "no text lost between lines";
        }
        root->dismissViewControllerAnimated(false);
    }
}

}  // namespace
}  // namespace mixlo::test
