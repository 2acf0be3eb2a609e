// SPDX-License-Identifier: GPL-3.0-or-later
// The export menu over headless windows, judged by the drawn frame's text
// runs and touches through the window.
#include <string>
#include <vector>

#include "platform/ui/TextRun.h"
#include "platform/ui/containers/ExportMenuController.h"
#include "tests/platform/ui/containers/PresentingTest.h"

namespace mixlo::test {
namespace {

class ExportMenuControllerTest : public PresentingTest {
protected:
    void open(Size size, bool phone) {
        PresentingTest::open(size, phone);
        source = make<View>(Rect{size.width - 60, 20, 44, 44});
        root->view()->addSubview(source);
    }
    Ref<ExportMenuController> menu() {
        auto m = make<ExportMenuController>();
        for (const char* title : {"Save to Folder…", "Open With…"})
            m->addEntry(title, [this, title] { chosen.emplace_back(title); });
        return m;
    }
    void tap(Point p) {
        window->dispatchTouch(1, TouchPhase::Began, p);
        window->dispatchTouch(1, TouchPhase::Ended, p);
        advance(0.5);
    }
    Rect inWindow(View* v) const { return v->convertRect(v->bounds(), nullptr); }

    TempFolder folder;
    Ref<View> source;
    std::vector<std::string> chosen;
};

// At both widths the menu is a popover below the button with the entries in
// order; a tap on an entry closes it and runs that entry once, and a touch
// outside runs nothing. A closed menu lets go of itself.
TEST_F(ExportMenuControllerTest, APopoverBelowTheButtonWhoseEntryRunsOnceAfterItCloses) {
    const struct {
        const char* label;
        Size size;
        bool phone;
        int tapped;  // -1: a touch outside
    } cases[] = {
        {"phone, Save to Folder", {375, 667}, true, 0},
        {"tablet, Open With", {1024, 768}, false, 1},
        {"tablet, outside", {1024, 768}, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        open(c.size, c.phone);
        chosen.clear();
        WeakRef<ExportMenuController> weak;
        {
            Ref<ExportMenuController> shown = menu();
            weak = WeakRef<ExportMenuController>(shown.get());
            shown->presentFromView(*source, false);
        }
        Ref<ExportMenuController> m = weak.lock();
        ASSERT_TRUE(m && m->isMenuVisible()) << "the shown menu keeps itself";
        EXPECT_EQ(m->popover()->popoverArrowDirection(), PopoverArrowUp);
        renderPng(*window, folder);
        const TextRun* save = findTextRun(window->textRuns(), "Save to Folder…");
        const TextRun* openWith = findTextRun(window->textRuns(), "Open With…");
        ASSERT_TRUE(save && openWith);
        const Rect button = inWindow(source.get());
        EXPECT_GE(save->box.minY(), button.maxY()) << "below the button";
        EXPECT_LT(save->box.maxY(), openWith->box.minY()) << "in the order given";
        EXPECT_NEAR(inWindow(m->view()).size.width, ExportMenuController::kWidth, 1e-9);

        const Point target = c.tapped < 0 ? Point{10, c.size.height - 10}
                                          : Point{inWindow(m->entryButtons()[c.tapped].get()).midX(),
                                                  inWindow(m->entryButtons()[c.tapped].get()).midY()};
        m = nullptr;
        tap(target);
        advance(0.5);
        EXPECT_EQ(chosen, c.tapped < 0 ? std::vector<std::string>{}
                                       : std::vector<std::string>{c.tapped == 0 ? "Save to Folder…" : "Open With…"});
        EXPECT_FALSE(weak.lock()) << "the closed menu is gone";
        renderPng(*window, folder);
        EXPECT_FALSE(findTextRun(window->textRuns(), "Open With…"));
        window->setRootViewController(nullptr);
    }
}

}  // namespace
}  // namespace mixlo::test
