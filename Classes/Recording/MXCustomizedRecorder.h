// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

#include "Classes/Recording/MXRecorder.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// The recorder the sample recorders use: records every channel of the unit's
// output as rendered, corrected by a volume factor (factors from 0.98 to 1.02,
// and 0 or less, leave the audio unchanged). The live output keeps its level.
class MXCustomizedRecorder : public MXRecorder {
    MIXLO_OBJECT(MXCustomizedRecorder)
public:
    using MXRecorder::MXRecorder;

    void setRecordingVolumeFactor(float factor) { m_recoringVolumeFactor.store(factor, std::memory_order_relaxed); }
    float recordingVolumeFactor() const { return m_recoringVolumeFactor.load(std::memory_order_relaxed); }

protected:
    RenderCallback renderNotifyProc() const override { return &MXCustomizedRecorder::renderNotify; }

private:
    static AudioStatus renderNotify(void* context, std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp,
                                    std::uint32_t bus, std::uint32_t frames, AudioBufferList* data);

    std::atomic<float> m_recoringVolumeFactor{0.0f};
};

}  // namespace mixlo
