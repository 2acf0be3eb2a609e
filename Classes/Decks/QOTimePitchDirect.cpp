// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Decks/QOTimePitchDirect.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Classes/MXAudioUnits/MXAudioBufferList.h"
#include "Classes/MXAudioUnits/MXAudioBufferUtilities.h"
#include "platform/dsp/BufferOps.h"

namespace mixlo {

QOTimePitchDirect::QOTimePitchDirect(const StreamFormat& format, std::uint32_t maxFramesToRender,
                                     TimeStretcher::Engine engine)
    : MXAbstractProcessingUnit(format, maxFramesToRender),
      stretcher_(format.sampleRate, engine),
      pullList_(MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(kBufferFrames)),
      outputList_(MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(kBufferFrames)),
      renderList_(MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(kBufferFrames)),
      tmpOutputList_(MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(kBufferFrames)),
      tmpList_(MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(1024)),
      timeStampsInOutputBuffer_(std::make_unique<double[]>(kStampCapacity)),
      timeStampsInTempOutputBuffer_(std::make_unique<double[]>(kStampCapacity)),
      timeStampsInOutputBufferUsedByRenderBuffer_(std::make_unique<double[]>(kStampCapacity)) {
    QOQueueWithCArrayImpl::resetQueue(&stampQueue_);
    // Every page the render side and the worker write is touched here, so
    // that neither takes a page fault on first use (calloc leaves fresh
    // pages untouched). The stretcher's own buffers are touched by the
    // worker's warm-up.
    for (AudioBufferList* list : {pullList_, outputList_, renderList_, tmpOutputList_, tmpList_}) {
        const MXAudioBufferListChannels channels(list, 2);
        BufferOps::zero(channels.data, channels.count, 0, list->buffers[0].dataByteSize / sizeof(float));
    }
    std::fill(std::begin(stampQueue_.data), std::end(stampQueue_.data), 0.0);
    stretcher_.setStretchAndPitch(1.0, 1.0);
    worker_ = std::thread([this] { doThreadProcessingWork(); });
}

QOTimePitchDirect::~QOTimePitchDirect() {
    quit_.store(true);
    wakeWorker();
    worker_.join();
    for (AudioBufferList* list : {pullList_, outputList_, renderList_, tmpOutputList_, tmpList_})
        MXAudioBufferUtilities::deallocateCanonicalBuffer(list);
}

void QOTimePitchDirect::setRate(float rate) {
    if (rate >= kMinRate && rate <= kMaxRate) m_newRate.store(rate);
}

void QOTimePitchDirect::setPitchSemitones(float semitones) {
    const float factor = std::pow(2.0f, semitones / 12.0f);
    (m_pitchEnabled.load() ? m_newPitch : m_cachedPitch).store(factor);
}

void QOTimePitchDirect::setEnablePitch(bool enable) {
    if (!enable && m_pitchEnabled.load()) {
        m_cachedPitch.store(m_newPitch.load());
        m_newPitch.store(1.0f);
    } else if (enable && !m_pitchEnabled.load()) {
        m_newPitch.store(m_cachedPitch.load());
    }
    m_pitchEnabled.store(enable);
}

bool QOTimePitchDirect::pitchActiveAndChanged() const { return m_pitchEnabled.load() && m_newPitch.load() != 1.0f; }

bool QOTimePitchDirect::isThreadWorking() const { return m_threadWorking.load() || workRequested_.load() != 0; }

bool QOTimePitchDirect::resetPending() const {
    return resetRequests_.load(std::memory_order_acquire) != resetServed_.load(std::memory_order_acquire);
}

void QOTimePitchDirect::zeroFrames(AudioBufferList* list, std::uint32_t from, std::uint32_t count) {
    const MXAudioBufferListChannels channels(list, 2);
    BufferOps::zero(channels.data, channels.count, from, count);
}

}  // namespace mixlo
