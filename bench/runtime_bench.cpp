// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/Value.h"

using namespace mixlo;

namespace {

class Leaf : public Object {
    MIXLO_OBJECT(Leaf)
public:
    float value() const { return value_; }
    void setValue(float v) { setAndNotify(value_, v, "value"); }

private:
    float value_ = 0;
};

class Middle : public Object {
    MIXLO_OBJECT(Middle)
public:
    Middle() : leaf_(make<Leaf>()) {}
    Ref<Leaf> leaf() const { return leaf_; }

private:
    Ref<Leaf> leaf_;
};

class Root : public Object {
    MIXLO_OBJECT(Root)
public:
    Root() : middle_(make<Middle>()) {}
    Ref<Middle> middle() const { return middle_; }

private:
    Ref<Middle> middle_;
};

MIXLO_DEFINE_CLASS(Leaf, Object) { builder.property("value", &Leaf::value, &Leaf::setValue); }
MIXLO_DEFINE_CLASS(Middle, Object) { builder.property("leaf", &Middle::leaf); }
MIXLO_DEFINE_CLASS(Root, Object) { builder.property("middle", &Root::middle); }

void KeyPathGetThreeSegments(benchmark::State& state) {
    auto root = make<Root>();
    for (auto _ : state) benchmark::DoNotOptimize(root->valueForKeyPath("middle.leaf.value"));
}
BENCHMARK(KeyPathGetThreeSegments);

void SetWithOneObserver(benchmark::State& state) {
    auto leaf = make<Leaf>();
    int told = 0;
    auto token = leaf->observe("value", ObservingNew, [&](const Change&) { ++told; });
    float v = 0;
    for (auto _ : state) leaf->setValue(v += 1);
    benchmark::DoNotOptimize(told);
}
BENCHMARK(SetWithOneObserver);

void NotificationPostWithTenObservers(benchmark::State& state) {
    NotificationCenter center;
    auto sender = make<Leaf>();
    int told = 0;
    std::vector<Ref<NotificationObserver>> tokens;
    for (int i = 0; i < 10; ++i)
        tokens.push_back(center.addObserver("Tick", sender.get(), [&](const Notification&) { ++told; }));
    for (auto _ : state) center.post("Tick", sender.get());
    benchmark::DoNotOptimize(told);
}
BENCHMARK(NotificationPostWithTenObservers);

// Builds a dictionary of n distinct keys by set, then finds each key once: the
// work of reading a property list and then looking its keys up.
void DictionarySetThenFind(benchmark::State& state) {
    std::vector<std::string> keys;
    for (std::int64_t i = 0; i < state.range(0); ++i) keys.push_back("key" + std::to_string(i * 7919));
    for (auto _ : state) {
        Dictionary d;
        for (std::size_t i = 0; i < keys.size(); ++i) d.set(keys[i], std::int32_t(i));
        for (const auto& key : keys) benchmark::DoNotOptimize(d.find(key));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DictionarySetThenFind)->Arg(8)->Arg(64)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);

}  // namespace
