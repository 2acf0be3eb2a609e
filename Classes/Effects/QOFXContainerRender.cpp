// SPDX-License-Identifier: GPL-3.0-or-later
// The container's render-thread methods.
#include <algorithm>

#include "Classes/Effects/FXSlotMarker.h"
#include "Classes/Effects/QOFXContainer.h"

namespace mixlo {

namespace {
constexpr std::uint32_t kSwapFadeFrames = 128;
}

std::int32_t QOFXContainer::processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                                          const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags) {
    if (numFrames > maxFramesToRender()) return -1;
    const std::int32_t status = pullInput(buffer, numFrames, actionFlags, timeStamp, renderProcessFlags);
    takePublishedUnits();

    auto preProcess = [](const RenderSlot& s) {
        const QOAbstractFX* unit = s.current ? s.current : s.outgoing;
        return unit && unit->needsPreProcess();
    };
    for (RenderSlot& s : render_)
        if (preProcess(s)) renderSlot(s, buffer, numFrames, actionFlags, timeStamp, renderProcessFlags);
    if (eq_) eq_->processBuffer(buffer, numFrames, actionFlags, timeStamp, renderProcessFlags);
    if (filter_) filter_->processBuffer(buffer, numFrames, actionFlags, timeStamp, renderProcessFlags);
    for (RenderSlot& s : render_)
        if (!preProcess(s)) renderSlot(s, buffer, numFrames, actionFlags, timeStamp, renderProcessFlags);

    bool effectOn = false;
    for (const RenderSlot& s : render_)
        if (s.current && s.current->enabled()) effectOn = true;
    if (renderProcessFlags && effectOn) *renderProcessFlags |= kRenderProcessEffectActive;
    // An effect that is on sounds on silent input too (an echo's tail after
    // the deck stopped): the block is not silence then, or the mixer drops it.
    if (actionFlags && effectOn) *actionFlags &= ~static_cast<std::uint32_t>(kRenderActionOutputIsSilence);
    retireOutgoing();
    return status;
}

void QOFXContainer::takePublishedUnits() {
    // Every unit this block lets go needs room in the retire ring.
    std::size_t leaving = 0;
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        RenderSlot& s = render_[i];
        if (!pending_[i].load(std::memory_order_acquire)) continue;
        if (s.current && leaving >= retired_.freeSpace()) continue;  // keep the old unit one more block
        QOAbstractFX* incoming = pending_[i].exchange(nullptr, std::memory_order_acq_rel);
        if (incoming == FXSlotMarker::empty()) incoming = nullptr;
        if (!incoming && !s.current) continue;
        s.outgoing = s.current;
        s.current = incoming;
        s.swapping = true;
        if (s.outgoing) ++leaving;
    }
}

void QOFXContainer::renderSlot(RenderSlot& s, AudioBufferList* buffer, std::uint32_t numFrames,
                               std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp,
                               std::uint32_t* renderProcessFlags) {
    if (!s.swapping) {
        if (s.current) s.current->processBuffer(buffer, numFrames, actionFlags, timeStamp, renderProcessFlags);
        return;
    }
    const std::uint32_t channels = std::min<std::uint32_t>(buffer->numberBuffers, scratchList_.numberBuffers);
    for (std::uint32_t c = 0; c < channels; ++c) {
        std::copy_n(buffer->channel(c), numFrames, scratchList_.channel(c));
        scratchList_.buffers[c].dataByteSize = numFrames * sizeof(float);
    }
    // The outgoing unit on the deck buffer, the incoming one on the copy.
    if (s.outgoing) s.outgoing->processBuffer(buffer, numFrames, actionFlags, timeStamp, renderProcessFlags);
    if (s.current) s.current->processBuffer(&scratchList_, numFrames, actionFlags, timeStamp, renderProcessFlags);
    const std::uint32_t fade = std::min(kSwapFadeFrames, numFrames);
    for (std::uint32_t c = 0; c < channels; ++c) {
        float* out = buffer->channel(c);
        const float* in = scratchList_.channel(c);
        for (std::uint32_t i = 0; i < fade; ++i) {
            const float t = static_cast<float>(i + 1) / static_cast<float>(fade);
            out[i] = out[i] * (1.0f - t) + in[i] * t;
        }
        std::copy(in + fade, in + numFrames, out + fade);
    }
}

void QOFXContainer::retireOutgoing() {
    for (RenderSlot& s : render_) {
        if (!s.swapping) continue;
        s.swapping = false;
        // Room was checked when the unit was taken; the main thread only makes more.
        if (s.outgoing) retired_.push(s.outgoing);
        s.outgoing = nullptr;
    }
}

}  // namespace mixlo
