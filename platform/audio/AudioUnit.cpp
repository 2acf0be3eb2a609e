// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/AudioUnit.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/audio/GraphConnections.h"
#include "platform/audio/RenderThread.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(AudioUnit, Object) {}

AudioUnit::AudioUnit(AudioUnitDescription description, std::uint32_t inputBuses, std::uint32_t outputBuses)
    : description_(std::move(description)),
      inputFormats_(std::min(inputBuses, kMaxBuses), StreamFormat::renderChain()),
      outputFormats_(std::min(outputBuses, kMaxBuses), StreamFormat::renderChain()) {}

AudioUnit::~AudioUnit() = default;

AudioStatus AudioUnit::initialize() {
    if (isInitialized()) return kAudioNoErr;
    inputs_.clear();
    inputs_.resize(inputFormats_.size());
    for (std::size_t bus = 0; bus < inputFormats_.size(); ++bus) {
        Input& in = inputs_[bus];
        std::uint32_t channels = std::min(inputFormats_[bus].channels, AudioBufferList::kMaxBuffers);
        in.storage.assign(static_cast<std::size_t>(channels) * maxFrames_, 0.0f);
        in.list.numberBuffers = channels;
        for (std::uint32_t c = 0; c < channels; ++c) {
            in.list.buffers[c] = {1, maxFrames_ * 4, in.storage.data() + static_cast<std::size_t>(c) * maxFrames_};
        }
    }
    AudioStatus status = didInitialize();
    if (status != kAudioNoErr) {
        inputs_.clear();
        return status;
    }
    initialized_.store(true, std::memory_order_seq_cst);
    return kAudioNoErr;
}

void AudioUnit::uninitialize() {
    if (!isInitialized()) return;
    initialized_.store(false, std::memory_order_seq_cst);
    waitForRenderToPass();
    willUninitialize();
    inputs_.clear();
}

void AudioUnit::waitForRenderToPass() const {
    if (RenderThread::isCurrent()) return;
    std::uint64_t epoch = renderEpoch_.load(std::memory_order_seq_cst);
    if ((epoch & 1) == 0) return;
    // A render lasts at most a slice; give it a generous second.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (renderEpoch_.load(std::memory_order_seq_cst) == epoch && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

std::uint32_t AudioUnit::elementCount(AudioUnitScope scope) const {
    switch (scope) {
    case AudioUnitScope::Input:
        return static_cast<std::uint32_t>(inputFormats_.size());
    case AudioUnitScope::Output:
        return static_cast<std::uint32_t>(outputFormats_.size());
    default:
        return 1;
    }
}

AudioStatus AudioUnit::setElementCount(AudioUnitScope scope, std::uint32_t count) {
    if (isInitialized()) return kAudioUnitErrInitialized;
    if (count > kMaxBuses) return kAudioUnitErrInvalidPropertyValue;
    std::vector<StreamFormat>* formats = scope == AudioUnitScope::Input    ? &inputFormats_
                                         : scope == AudioUnitScope::Output ? &outputFormats_
                                                                           : nullptr;
    if (!formats) return kAudioUnitErrInvalidScope;
    StreamFormat last = formats->empty() ? StreamFormat::renderChain() : formats->back();
    formats->resize(count, last);
    elementCountChanged(scope);
    return kAudioNoErr;
}

StreamFormat AudioUnit::streamFormat(AudioUnitScope scope, std::uint32_t element) const {
    const auto& formats = scope == AudioUnitScope::Input ? inputFormats_ : outputFormats_;
    return element < formats.size() ? formats[element] : StreamFormat::renderChain();
}

bool AudioUnit::acceptsFormat(AudioUnitScope, std::uint32_t, const StreamFormat& format) const {
    return format.sampleType == SampleType::Float32 && !format.interleaved && format.channels >= 1 &&
           format.channels <= AudioBufferList::kMaxBuffers && format.sampleRate > 0;
}

AudioStatus AudioUnit::setStreamFormat(AudioUnitScope scope, std::uint32_t element, const StreamFormat& format) {
    std::vector<StreamFormat>* formats = scope == AudioUnitScope::Input    ? &inputFormats_
                                         : scope == AudioUnitScope::Output ? &outputFormats_
                                                                           : nullptr;
    if (!formats) return kAudioUnitErrInvalidScope;
    if (element >= formats->size()) return kAudioUnitErrInvalidElement;
    if (!acceptsFormat(scope, element, format)) return kAudioUnitErrFormatNotSupported;
    if ((*formats)[element] == format) return kAudioNoErr;
    if (isInitialized()) return kAudioUnitErrInitialized;
    (*formats)[element] = format;
    return kAudioNoErr;
}

AudioStatus AudioUnit::setMaximumFramesPerSlice(std::uint32_t frames) {
    if (frames == 0) return kAudioUnitErrInvalidPropertyValue;
    if (frames == maxFrames_) return kAudioNoErr;
    if (isInitialized()) return kAudioUnitErrInitialized;
    maxFrames_ = frames;
    return kAudioNoErr;
}

void AudioUnit::declareParameter(std::uint32_t id, AudioUnitScope scope, std::uint32_t element, float initial,
                                 float minimum, float maximum) {
    if (findParameter(id, scope, element)) return;
    auto p = std::make_unique<Parameter>();
    p->id = id;
    p->scope = scope;
    p->element = element;
    p->minimum = minimum;
    p->maximum = maximum;
    p->value.store(initial, std::memory_order_relaxed);
    parameters_.push_back(std::move(p));
}

void AudioUnit::clearParameters(AudioUnitScope scope) {
    std::erase_if(parameters_, [scope](const auto& p) { return p->scope == scope; });
}

const AudioUnit::Parameter* AudioUnit::findParameter(std::uint32_t id, AudioUnitScope scope,
                                                     std::uint32_t element) const {
    for (const auto& p : parameters_) {
        if (p->id == id && p->scope == scope && p->element == element) return p.get();
    }
    return nullptr;
}

AudioStatus AudioUnit::setParameter(std::uint32_t id, AudioUnitScope scope, std::uint32_t element, float value) {
    auto* p = const_cast<Parameter*>(findParameter(id, scope, element));
    if (!p) return kAudioUnitErrInvalidParameter;
    if (!(value >= p->minimum && value <= p->maximum)) return kAudioUnitErrInvalidPropertyValue;
    p->value.store(value, std::memory_order_relaxed);
    return kAudioNoErr;
}

AudioStatus AudioUnit::getParameter(std::uint32_t id, AudioUnitScope scope, std::uint32_t element, float* value) const {
    const Parameter* p = findParameter(id, scope, element);
    if (!p) return kAudioUnitErrInvalidParameter;
    *value = p->value.load(std::memory_order_relaxed);
    return kAudioNoErr;
}

float AudioUnit::parameter(std::uint32_t id, AudioUnitScope scope, std::uint32_t element) const {
    const Parameter* p = findParameter(id, scope, element);
    return p ? p->value.load(std::memory_order_relaxed) : 0.0f;
}

AudioStatus AudioUnit::setProperty(std::uint32_t id, AudioUnitScope scope, std::uint32_t element, const void* data,
                                   std::uint32_t size) {
    switch (id) {
    case kAudioUnitPropertyStreamFormat:
        if (size != sizeof(StreamFormat)) return kAudioUnitErrInvalidPropertyValue;
        return setStreamFormat(scope, element, *static_cast<const StreamFormat*>(data));
    case kAudioUnitPropertyElementCount:
        if (size != sizeof(std::uint32_t)) return kAudioUnitErrInvalidPropertyValue;
        return setElementCount(scope, *static_cast<const std::uint32_t*>(data));
    case kAudioUnitPropertyMaximumFramesPerSlice:
        if (size != sizeof(std::uint32_t)) return kAudioUnitErrInvalidPropertyValue;
        return setMaximumFramesPerSlice(*static_cast<const std::uint32_t*>(data));
    case kAudioUnitPropertyRenderCallback:
        if (size != sizeof(RenderCallbackSlot) || scope != AudioUnitScope::Input)
            return kAudioUnitErrInvalidPropertyValue;
        return setRenderCallback(element, *static_cast<const RenderCallbackSlot*>(data));
    default:
        return kAudioUnitErrInvalidProperty;
    }
}

AudioStatus AudioUnit::getProperty(std::uint32_t id, AudioUnitScope scope, std::uint32_t element, void* data,
                                   std::uint32_t* size) const {
    auto put = [&](const auto& value) -> AudioStatus {
        if (*size < sizeof(value)) return kAudioUnitErrInvalidPropertyValue;
        std::memcpy(data, &value, sizeof(value));
        *size = sizeof(value);
        return kAudioNoErr;
    };
    switch (id) {
    case kAudioUnitPropertyStreamFormat:
        if (element >= elementCount(scope) || scope == AudioUnitScope::Global) return kAudioUnitErrInvalidElement;
        return put(streamFormat(scope, element));
    case kAudioUnitPropertyElementCount:
        return put(elementCount(scope));
    case kAudioUnitPropertyMaximumFramesPerSlice:
        return put(maxFrames_);
    case kAudioUnitPropertyRenderCallback:
        if (element >= elementCount(AudioUnitScope::Input)) return kAudioUnitErrInvalidElement;
        return put(renderCallback(element));
    default:
        return kAudioUnitErrInvalidProperty;
    }
}

RenderCallbackSlot AudioUnit::readCell(CallbackCell& cell) {
    // A write takes a few stores, so a retry or two normally sees it done; a
    // writer that stays in the middle has been preempted and the render thread
    // does not wait for it.
    constexpr int kTries = 4;
    std::uint32_t before = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        before = cell.sequence.load(std::memory_order_acquire);
        if ((before & 1) == 0) {
            RenderCallbackSlot slot{cell.proc.load(std::memory_order_relaxed),
                                    cell.context.load(std::memory_order_relaxed)};
            std::atomic_thread_fence(std::memory_order_acquire);
            if (cell.sequence.load(std::memory_order_relaxed) == before) {
                cell.lastRead = slot;
                cell.lastReadSequence = before;
                return slot;
            }
        }
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    staleCallbackReads_.fetch_add(1, std::memory_order_relaxed);
    // The last value read is still alive only if it is the one the write
    // under way replaces: its writer waits for this render before it returns.
    // After a write the render never saw, that value may be destroyed already.
    const std::uint32_t now = cell.sequence.load(std::memory_order_acquire);
    const std::uint32_t committed = (now & 1) ? now - 1 : now;
    return cell.lastReadSequence == committed ? cell.lastRead : RenderCallbackSlot{};
}

void AudioUnit::writeCell(CallbackCell& cell, RenderCallbackSlot value) {
    cell.sequence.fetch_add(1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    cell.proc.store(value.proc, std::memory_order_relaxed);
    cell.context.store(value.context, std::memory_order_relaxed);
    cell.sequence.fetch_add(1, std::memory_order_release);
}

AudioStatus AudioUnit::setRenderCallback(std::uint32_t inputBus, RenderCallbackSlot callback) {
    if (inputBus >= elementCount(AudioUnitScope::Input)) return kAudioUnitErrInvalidElement;
    {
        std::lock_guard lock(writeMutex_);
        writeCell(callbacks_[inputBus], callback.proc ? callback : RenderCallbackSlot{});
    }
    waitForRenderToPass();
    return kAudioNoErr;
}

RenderCallbackSlot AudioUnit::renderCallback(std::uint32_t inputBus) const {
    if (inputBus >= kMaxBuses) return {};
    // Control threads read under the writers' lock: no write is under way.
    std::lock_guard lock(writeMutex_);
    const CallbackCell& cell = callbacks_[inputBus];
    return {cell.proc.load(std::memory_order_relaxed), cell.context.load(std::memory_order_relaxed)};
}

AudioStatus AudioUnit::addRenderNotify(RenderCallback proc, void* context) {
    if (!proc) return kAudioUnitErrInvalidPropertyValue;
    std::lock_guard lock(writeMutex_);
    for (auto& cell : notifications_) {
        if (!cell.proc.load(std::memory_order_relaxed)) {
            writeCell(cell, {proc, context});
            return kAudioNoErr;
        }
    }
    return kAudioUnitErrTooManyRenderNotifications;
}

AudioStatus AudioUnit::removeRenderNotify(RenderCallback proc, void* context) {
    bool found = false;
    {
        std::lock_guard lock(writeMutex_);
        for (auto& cell : notifications_) {
            if (cell.proc.load(std::memory_order_relaxed) == proc &&
                cell.context.load(std::memory_order_relaxed) == context) {
                writeCell(cell, {});
                found = true;
                break;
            }
        }
    }
    if (!found) return kAudioUnitErrInvalidPropertyValue;
    waitForRenderToPass();
    return kAudioNoErr;
}

void AudioUnit::notify(std::uint32_t flags, const AudioTimeStamp* timeStamp, std::uint32_t bus, std::uint32_t frames,
                       AudioBufferList* data) {
    for (auto& cell : notifications_) {
        RenderCallbackSlot slot = readCell(cell);
        if (!slot.proc) continue;
        std::uint32_t f = flags;
        slot.proc(slot.context, &f, timeStamp, bus, frames, data);
    }
}

void AudioUnit::pullInputs(std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp, std::uint32_t frames) {
    const GraphConnections* connections = GraphConnections::current();
    for (std::uint32_t bus = 0; bus < inputs_.size(); ++bus) {
        Input& in = inputs_[bus];
        for (std::uint32_t c = 0; c < in.list.numberBuffers; ++c) {
            in.list.buffers[c].data = in.storage.data() + static_cast<std::size_t>(c) * maxFrames_;
            in.list.buffers[c].dataByteSize = frames * 4;
        }
        std::uint32_t flags = *actionFlags & ~static_cast<std::uint32_t>(kRenderActionOutputIsSilence);
        AudioStatus status = kAudioNoErr;
        in.active = true;
        if (const GraphConnection* c = connections ? connections->connection(graphSlot_, bus) : nullptr) {
            status = c->source->render(&flags, timeStamp, c->sourceBus, frames, &in.list);
        } else if (RenderCallbackSlot cb = readCell(callbacks_[bus]); cb.proc) {
            status = cb.proc(cb.context, &flags, timeStamp, bus, frames, &in.list);
        } else {
            in.active = false;
            flags |= kRenderActionOutputIsSilence;
        }
        if (status != kAudioNoErr) {
            in.active = false;
            flags |= kRenderActionOutputIsSilence;
        }
        in.silent = (flags & kRenderActionOutputIsSilence) != 0;
        if (in.silent) {
            for (std::uint32_t c = 0; c < in.list.numberBuffers; ++c)
                std::memset(in.list.buffers[c].data, 0, frames * 4);
        }
    }
}

AudioStatus AudioUnit::render(std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp, std::uint32_t outputBus,
                              std::uint32_t frames, AudioBufferList* data) {
    renderEpoch_.fetch_add(1, std::memory_order_seq_cst);
    AudioStatus status = kAudioNoErr;
    std::uint32_t unused = 0;
    std::uint32_t* flags = actionFlags ? actionFlags : &unused;
    if (!initialized_.load(std::memory_order_seq_cst)) {
        status = kAudioUnitErrUninitialized;
    } else if (frames > maxFrames_) {
        status = kAudioUnitErrTooManyFramesToProcess;
    } else if (outputBus >= outputFormats_.size()) {
        status = kAudioUnitErrInvalidElement;
    }
    if (status == kAudioNoErr) {
        notify(kRenderActionPreRender, timeStamp, outputBus, frames, data);
        pullInputs(flags, timeStamp, frames);
        *flags &= ~static_cast<std::uint32_t>(kRenderActionOutputIsSilence);
        status = renderOutput(flags, timeStamp, outputBus, frames, data);
        std::uint32_t post = kRenderActionPostRender | (*flags & kRenderActionOutputIsSilence);
        if (status != kAudioNoErr) post |= kRenderActionPostRenderError;
        notify(post, timeStamp, outputBus, frames, data);
    }
    renderEpoch_.fetch_add(1, std::memory_order_seq_cst);
    return status;
}

}  // namespace mixlo
