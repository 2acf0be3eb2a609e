// SPDX-License-Identifier: GPL-3.0-or-later
// Frames of the group screens, headless at 1280x800 points at scale 1 (and
// 2048x1536 pixels at scale 2), each flung by a finger and timed frame by
// frame while it coasts, against the floor of one cairo_paint of a flat
// frame-sized image in the same run:
// - a group list of 1 000 media objects (song rows with tempo and key),
// - the same content as a grid of tiles (placeholder pictures: no decoding),
// - a tree of 1 000 groups (100 folders of 9 groups, all open) beside the
//   first group's content.
#include <benchmark/benchmark.h>

#include "Classes/LibraryScreens/PVTMediaGroupViewController.h"
#include "Classes/LibraryScreens/PVTMediaGroupsViewController.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupChildMediaGroupsPresentation.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMutableMediaGroup.h"
#include "bench/LibraryScreensStage.h"
#include "platform/runtime/UserDefaults.h"

namespace {

using namespace mixlo;

constexpr int kObjects = 1000;
constexpr const char* kLayoutKey = "itunesMediaContentLayout";

class BenchObject : public QUCMediaObject {
    MIXLO_OBJECT(BenchObject)
public:
    explicit BenchObject(int i = 0) {
        setIdentifier("object-" + std::to_string(i));
        setName("Song " + std::to_string(i));
        setAttributes(Dictionary{{"artist", Value("Artist " + std::to_string(i % 97))},
                                 {"duration", Value(180.0 + i % 120)},
                                 {"bpm", Value(100.0 + i % 40)}});
    }
};
MIXLO_DEFINE_CLASS(BenchObject, QUCMediaObject) {}

Ref<QUCMutableMediaGroup> group(const std::string& name) {
    auto g = make<QUCMutableMediaGroup>();
    g->setIdentifier(name);
    g->setName(name);
    g->setLoaded(true);
    return g;
}

using Stage = bench::LibraryScreensStage;

void GroupContentFling(benchmark::State& state, int layout) {
    Stage stage(state);
    UserDefaults::standard().setObject(Value(std::int64_t(layout)), kLayoutKey);
    Array content;
    for (int i = 0; i < kObjects; ++i) content.push_back(Value(make<BenchObject>(i)));
    auto presentation = make<QUCMediaGroupPresentation>();
    presentation->setContent(content);
    auto screen = make<PVTMediaGroupViewController>();
    screen->setMediaGroupPresentation(presentation);
    stage.window->setRootViewController(screen);
    stage.settle();
    ScrollView* list = layout == 1 ? static_cast<ScrollView*>(&screen->collectionView())
                                   : static_cast<ScrollView*>(&screen->tableView());
    if (screen->contentLayout() != layout || list->isHidden())
        state.SkipWithError("the screen shows another layout at this width");
    else
        bench::timeFlingScrolling(state, *stage.window, *list, list->convertPoint({400, 450}, nullptr));
    state.counters["objects"] = kObjects;
    UserDefaults::standard().removeObject(kLayoutKey);
}
BENCHMARK_CAPTURE(GroupContentFling, list, 0)
    ->Args({1, 1280, 800})
    ->Args({2, 2048, 1536})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(600)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GroupContentFling, grid, 1)
    ->Args({1, 1280, 800})
    ->Args({2, 2048, 1536})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(600)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void GroupTreeFling(benchmark::State& state) {
    Stage stage(state);
    UserDefaults::standard().setObject(Value(std::int64_t(0)), kLayoutKey);
    auto root = group("Root");
    root->setPresentationClass(&QUCMediaGroupChildMediaGroupsPresentation::staticClassInfo());
    std::vector<Ref<QUCMediaGroup>> folders;
    for (int f = 0; f < 100; ++f) {
        auto folder = group("Folder " + std::to_string(f));
        std::vector<Ref<QUCMediaGroup>> children;
        for (int c = 0; c < 9; ++c) {
            auto child = group("Group " + std::to_string(f) + "." + std::to_string(c));
            child->setMediaObjects(std::vector<Ref<QUCMediaObject>>{make<BenchObject>(f * 9 + c)});
            children.push_back(child);
        }
        folder->setChildGroups(children);
        folders.push_back(folder);
    }
    root->setChildGroups(folders);
    auto screen = make<PVTMediaGroupsViewController>();
    screen->setRootMediaGroup(root);
    stage.window->setRootViewController(screen);
    stage.settle();
    TreeView& tree = screen->treeView();
    for (const Ref<QUCMediaGroup>& folder : folders) tree.expand(folder.get(), false);
    stage.settle();
    state.counters["tree_rows"] = tree.rowCount();
    if (tree.rowCount() != 1000)
        state.SkipWithError("the tree does not show its 1 000 groups");
    else
        bench::timeFlingScrolling(state, *stage.window, tree, tree.convertPoint({100, 450}, nullptr));
    UserDefaults::standard().removeObject(kLayoutKey);
}
BENCHMARK(GroupTreeFling)
    ->Args({1, 1280, 800})
    ->Args({2, 2048, 1536})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(600)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
