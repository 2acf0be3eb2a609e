// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioTypes.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// Where a stream format, parameter or property applies.
enum class AudioUnitScope : std::uint32_t { Global = 0, Input = 1, Output = 2 };

// Status codes of unit calls (0 is success).
enum AudioUnitStatus : AudioStatus {
    kAudioUnitErrInvalidProperty = -21001,
    kAudioUnitErrInvalidParameter = -21002,
    kAudioUnitErrInvalidElement = -21003,
    kAudioUnitErrInvalidScope = -21004,
    kAudioUnitErrFormatNotSupported = -21005,
    kAudioUnitErrInitialized = -21006,
    kAudioUnitErrUninitialized = -21007,
    kAudioUnitErrTooManyFramesToProcess = -21008,
    kAudioUnitErrInvalidPropertyValue = -21009,
    kAudioUnitErrTooManyRenderNotifications = -21010,
    kAudioUnitErrCannotDoInCurrentContext = -21011,
};

// Property numbers understood by `setProperty`/`getProperty`. The matrix
// levels (3006) and dimensions (3009) belong to the matrix mixer.
enum AudioUnitPropertyID : std::uint32_t {
    kAudioUnitPropertyStreamFormat = 1,           // StreamFormat, input or output scope, per bus
    kAudioUnitPropertyElementCount = 2,           // uint32_t, input or output scope
    kAudioUnitPropertyMaximumFramesPerSlice = 3,  // uint32_t, global
    kAudioUnitPropertyRenderCallback = 4,         // RenderCallbackSlot, input scope, per bus
    kAudioUnitPropertyChannelMap = 5,             // int32_t per output channel, output scope
    kAudioUnitPropertyMeteringMode = 6,           // uint32_t 0 or 1, global
    kAudioUnitPropertyMatrixLevels = 3006,
    kAudioUnitPropertyMatrixDimensions = 3009,
};

// A render callback and a render notification have the same shape. A render
// callback fills `data` (its buffers point at `frames` frames of storage owned
// by the caller) for input bus `bus`; a notification sees the unit's output
// before (kRenderActionPreRender) and after (kRenderActionPostRender, plus
// kRenderActionPostRenderError when rendering failed) each render.
// Both run on the render thread: no locks, no allocation, no logging.
using RenderCallback = AudioStatus (*)(void* context, std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp,
                                       std::uint32_t bus, std::uint32_t frames, AudioBufferList* data);

struct RenderCallbackSlot {
    RenderCallback proc = nullptr;
    void* context = nullptr;
};

// Which kind of unit: a four-character type, subtype and maker, e.g. "aumx",
// "mcmx", "appl" for the multichannel mixer.
struct AudioUnitDescription {
    std::string type;
    std::string subtype;
    std::string manufacturer;
    bool operator==(const AudioUnitDescription&) const = default;
};

class GraphConnections;

// The base of every unit in the graph.
//
// A unit has input buses and output buses, each with a stream format (the
// engine works in 32-bit float, non-interleaved). Rendering an output bus
// first pulls every input bus: from the unit connected to it in the graph
// (a connection wins over a callback), else from its render callback, else the
// bus is silence. Then the subclass's `renderOutput` combines the inputs.
//
// Threads: configuration (formats, bus counts, initialisation) happens on a
// control thread while the unit does not render. Parameters, render callbacks
// and render notifications may change at any time from a control thread; the
// render thread sees them without locks and without waiting for a writer: a
// writer caught in the middle of its update (preempted, perhaps by the render
// thread itself) makes the render use the callback from before that update.
// Once `setRenderCallback`, `removeRenderNotify` or `uninitialize` returns,
// the render thread no longer uses what was replaced, so its context may be
// destroyed.
class AudioUnit : public Object {
    MIXLO_OBJECT(AudioUnit)
public:
    static constexpr std::uint32_t kMaxBuses = 16;
    static constexpr std::uint32_t kMaxRenderNotifications = 8;

    AudioUnit(AudioUnitDescription description, std::uint32_t inputBuses, std::uint32_t outputBuses);
    ~AudioUnit() override;

    const AudioUnitDescription& componentDescription() const { return description_; }

    // Lifecycle. Initialising allocates the input buffers for the largest slice.
    AudioStatus initialize();
    void uninitialize();
    bool isInitialized() const { return initialized_.load(std::memory_order_acquire); }

    std::uint32_t elementCount(AudioUnitScope scope) const;
    AudioStatus setElementCount(AudioUnitScope scope, std::uint32_t count);  // uninitialised only
    StreamFormat streamFormat(AudioUnitScope scope, std::uint32_t element) const;
    AudioStatus setStreamFormat(AudioUnitScope scope, std::uint32_t element, const StreamFormat& format);
    std::uint32_t maximumFramesPerSlice() const { return maxFrames_; }
    AudioStatus setMaximumFramesPerSlice(std::uint32_t frames);  // uninitialised only

    // Parameters (lock-free, any thread).
    AudioStatus setParameter(std::uint32_t id, AudioUnitScope scope, std::uint32_t element, float value);
    AudioStatus getParameter(std::uint32_t id, AudioUnitScope scope, std::uint32_t element, float* value) const;
    float parameter(std::uint32_t id, AudioUnitScope scope, std::uint32_t element) const;  // 0 when unknown

    // Properties by number; subclasses add their own and call the base for the rest.
    virtual AudioStatus setProperty(std::uint32_t id, AudioUnitScope scope, std::uint32_t element, const void* data,
                                    std::uint32_t size);
    virtual AudioStatus getProperty(std::uint32_t id, AudioUnitScope scope, std::uint32_t element, void* data,
                                    std::uint32_t* size) const;

    // Render callback of an input bus; a null proc removes it.
    AudioStatus setRenderCallback(std::uint32_t inputBus, RenderCallbackSlot callback);
    RenderCallbackSlot renderCallback(std::uint32_t inputBus) const;
    AudioStatus addRenderNotify(RenderCallback proc, void* context);
    AudioStatus removeRenderNotify(RenderCallback proc, void* context);
    // Callback reads on the render thread that found a writer mid-update and
    // used the value from before it (or nothing when that one was unknown).
    std::uint64_t staleCallbackReads() const { return staleCallbackReads_.load(std::memory_order_relaxed); }

    // Clears what the unit keeps from earlier renders (tails, filter state);
    // render-safe. The base keeps nothing.
    virtual void reset() {}

    // Renders `frames` frames of an output bus into `data` (render thread).
    // `data` must hold the bus's channels, each with room for `frames` floats.
    AudioStatus render(std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp, std::uint32_t outputBus,
                       std::uint32_t frames, AudioBufferList* data);

    // The graph's bookkeeping: the unit's row in the graph's connection table.
    int graphSlot() const { return graphSlot_; }
    void setGraphSlot(int slot) { graphSlot_ = slot; }

protected:
    // Combines the pulled inputs into one output bus. `input(bus)` gives each
    // input's audio for this render; `inputIsSilent(bus)` tells whether it was silence.
    virtual AudioStatus renderOutput(std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp,
                                     std::uint32_t outputBus, std::uint32_t frames, AudioBufferList* data) = 0;

    const AudioBufferList* input(std::uint32_t bus) const { return &inputs_[bus].list; }
    bool inputIsSilent(std::uint32_t bus) const { return inputs_[bus].silent; }
    // Whether the bus has a source (connection or callback) in this render.
    bool inputIsActive(std::uint32_t bus) const { return inputs_[bus].active; }

    // Subclasses declare their parameters while uninitialised (usually from
    // `elementCountChanged` and their constructor).
    void declareParameter(std::uint32_t id, AudioUnitScope scope, std::uint32_t element, float initial, float minimum,
                          float maximum);
    void clearParameters(AudioUnitScope scope);
    // Called after an element count changed (uninitialised); redeclare per-bus parameters here.
    virtual void elementCountChanged(AudioUnitScope) {}
    // Whether a format may be used on a bus; the base accepts float non-interleaved, 1 to 8 channels.
    virtual bool acceptsFormat(AudioUnitScope scope, std::uint32_t element, const StreamFormat& format) const;
    // Hooks around initialisation for subclasses' own buffers.
    virtual AudioStatus didInitialize() { return kAudioNoErr; }
    virtual void willUninitialize() {}

    // Waits (control thread only) until a render running now has finished.
    void waitForRenderToPass() const;

private:
    friend class AudioUnitTestAccess;
    struct Parameter {
        std::uint32_t id;
        AudioUnitScope scope;
        std::uint32_t element;
        float minimum;
        float maximum;
        std::atomic<float> value;
    };
    struct Input {
        AudioBufferList list;
        std::vector<float> storage;
        bool silent = true;
        bool active = false;
    };
    // One callback slot, written under `writeMutex_` between two increments
    // of its sequence (odd while a write is under way).
    struct CallbackCell {
        std::atomic<std::uint32_t> sequence{0};
        std::atomic<RenderCallback> proc{nullptr};
        std::atomic<void*> context{nullptr};
        // Render thread only: the last consistent read and the sequence it
        // was read at.
        RenderCallbackSlot lastRead;
        std::uint32_t lastReadSequence = 0;
    };

    const Parameter* findParameter(std::uint32_t id, AudioUnitScope scope, std::uint32_t element) const;
    // Render thread: the cell's value, or the last one read when a writer is in
    // the middle of replacing it.
    RenderCallbackSlot readCell(CallbackCell& cell);
    void writeCell(CallbackCell& cell, RenderCallbackSlot value);
    void pullInputs(std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp, std::uint32_t frames);
    void notify(std::uint32_t flags, const AudioTimeStamp* timeStamp, std::uint32_t bus, std::uint32_t frames,
                AudioBufferList* data);

    AudioUnitDescription description_;
    std::vector<StreamFormat> inputFormats_;
    std::vector<StreamFormat> outputFormats_;
    std::uint32_t maxFrames_ = kMaxFramesPerSlice;
    std::atomic<bool> initialized_{false};
    std::vector<std::unique_ptr<Parameter>> parameters_;
    std::vector<Input> inputs_;

    // Callbacks and notifications: written under `writeMutex_` by control
    // threads, read by the render thread through each cell's sequence.
    mutable std::mutex writeMutex_;
    std::atomic<std::uint64_t> staleCallbackReads_{0};
    CallbackCell callbacks_[kMaxBuses];
    CallbackCell notifications_[kMaxRenderNotifications];

    // Odd while a render call is running.
    std::atomic<std::uint64_t> renderEpoch_{0};
    int graphSlot_ = -1;
};

}  // namespace mixlo
