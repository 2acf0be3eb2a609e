// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Classes/Effects/QOAbstractFX.h"
#include "Classes/MXAudioUnits/MXAbstractProcessingUnit.h"
#include "platform/runtime/SpscRing.h"

namespace mixlo {

// The last unit of a deck's chain: pulls the deck's audio and runs, in place,
// the effect units of its five slots, the deck's equaliser and its filter
// knob. Units that need pre-processing run before the equaliser, the others
// after the filter, each group in slot order (fx1, fx2, fx3, optional, instant).
//
// Swapping a unit: the main thread builds and sets up the new unit completely
// and publishes it to the slot through an atomic pointer. The render thread
// takes it at the start of a block and, in that block, renders the outgoing
// and the incoming unit on copies of the same input and crossfades between
// them over min(128, n) frames. The outgoing unit goes into a retire ring
// that the main thread drains: the render thread never releases a unit, never
// allocates and takes no lock (with the ring full it keeps the old unit one
// more block).
//
// Threads: setters and getters on the main thread; processBuffer on the
// render thread. The equaliser and the filter are set before the container
// renders.
class QOFXContainer : public MXAbstractProcessingUnit {
    MIXLO_OBJECT(QOFXContainer)
public:
    enum Slot : std::size_t { kFx1, kFx2, kFx3, kOptionalFx, kInstantFx, kSlotCount };

    // The slot's model values a new unit starts with.
    struct SlotValues {
        bool enabled = false;
        float parameterValue = 0.5f;
        float wetDryValue = 1.0f;
    };

    QOFXContainer(const StreamFormat& format = StreamFormat::renderChain(),
                  std::uint32_t maxFramesToRender = kMaxFramesPerSlice);
    ~QOFXContainer() override;

    // Replaces the slot's unit with a new one of the named class (nil empties
    // the slot silently; old names are translated for fx1 and fx2). An
    // unknown or unbuildable name empties the slot and logs
    // "Failed to initialize FX: %@". `values` (when given) are applied to the
    // new unit before it is published.
    void setFxType(Slot slot, const Value& type, const SlotValues* values = nullptr);
    Value fxType(Slot slot) const { return types_[slot]; }
    // The unit the main thread last published to the slot, or nil.
    Ref<QOAbstractFX> fx(Slot slot) const { return published_[slot]; }

    void setEQ(const Ref<MXAbstractProcessingUnit>& eq) { eq_ = eq; }
    const Ref<MXAbstractProcessingUnit>& eq() const { return eq_; }
    void setFilter(const Ref<MXAbstractProcessingUnit>& filter) { filter_ = filter; }
    const Ref<MXAbstractProcessingUnit>& filter() const { return filter_; }

    // Stores the tempo (non-finite values are ignored) and forwards it to every unit.
    void setBpmValue(float bpm);
    float bpmValue() const { return bpmValue_; }

    // Releases the units the render thread has retired (also done by every type change).
    void drainRetired();

    // --- Render thread ---
    // Returns the input's status (-1 for more frames than the largest block).
    std::int32_t processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                               const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags) override;

private:
    static constexpr std::size_t kRetireCapacity = 32;

    void publish(Slot slot, Ref<QOAbstractFX> unit);
    Ref<QOAbstractFX> makeUnit(const std::string& className);

    // Render side.
    struct RenderSlot {
        QOAbstractFX* current = nullptr;   // owns one reference
        QOAbstractFX* outgoing = nullptr;  // set for the block of a swap
        bool swapping = false;
    };
    void takePublishedUnits();
    void renderSlot(RenderSlot& slot, AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                    const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags);
    void retireOutgoing();

    std::array<Value, kSlotCount> types_;
    std::array<Ref<QOAbstractFX>, kSlotCount> published_;
    std::array<std::atomic<QOAbstractFX*>, kSlotCount> pending_{};  // each owns one reference
    std::array<RenderSlot, kSlotCount> render_;
    SpscRing<QOAbstractFX*, kRetireCapacity> retired_;
    Ref<MXAbstractProcessingUnit> eq_;
    Ref<MXAbstractProcessingUnit> filter_;
    float bpmValue_ = 0.0f;
    std::vector<float> scratch_;
    AudioBufferList scratchList_;
};

}  // namespace mixlo
