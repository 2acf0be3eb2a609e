// SPDX-License-Identifier: GPL-3.0-or-later
// The deck's history panels as the deck screen opens them, over the whole
// engine on the rendered engine's manual clock: the running set newest
// first as tracks are played, a new set, the earlier sets, and a set's
// track loaded on the deck that is not playing.
#include <string>
#include <vector>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/App/AllClasses.h"
#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/HistoryScreens/MXTHistoryPanelController.h"
#include "Classes/HistoryScreens/MXTHistorySessionPanelController.h"
#include "Classes/Tracks/History/QOHistoryController.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextRun.h"
#include "platform/ui/containers/AlertController.h"
#include "platform/ui/lists/TableViewCell.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo::test {
namespace {

class HistoryPanelTest : public RenderedEngine {
protected:
    void SetUp() override {
        RenderedEngine::SetUp();
        registerAllClasses();
        AlertPresenter::shared().removeAll();
        for (std::size_t i = 0; i < 3; ++i) {
            files[i] = (home.dir() / ("tone" + std::to_string(i + 1) + ".wav")).string();
            ASSERT_TRUE(writeSineFile(files[i], {}, 440.0 + 110.0 * static_cast<double>(i), 3.0, 0.5f));
        }
        history = QOHistoryController::sharedInstance();
        history->endCurrentSession();
        setScreenScale(1);
        window_ = makeWindow({1024, 768}, 1);
        window_->setCollectsTextRuns(true);
        root_ = make<ViewController>();
        window_->setRootViewController(root_);
        popovers_ = make<AppPopoverPresenter>();
        popovers_->setRootViewController(root_.get());
        AppPopoverPresenter::setCurrent(popovers_.get());
    }
    void TearDown() override {
        popovers_->dismissPopoverAnimated(false);
        RunLoop::main().advance(1);
        AppPopoverPresenter::setCurrent(nullptr);
        window_->setRootViewController(nullptr);
        window_ = nullptr;
        for (const Value& v : model.turntables()) v.objectAs<Turntable>()->setSongTrack(Value());
        AlertPresenter::shared().removeAll();
        RenderedEngine::TearDown();
    }
    void play(std::size_t file) {
        history->addTrack(QOTrackFactory::trackForMediaObject(Value(Url::fileURL(files[file]))));
        settle();
    }
    // As the deck screen's history button does: the class operation's panel in a popover.
    void openPanel() {
        popovers_->presentPopover(
            [] {
                const ClassInfo* info = ClassRegistry::shared().classNamed("MXTHistorySessionPanelController");
                const ClassInfo::ClassOperation* op = info ? info->classOperation("currentHistorySessionController")
                                                           : nullptr;
                Ref<ViewController> panel = op ? (*op)().objectAs<ViewController>() : nullptr;
                return panel ? Ref<ViewController>(make<NavigationController>(panel)) : nullptr;
            },
            {580, 18, 80, 28}, window_.get(), PopoverArrowUp);
        settle();
    }
    void settle(double seconds = 0.5) {
        for (int i = 0; i < 10; ++i) {
            run(seconds / 10);
            window_->renderFrame();
        }
    }
    NavigationController* navigation() {
        PopoverController* popover = popovers_->currentPopoverController();
        return popover ? dynamic_cast<NavigationController*>(popover->contentViewController()) : nullptr;
    }
    TableViewController& top() { return dynamic_cast<TableViewController&>(*navigation()->topViewController()); }
    std::vector<std::string> rowNames(int section = 0) {
        std::vector<std::string> names;
        TableView& table = top().tableView();
        // As the panel makes the rows, shown or scrolled away.
        for (int r = 0; r < table.numberOfRows(section); ++r) {
            Ref<TableViewCell> cell = top().cellForRow(table, {section, r});
            names.push_back(cell ? cell->textLabel().text() : "?");
        }
        return names;
    }
    bool drawn(const std::string& text) {
        window_->renderFrame();
        return findTextRun(window_->textRuns(), text) != nullptr;
    }

    std::string files[3];
    Ref<QOHistoryController> history;
    Ref<Window> window_;
    Ref<ViewController> root_;
    Ref<AppPopoverPresenter> popovers_;
};

TEST_F(HistoryPanelTest, TheRunningSetNewestFirstANewSetAndTheEarlierSets) {
    openPanel();
    ASSERT_NE(navigation(), nullptr);
    auto& running = dynamic_cast<MXTHistorySessionPanelController&>(top());
    EXPECT_TRUE(drawn("Tracks you play appear here."));
    BarButtonItem* newSession = running.navigationItem().rightBarButtonItem();
    ASSERT_NE(newSession, nullptr);
    EXPECT_FALSE(newSession->isEnabled()) << "an empty set needs no new one";

    play(0);
    play(1);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"tone2", "tone1"}));
    play(2);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"tone3", "tone2", "tone1"})) << "a played track is the top row";
    EXPECT_TRUE(drawn("tone3"));
    EXPECT_FALSE(drawn("Tracks you play appear here."));
    EXPECT_EQ(running.tableView().numberOfSections(), 1) << "no earlier sets yet";
    const Ref<Object> first = running.session();

    EXPECT_TRUE(newSession->isEnabled());
    newSession->tap();
    settle();
    EXPECT_NE(running.session(), first) << "the panel follows the new running set";
    EXPECT_EQ(running.tableView().numberOfRows(0), 0);
    EXPECT_TRUE(drawn("Tracks you play appear here."));
    EXPECT_FALSE(newSession->isEnabled());
    ASSERT_EQ(running.tableView().numberOfSections(), 2);
    EXPECT_TRUE(drawn("Previous Sessions"));

    // The earlier sets, without the running one; a set's own panel lists in order.
    running.didSelectRow(running.tableView(), {1, 0});
    settle();
    auto* list = dynamic_cast<MXTHistoryPanelController*>(&top());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->navigationItem().title(), "Previous Sessions");
    // The earlier set, stored under its own name now.
    const std::vector<std::string> sets = rowNames();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_NE(sets[0], "Current Session");
    list->didSelectRow(list->tableView(), {0, 0});
    settle();
    auto* earlier = dynamic_cast<MXTHistorySessionPanelController*>(&top());
    ASSERT_NE(earlier, nullptr);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"tone1", "tone2", "tone3"}));
    EXPECT_EQ(earlier->navigationItem().title(), sets[0]);

    // "Load" puts the track on the deck that is not playing and closes the panel.
    model.mixer()->setMasterCrossfade(0.0f);
    earlier->didSelectRow(earlier->tableView(), {0, 1});
    auto* sheet = dynamic_cast<AlertController*>(earlier->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    std::vector<std::string> actions;
    for (const auto& action : sheet->actions()) actions.push_back(action->title());
    EXPECT_EQ(actions, (std::vector<std::string>{"Load", "Cancel"}));
    sheet->actions()[0]->perform();
    earlier->dismissViewControllerAnimated(false);
    Ref<Turntable> deck2 = model.turntableNumber(2);
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            run(0.05);
            return deck2->song()->loadingSuccess();
        },
        20.0));
    EXPECT_EQ(deck2->song()->URL().urlValue().path(), files[1]);
    settle();
    EXPECT_EQ(popovers_->currentPopoverController(), nullptr);
}

}  // namespace
}  // namespace mixlo::test
