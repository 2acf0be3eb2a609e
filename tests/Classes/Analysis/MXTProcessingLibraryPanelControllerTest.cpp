// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/Analysis/MXTProcessingLibraryPanelController.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "Classes/Model/TrackAttributes.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/StringTable.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo {
namespace {

class PathTrack : public Object, public TrackAttributes {
public:
    explicit PathTrack(std::string path) : url_(Url::fileURL(path)) {}
    Value objectForKey(std::string_view) override { return Value(); }
    void setObject(const Value&, std::string_view) override {}
    Url URL() const override { return url_; }
    Url videoURL() const override { return {}; }
    std::string persistentID() const override { return {}; }
    std::string name() const override { return url_.path(); }
    bool isSpotifyTrack() const override { return false; }

private:
    Url url_;
};

struct FakeEnvironment : MXTProcessingLibraryPanelController::Environment {
    bool playing = false, active = true;
    std::vector<std::string> calls;
    bool isAnythingPlaying() override { return playing; }
    void startGraph() override { calls.push_back("start graph"); }
    void stopGraph() override { calls.push_back("stop graph"); }
    bool isApplicationActive() override { return active; }
    void setDisplayLinkPaused(bool paused) override { calls.push_back(paused ? "pause display" : "resume display"); }
};

class MXTProcessingLibraryPanelControllerTest : public ::testing::Test {
protected:
    void SetUp() override { setMainThreadToCurrent(); }

    // Tracks whose files do not exist: each analysis fails at once and counts as analysed.
    std::vector<Ref<Object>> items(int n, const std::string& path) {
        std::vector<Ref<Object>> list;
        for (int i = 0; i < n; ++i)
            list.push_back(make<PathTrack>(path.empty() ? folder_ / ("gone" + std::to_string(i) + ".wav") : path));
        return list;
    }
    Ref<MXTProcessingLibraryPanelController> panel(int n, const std::string& path = {}) {
        auto made = make<MXTProcessingLibraryPanelController>(items(n, path), environment_);
        made->setDismissHandler([this](bool animated) { dismissals.push_back(animated); });
        return made;
    }
    static Ref<ObservableDictionary> info(const char* title) {
        return make<ObservableDictionary>(
            Dictionary{{"displayTitle", Value(title)}, {"progress", Value(0.5f)}, {"track", Value()}});
    }

    TempFolder folder_;
    std::shared_ptr<FakeEnvironment> environment_ = std::make_shared<FakeEnvironment>();
    std::vector<bool> dismissals;
};

// Three analyses start, the second finishes, a fourth takes its row; with
// two free rows the later one is taken. Rows are never removed.
TEST_F(MXTProcessingLibraryPanelControllerTest, AStartingAnalysisTakesTheLastFreeRow) {
    auto p = panel(4);
    auto a = info("a"), b = info("b"), c = info("c"), d = info("d"), e = info("e");
    for (const auto& i : {a, b, c}) p->didStartProcessing(i);
    EXPECT_TRUE(p->takeNeedsReload());
    p->didFinishProcessing(b);
    EXPECT_EQ(p->takeUpdatedRows(), std::vector<std::size_t>{1});
    EXPECT_EQ(p->titleOfRow(1), std::nullopt);
    EXPECT_EQ(p->progressOfRow(1), 0.0f);
    p->didStartProcessing(d);
    EXPECT_FALSE(p->takeNeedsReload());
    EXPECT_EQ(p->takeUpdatedRows(), std::vector<std::size_t>{1});
    EXPECT_EQ(p->titleOfRow(1), "d");
    EXPECT_EQ(p->progressOfRow(1), 0.5f);

    p->didFinishProcessing(a);
    p->didFinishProcessing(c);
    p->didStartProcessing(e);
    EXPECT_EQ(p->titleOfRow(2), "e");
    EXPECT_EQ(p->titleOfRow(0), std::nullopt);
    EXPECT_EQ(p->numberOfRows(), 3u);
    p->takeUpdatedRows();
    p->didUpdateProcessingProgress(d);
    p->didUpdateProcessingProgress(info("unknown"));
    EXPECT_EQ(p->takeUpdatedRows(), std::vector<std::size_t>{1});
}

// A batch in silence stops the graph and the display while it runs, says so
// in the application state, counts up in the footer and closes the panel at
// its end; with a deck playing the graph and the display keep running.
TEST_F(MXTProcessingLibraryPanelControllerTest, ABatchRunsAloneUnlessSomethingPlaysAndClosesThePanel) {
    auto state = MXTApplicationStateController::applicationUserInfo();
    for (bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "playing" : "silence");
        environment_->playing = playing;
        environment_->calls.clear();
        dismissals.clear();
        auto p = panel(3);
        EXPECT_EQ(p->navigationTitle(), localizedString("Analyze Library"));
        EXPECT_EQ(p->footerText(), format(localizedString("analyzeStatusText"), std::uint64_t{3}));
        p->viewWillAppear();
        p->viewDidAppear();
        EXPECT_TRUE(state->objectForKey(kMXTAnalyzeLibraryActive).boolValue());
        EXPECT_EQ(p->footerText(), format(localizedString("analyzeProgressText"), std::uint64_t{0}, std::uint64_t{3}));
        const std::vector<std::string> reaction = playing ? std::vector<std::string>{}
                                                          : std::vector<std::string>{"pause display", "stop graph"};
        EXPECT_EQ(environment_->calls, reaction);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !dismissals.empty(); }, 60.0));
        EXPECT_EQ(dismissals, std::vector<bool>{true});
        EXPECT_FALSE(state->objectForKey(kMXTAnalyzeLibraryActive).boolValue());
        EXPECT_EQ(p->footerText(), format(localizedString("analyzeProgressText"), std::uint64_t{3}, std::uint64_t{3}));
        EXPECT_EQ(p->numberOfRows(), 0u);
        EXPECT_EQ(environment_->calls.back(), "start graph");
        EXPECT_EQ(environment_->calls[environment_->calls.size() - 2], "resume display");
        p->viewWillDisappear();
    }
}

// Songs of which no track could be made: nothing runs, and the panel closes
// as soon as it shows instead of waiting for a batch that never starts.
TEST_F(MXTProcessingLibraryPanelControllerTest, ABatchWithNothingToAnalyseClosesThePanelAtOnce) {
    std::vector<Ref<Object>> songs{make<Object>(), make<Object>()};
    auto p = make<MXTProcessingLibraryPanelController>(songs, environment_);
    p->setDismissHandler([this](bool animated) { dismissals.push_back(animated); });
    p->viewWillAppear();
    p->viewDidAppear();
    EXPECT_FALSE(p->processingLibraryController()->isProcessing());
    EXPECT_EQ(dismissals, std::vector<bool>{true});
    EXPECT_TRUE(environment_->calls.empty()) << "the graph and the display were never touched";
    p->viewWillDisappear();
}

TEST_F(MXTProcessingLibraryPanelControllerTest, CancelClosesThePanel) {
    auto idle = panel(2);
    idle->a_cancel();  // nothing runs: closes at once
    EXPECT_EQ(dismissals.size(), 1u);

    auto running = panel(2);
    running->viewWillAppear();
    running->viewDidAppear();
    ASSERT_TRUE(running->processingLibraryController()->isProcessing());
    running->a_cancel();  // closes through the end of the batch
    EXPECT_EQ(dismissals.size(), 2u);
    EXPECT_FALSE(running->processingLibraryController()->isProcessing());
    running->viewWillDisappear();
    RunLoop::main().runUntil([] { return false; }, 0.05);  // the cancelled runs end
}

// Only while a batch runs: the background keeps the graph running; back in
// the foreground, with nothing playing, the graph stops on the next turn.
TEST_F(MXTProcessingLibraryPanelControllerTest, TheBackgroundKeepsTheGraphRunningWhileABatchRuns) {
    test::AudioFileFormat format;
    format.sampleRate = kAnalysisSampleRate;
    const std::string long20 = folder_ / "long.wav";
    ASSERT_TRUE(test::writeSineFile(long20, format, 220.0, 20.0, 0.3f));
    auto p = panel(2, long20);
    p->applicationDidEnterBackground();
    EXPECT_TRUE(environment_->calls.empty());
    p->viewWillAppear();
    p->viewDidAppear();
    environment_->calls.clear();
    p->applicationDidEnterBackground();
    EXPECT_EQ(environment_->calls, std::vector<std::string>{"start graph"});
    p->applicationWillEnterForeground();
    EXPECT_EQ(environment_->calls.size(), 1u);  // not yet
    RunLoop::main().runOnce();
    EXPECT_EQ(environment_->calls, (std::vector<std::string>{"start graph", "stop graph"}));
    environment_->playing = true;
    p->applicationWillEnterForeground();
    RunLoop::main().runOnce();
    EXPECT_EQ(environment_->calls.size(), 2u);

    // Ending in the background with nothing playing: the graph stays stopped.
    environment_->playing = false;
    environment_->active = false;
    p->processingLibraryController()->cancel();
    EXPECT_EQ(environment_->calls,
              (std::vector<std::string>{"start graph", "stop graph", "resume display", "stop graph"}));
    p->viewWillDisappear();
}

}  // namespace
}  // namespace mixlo
