// SPDX-License-Identifier: GPL-3.0-or-later
// The library's queue screen over the application's real queue and its file.
#include <gtest/gtest.h>

#include "Classes/LibraryScreens/PVMediaQueueViewController.h"
#include "Classes/Tracks/History/QOQueueController.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "platform/media/MusicItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "tests/Classes/LibraryScreens/FakeLibraryController.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/Processes.h"
#include "tests/support/TestHome.h"

namespace mixlo {
namespace {

class QueueScreenFileTest : public test::UiTest {};

TEST_F(QueueScreenFileTest, AGripDragAndADeleteReachTheQueueFileInTheDrawnOrder) {
    test::TestHome home;
    const bool wasPhone = screenIsPhone();
    setScreenIsPhone(true);
    auto queue = make<QOQueueController>();
    for (const char* title : {"Tone 440", "Tone 554", "Tone 659", "Tone 784"}) {
        MediaItemRecord record;
        record.persistentID = 1000 + queue->tracks().size();
        record.path = std::string("/music/") + title + ".wav";
        record.info.title = title;
        record.info.duration = 4;
        queue->addTrack(QOTrackFactory::trackForMediaObject(Value(make<MusicItem>(record))));
    }
    test::FakeLibraryController library;
    library.setQueueDataSource(queue);
    auto screen = make<PVMediaQueueViewController>();
    screen->setLibrary(&library);
    auto window = test::makeWindow({375, 667}, 1);
    window->setCollectsTextRuns(true);
    window->setRootViewController(make<NavigationController>(screen));
    settleFrames(*window, 3);

    // 784 Hz dragged by its grip to the top, then 554 Hz deleted.
    screen->edit();
    settleFrames(*window, 3);
    TableView& table = screen->tableView();
    TableViewCell* last = table.cellForRow({0, 3});
    ASSERT_TRUE(last);
    const Rect grip = last->reorderControlRect();
    const Point from = last->convertPoint({grip.midX(), grip.midY()}, nullptr);
    const double top = table.convertPoint({0, table.rectForRow({0, 0}).minY() + 5}, nullptr).y;
    window->dispatchTouch(1, TouchPhase::Began, from);
    for (int i = 1; i <= 10; ++i) {
        advance(0.02);
        window->dispatchTouch(1, TouchPhase::Moved, {from.x, from.y + (top - from.y) * i / 10.0});
    }
    window->dispatchTouch(1, TouchPhase::Ended, {from.x, top});
    settleFrames(*window, 3);
    screen->commitDelete(table, {0, 2});
    settleFrames(*window, 5);

    std::vector<std::string> queued;
    for (const Ref<QOTrack>& track : queue->tracks()) queued.push_back(track->name());
    EXPECT_EQ(queued, (std::vector<std::string>{"Tone 784", "Tone 440", "Tone 659"}));
    std::vector<std::pair<double, std::string>> drawn;
    for (const TextRun& run : window->textRuns())
        if (run.text.rfind("Tone ", 0) == 0) drawn.emplace_back(run.box.minY(), run.text);
    std::sort(drawn.begin(), drawn.end());
    ASSERT_EQ(drawn.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(drawn[i].second, queued[i]);

    queue->save();
    const std::string plist = test::commandOutput("plistutil -i '" + QOQueueController::queuePath() + "' -f xml");
    const std::size_t a = plist.find("Tone 784"), b = plist.find("Tone 440"), c = plist.find("Tone 659");
    ASSERT_NE(a, std::string::npos) << plist;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_EQ(plist.find("Tone 554"), std::string::npos);
    window->setRootViewController(nullptr);
    setScreenIsPhone(wasPhone);
}

}  // namespace
}  // namespace mixlo
