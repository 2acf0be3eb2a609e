// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioUnit.h"
#include "platform/audio/GraphConnections.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// A node of a graph: 0 is no node.
using AUNode = std::int32_t;
inline constexpr AUNode kNoNode = 0;

// The audio graph: units as nodes, connections from an output bus of one
// unit to an input bus of another, and one output unit the device pulls.
//
// Control side (one control thread, usually the main thread): nodes and
// connections are edited freely; `update` publishes the edited connections
// as a new snapshot. While the graph runs, the render thread takes the newest
// snapshot at the start of a slice and `update` waits (at most 5 s) until it
// did; old snapshots are freed on the control thread after that. A graph that
// is not running takes the snapshot at once, so an offline renderer may pull
// it from the control thread between edits.
class AudioGraph : public Object, public AudioRenderSource {
    MIXLO_OBJECT(AudioGraph)
public:
    static constexpr double kUpdateTimeoutSeconds = 5.0;

    AudioGraph();
    ~AudioGraph() override;

    // Adds a unit; the first output unit ("auou") added becomes the graph's output.
    AUNode addNode(const Ref<AudioUnit>& unit);
    // Removes a node and its connections (takes effect with `update`).
    bool removeNode(AUNode node);
    Ref<AudioUnit> audioUnitForNode(AUNode node) const;
    AUNode nodeForAudioUnit(const AudioUnit* unit) const;
    AUNode outputNode() const { return outputNode_; }

    // Connection edits; they reach the render thread with `update`.
    bool connectSourceNode(AUNode sourceNode, std::uint32_t atBus, AUNode toDestinationNode,
                           std::uint32_t destinationBus);
    bool disconnectInput(std::uint32_t input, AUNode fromDestinationNode);
    // Publishes pending edits; false (after logging "Unknown error updating graph" and
    // posting kUpdateTimedOutNotification on the main thread) when the render side did not take them in 5 s.
    bool update();
    static constexpr const char* kUpdateTimedOutNotification = "AudioGraphUpdateTimedOut";

    // Initialises every unit (the output unit with the device's channel count).
    bool initialize();
    void setDevice(const Ref<AudioDevice>& device);
    const Ref<AudioDevice>& device() const { return device_; }
    bool start();
    bool stop();
    bool isRunning() const { return running_.load(std::memory_order_acquire); }

    // Render thread: renders one slice of the output unit.
    void renderAudio(std::uint32_t frames, AudioBufferList* output, const AudioTimeStamp& timeStamp) override;

private:
    struct Node {
        Ref<AudioUnit> unit;
        std::array<GraphConnection, AudioUnit::kMaxBuses> inputs{};
        std::array<AUNode, AudioUnit::kMaxBuses> sourceNodes{};
    };

    Node* findNode(AUNode node);
    const Node* findNode(AUNode node) const;
    void publish();
    void retireTakenSnapshots();

    std::vector<std::unique_ptr<Node>> nodes_;  // index = node - 1 = graph slot
    AUNode outputNode_ = kNoNode;
    Ref<AudioDevice> device_;
    std::atomic<bool> running_{false};

    std::uint64_t nextGeneration_ = 1;
    std::vector<std::unique_ptr<GraphConnections>> snapshots_;  // published, oldest first
    std::atomic<const GraphConnections*> latest_{nullptr};
    std::atomic<std::uint64_t> takenGeneration_{0};
};

}  // namespace mixlo
