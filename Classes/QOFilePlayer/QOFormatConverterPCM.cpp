// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/QOFilePlayer/QOFormatConverterPCM.h"

#include <algorithm>

#include "platform/audio/files/DecodedSamples.h"
#include "platform/runtime/Log.h"

namespace mixlo {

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
    // Enough input for one full output request in a single pull, within a
    // bound: a larger request pulls several times.
    inputChunk_ = static_cast<std::uint32_t>(std::min(maxFrames / converter_->ratio() + 64.0, double{kMaxInputChunk}));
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

// Asks the delegate for a chunk of input; what it cannot give is silence.
bool QOFormatConverterPCM::pullInput() {
    AudioBufferList list;
    list.numberBuffers = 2;
    for (std::uint32_t c = 0; c < 2; ++c) {
        list.buffers[c].data = input_[c].data();
        list.buffers[c].dataByteSize = inputChunk_ * sizeof(float);
    }
    std::uint32_t got = inputChunk_;
    if (!m_delegate || !m_delegate->provideAudioInputIntoBuffer(&list, &got)) got = 0;
    got = std::min(got, inputChunk_);
    for (auto& channel : input_) std::fill(channel.begin() + got, channel.end(), 0.0f);
    inputHeld_ = inputChunk_;
    inputOffset_ = 0;
    return true;
}

bool QOFormatConverterPCM::convertIntoBuffer(AudioBufferList* buffer, std::uint32_t* numFrames) {
    const std::uint32_t wanted = *numFrames;
    std::uint32_t done = 0;
    bool ok = true;
    while (done < wanted) {
        if (inputHeld_ == 0) pullInput();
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
