// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include "Classes/QOFilePlayer/QOSampleRateConversion.h"
#include "platform/dsp/SampleRateConverter.h"

namespace mixlo {

// Converts two-channel float audio from one sample rate to another, pulling
// its input from a delegate (not retained).
class QOFormatConverterPCM final : public QOSampleRateConversion {
public:
    // Input frames pulled from the delegate at most at once (per channel).
    static constexpr std::uint32_t kMaxInputChunk = 65536;

    // Null, after logging "Error opening audio converter unit instance", when
    // the conversion cannot be set up.
    static std::unique_ptr<QOFormatConverterPCM> make(const StreamFormat& inputFormat, const StreamFormat& outputFormat,
                                                      std::uint32_t maxFramesToConvert,
                                                      QOAudioInputDataDelegate* audioInputDelegate);

    bool convertIntoBuffer(AudioBufferList* buffer, std::uint32_t* numFrames) override;
    float resamplingRateRatio() const override;
    void reset() override;
    // Output frames produced so far: the time of the next conversion.
    double sampleTime() const { return m_sampleTime; }

private:
    QOFormatConverterPCM(std::unique_ptr<SampleRateConverter> converter, const StreamFormat& in,
                         const StreamFormat& out, std::uint32_t maxFrames, QOAudioInputDataDelegate* delegate);
    bool pullInput(std::uint32_t outputFrames);

    std::unique_ptr<SampleRateConverter> converter_;
    StreamFormat m_inputFormat;
    StreamFormat m_outputFormat;
    double m_sampleTime = 0;
    QOAudioInputDataDelegate* m_delegate;
    std::uint32_t inputChunk_;
    std::vector<float> input_[2];
    std::uint32_t inputHeld_ = 0;    // frames in input_ not yet consumed
    std::uint32_t inputOffset_ = 0;  // first unconsumed frame
};

}  // namespace mixlo
