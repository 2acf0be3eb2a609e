// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/AudioGraph.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <exception>
#include <thread>

#include "platform/audio/OutputUnit.h"
#include "platform/audio/RenderThread.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/MemoryLock.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo {

namespace {
constexpr AudioStatus kGraphErrInvalidConnection = -21101;
constexpr AudioStatus kGraphErrNodeNotFound = -21102;

void logGraphError(const char* what, AudioStatus status) {
    MIXLO_LOG_ERROR(Error::make(kAudioErrorDomain, status, what, status));
}
}  // namespace

MIXLO_DEFINE_CLASS(AudioGraph, Object) {}

AudioGraph::AudioGraph() = default;

AudioGraph::~AudioGraph() {
    if (device_ && device_->isRunning()) device_->stop();
    latest_.store(nullptr);
    for (auto& node : nodes_) {
        if (node) node->unit->setGraphSlot(-1);
    }
}

AudioGraph::Node* AudioGraph::findNode(AUNode node) {
    if (node <= 0 || static_cast<std::size_t>(node) > nodes_.size()) return nullptr;
    return nodes_[static_cast<std::size_t>(node - 1)].get();
}

const AudioGraph::Node* AudioGraph::findNode(AUNode node) const {
    return const_cast<AudioGraph*>(this)->findNode(node);
}

AUNode AudioGraph::addNode(const Ref<AudioUnit>& unit) {
    if (!unit || unit->graphSlot() >= 0) return kNoNode;
    auto node = std::make_unique<Node>();
    node->unit = unit;
    nodes_.push_back(std::move(node));
    AUNode id = static_cast<AUNode>(nodes_.size());
    unit->setGraphSlot(id - 1);
    if (outputNode_ == kNoNode && unit->isKindOf(OutputUnit::staticClassInfo())) outputNode_ = id;
    return id;
}

bool AudioGraph::removeNode(AUNode node) {
    Node* n = findNode(node);
    if (!n) return false;
    for (auto& other : nodes_) {
        if (!other) continue;
        for (std::uint32_t bus = 0; bus < AudioUnit::kMaxBuses; ++bus) {
            if (other->sourceNodes[bus] == node) {
                other->sourceNodes[bus] = kNoNode;
                other->inputs[bus] = {};
            }
        }
    }
    // The snapshots still hold the unit; it keeps its slot until they are gone.
    if (outputNode_ == node) outputNode_ = kNoNode;
    nodes_[static_cast<std::size_t>(node - 1)].reset();
    return true;
}

Ref<AudioUnit> AudioGraph::audioUnitForNode(AUNode node) const {
    const Node* n = findNode(node);
    return n ? n->unit : nullptr;
}

AUNode AudioGraph::nodeForAudioUnit(const AudioUnit* unit) const {
    if (!unit) return kNoNode;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (nodes_[i] && nodes_[i]->unit.get() == unit) return static_cast<AUNode>(i + 1);
    }
    return kNoNode;
}

bool AudioGraph::connectSourceNode(AUNode sourceNode, std::uint32_t atBus, AUNode toDestinationNode,
                                   std::uint32_t destinationBus) {
    Node* source = findNode(sourceNode);
    Node* destination = findNode(toDestinationNode);
    if (!source || !destination) {
        logGraphError("Cannot connect: no such node", kGraphErrNodeNotFound);
        return false;
    }
    if (sourceNode == toDestinationNode || atBus >= source->unit->elementCount(AudioUnitScope::Output) ||
        destinationBus >= destination->unit->elementCount(AudioUnitScope::Input)) {
        logGraphError("Cannot connect: invalid bus", kGraphErrInvalidConnection);
        return false;
    }
    destination->inputs[destinationBus] = {source->unit.get(), atBus};
    destination->sourceNodes[destinationBus] = sourceNode;
    return true;
}

bool AudioGraph::disconnectInput(std::uint32_t input, AUNode fromDestinationNode) {
    Node* destination = findNode(fromDestinationNode);
    if (!destination) {
        logGraphError("Cannot disconnect: no such node", kGraphErrNodeNotFound);
        return false;
    }
    if (input >= AudioUnit::kMaxBuses || destination->sourceNodes[input] == kNoNode) {
        logGraphError("Cannot disconnect: input not connected", kGraphErrInvalidConnection);
        return false;
    }
    destination->inputs[input] = {};
    destination->sourceNodes[input] = kNoNode;
    return true;
}

void AudioGraph::publish() {
    auto snapshot = std::make_unique<GraphConnections>();
    snapshot->generation = nextGeneration_++;
    snapshot->units.resize(nodes_.size());
    snapshot->inputs.resize(nodes_.size());
    snapshot->outputSlot = outputNode_ - 1;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (!nodes_[i]) continue;
        snapshot->units[i] = nodes_[i]->unit;
        snapshot->inputs[i] = nodes_[i]->inputs;
    }
    latest_.store(snapshot.get(), std::memory_order_release);
    snapshots_.push_back(std::move(snapshot));
}

void AudioGraph::retireTakenSnapshots() {
    // The render thread only ever takes the newest snapshot, so everything
    // older than the one it took last is out of its reach.
    std::uint64_t taken = takenGeneration_.load(std::memory_order_acquire);
    while (snapshots_.size() > 1 && snapshots_.front()->generation < taken) {
        std::unique_ptr<GraphConnections> old = std::move(snapshots_.front());
        snapshots_.erase(snapshots_.begin());
        for (std::size_t i = 0; i < old->units.size(); ++i) {
            // A removed node's unit may join another graph once no snapshot holds it.
            if (old->units[i] && i < nodes_.size() && !nodes_[i] && old->units[i]->retainCount() == 1) {
                old->units[i]->setGraphSlot(-1);
            }
        }
    }
}

bool AudioGraph::update() {
    publish();
    std::uint64_t generation = snapshots_.back()->generation;
    if (!isRunning()) {
        takenGeneration_.store(generation, std::memory_order_release);
        retireTakenSnapshots();
        return true;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kUpdateTimeoutSeconds);
    while (takenGeneration_.load(std::memory_order_acquire) < generation) {
        if (std::chrono::steady_clock::now() >= deadline) {
            log("Unknown error updating graph");
            NotificationCenter::defaultCenter().postOnMainThread(kUpdateTimedOutNotification, this);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    retireTakenSnapshots();
    return true;
}

bool AudioGraph::initialize() {
    bool ok = true;
    for (auto& node : nodes_) {
        if (!node || node->unit->isInitialized()) continue;
        if (device_ && static_cast<AUNode>(&node - nodes_.data() + 1) == outputNode_) {
            StreamFormat format = node->unit->streamFormat(AudioUnitScope::Output, 0);
            format.channels = device_->outputChannelCount();
            format.sampleRate = device_->sampleRate();
            node->unit->setStreamFormat(AudioUnitScope::Output, 0, format);
        }
        AudioStatus status = node->unit->initialize();
        if (status != kAudioNoErr) {
            logGraphError("Cannot initialise unit", status);
            ok = false;
        }
    }
    return ok;
}

void AudioGraph::setDevice(const Ref<AudioDevice>& device) {
    if (isRunning()) stop();
    device_ = device;
}

bool AudioGraph::start() {
    if (isRunning()) return true;
    if (!device_) {
        logGraphError("Cannot start graph: no audio device", kAudioUnitErrCannotDoInCurrentContext);
        return false;
    }
    if (!initialize()) return false;
    if (snapshots_.empty()) publish();
    // Before the first slice: the render thread and the threads that feed it
    // must never wait for a page. The C, maths and C++ runtime libraries
    // serve every unit's slice.
    if (MemoryLock::lockProcessMemory()) {
        MemoryLock::lockLibraryContaining(reinterpret_cast<const void*>(&::memmove));
        MemoryLock::lockLibraryContaining(reinterpret_cast<const void*>(&::sinf));
        MemoryLock::lockLibraryContaining(reinterpret_cast<const void*>(&std::terminate));
    }
    running_.store(true, std::memory_order_release);
    Ref<Error> error;
    if (!device_->start(this, &error)) {
        running_.store(false, std::memory_order_release);
        if (error) MIXLO_LOG_ERROR(error);
        return false;
    }
    return true;
}

bool AudioGraph::stop() {
    if (!isRunning()) return true;
    if (device_) device_->stop();
    running_.store(false, std::memory_order_release);
    if (!snapshots_.empty()) takenGeneration_.store(snapshots_.back()->generation, std::memory_order_release);
    retireTakenSnapshots();
    return true;
}

void AudioGraph::renderAudio(std::uint32_t frames, AudioBufferList* output, const AudioTimeStamp& timeStamp) {
    RenderThread::Scope renderScope;
    const GraphConnections* connections = latest_.load(std::memory_order_acquire);
    if (connections) takenGeneration_.store(connections->generation, std::memory_order_release);
    const GraphConnections::Use use(connections);
    AudioUnit* head = nullptr;
    if (connections && connections->outputSlot >= 0) {
        head = connections->units[static_cast<std::size_t>(connections->outputSlot)].get();
    }
    std::uint32_t flags = 0;
    AudioStatus status = head ? head->render(&flags, &timeStamp, 0, frames, output) : kAudioUnitErrUninitialized;
    if (status != kAudioNoErr) {
        for (std::uint32_t c = 0; c < output->numberBuffers; ++c) {
            float* out = output->channel(c);
            for (std::uint32_t i = 0; i < frames; ++i) out[i] = 0.0f;
        }
    }
}

}  // namespace mixlo
