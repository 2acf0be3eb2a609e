// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/QOFilePlayer/QOFormatConverterPCM.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/files/DecodedSamples.h"
#include "platform/runtime/Log.h"

namespace mixlo {

namespace {
// Input frames pulled beyond what the output asked for needs.
constexpr double kPullMargin = 64.0;
}  // namespace

std::unique_ptr<QOFormatConverterPCM> QOFormatConverterPCM::make(const StreamFormat& inputFormat,
                                                                 const StreamFormat& outputFormat,
                                                                 std::uint32_t maxFramesToConvert,
                                                                 QOAudioInputDataDelegate* audioInputDelegate) {
    Ref<Error> error;
    auto converter = SampleRateConverter::create(inputFormat.sampleRate, outputFormat.sampleRate, 2, &error);
    if (!converter || inputFormat.channels != 2 || outputFormat.channels != 2) {
        log("Error opening audio converter unit instance");
        return nullptr;
    }
    return std::unique_ptr<QOFormatConverterPCM>(new QOFormatConverterPCM(
        std::move(converter), inputFormat, outputFormat, maxFramesToConvert, audioInputDelegate));
}

QOFormatConverterPCM::QOFormatConverterPCM(std::unique_ptr<SampleRateConverter> converter, const StreamFormat& in,
                                           const StreamFormat& out, std::uint32_t maxFrames,
                                           QOAudioInputDataDelegate* delegate)
    : converter_(std::move(converter)), m_inputFormat(in), m_outputFormat(out), m_delegate(delegate) {
    // Room for the input of the largest request in a single pull, within a
    // bound: a larger request pulls several times.
    inputChunk_ =
        static_cast<std::uint32_t>(std::min(maxFrames / converter_->ratio() + kPullMargin, double{kMaxInputChunk}));
    for (auto& channel : input_) channel.assign(inputChunk_, 0.0f);
}

float QOFormatConverterPCM::resamplingRateRatio() const {
    return static_cast<float>(m_outputFormat.sampleRate / m_inputFormat.sampleRate);
}

void QOFormatConverterPCM::reset() {
    converter_->reset();
    inputHeld_ = 0;
    inputOffset_ = 0;
}

// Asks the delegate for the input that `outputFrames` more frames need, and
// no more: every frame pulled is a frame decoded, and after a seek the
// reader waits for it. What the delegate cannot give is silence.
bool QOFormatConverterPCM::pullInput(std::uint32_t outputFrames) {
    const auto wanted = static_cast<std::uint32_t>(
        std::min(std::ceil(outputFrames / converter_->ratio()) + kPullMargin, static_cast<double>(inputChunk_)));
    AudioBufferList list;
    list.numberBuffers = 2;
    for (std::uint32_t c = 0; c < 2; ++c) {
        list.buffers[c].data = input_[c].data();
        list.buffers[c].dataByteSize = wanted * sizeof(float);
    }
    std::uint32_t got = wanted;
    if (!m_delegate || !m_delegate->provideAudioInputIntoBuffer(&list, &got)) got = 0;
    got = std::min(got, wanted);
    for (auto& channel : input_) std::fill(channel.begin() + got, channel.begin() + wanted, 0.0f);
    inputHeld_ = wanted;
    inputOffset_ = 0;
    return true;
}

bool QOFormatConverterPCM::convertIntoBuffer(AudioBufferList* buffer, std::uint32_t* numFrames) {
    const std::uint32_t wanted = *numFrames;
    std::uint32_t done = 0;
    bool ok = true;
    while (done < wanted) {
        if (inputHeld_ == 0) pullInput(wanted - done);
        const float* in[2] = {input_[0].data() + inputOffset_, input_[1].data() + inputOffset_};
        float* out[2] = {buffer->channel(0) + done, buffer->channel(1) + done};
        std::size_t used = 0, produced = 0;
        if (!converter_->process(in, inputHeld_, &used, out, wanted - done, &produced)) {
            log("Error converting audio: the sample-rate converter failed");
            ok = false;
            break;
        }
        inputOffset_ += static_cast<std::uint32_t>(used);
        inputHeld_ -= static_cast<std::uint32_t>(used);
        done += static_cast<std::uint32_t>(produced);
    }
    if (ok) {
        for (std::uint32_t c = 0; c < 2; ++c) {
            // The filter rings past full scale around clamped input: bound its output alike.
            sanitizeDecodedSamples(buffer->channel(c), wanted);
            buffer->buffers[c].dataByteSize = wanted * sizeof(float);
        }
    }
    m_sampleTime += wanted;
    return ok;
}

}  // namespace mixlo
