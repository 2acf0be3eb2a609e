// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "Classes/QOFilePlayer/QOFormatConverterPCM.h"
#include "TestReaders.h"

using namespace mixlo;
using namespace mixlo::test;

namespace {

// A 48 kHz sine source that stops after `limit` frames.
class SineDelegate : public QOAudioInputDataDelegate {
public:
    explicit SineDelegate(std::int64_t limit) : limit_(limit) {}
    bool provideAudioInputIntoBuffer(AudioBufferList* buffer, std::uint32_t* numFrames) override {
        ++calls;
        auto n =
            static_cast<std::uint32_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(*numFrames, limit_ - at_)));
        for (std::uint32_t i = 0; i < n; ++i) {
            float v = static_cast<float>(0.5 * std::sin(2 * M_PI * 1000.0 * static_cast<double>(at_ + i) / 48000.0));
            buffer->channel(0)[i] = buffer->channel(1)[i] = v;
        }
        at_ += n;
        *numFrames = n;
        return true;
    }
    int calls = 0;

private:
    std::int64_t limit_;
    std::int64_t at_ = 0;
};

std::unique_ptr<QOFormatConverterPCM> make48To44(QOAudioInputDataDelegate* d) {
    StreamFormat in = StreamFormat::renderChain();
    in.sampleRate = 48000;
    return QOFormatConverterPCM::make(in, StreamFormat::renderChain(), 16384, d);
}

}  // namespace

TEST(QOFormatConverterPCM, DeliversTheFullCountEvenPastTheSourceEnd) {
    SineDelegate source(5000);
    auto converter = make48To44(&source);
    ASSERT_TRUE(converter);
    EXPECT_FLOAT_EQ(converter->resamplingRateRatio(), 0.91875f);
    StereoBuffer out(4096);
    for (int call = 1; call <= 3; ++call) {
        std::uint32_t n = 4096;
        ASSERT_TRUE(converter->convertIntoBuffer(&out.list, &n));
        EXPECT_EQ(n, 4096u);
        EXPECT_EQ(out.list.buffers[0].dataByteSize, 4096u * 4);
        EXPECT_DOUBLE_EQ(converter->sampleTime(), 4096.0 * call);
    }
    EXPECT_GE(source.calls, 1);
    // 5000 source frames last about 4594 output frames; the third block is silence.
    float peak = 0;
    for (float v : out.left) peak = std::max(peak, std::fabs(v));
    EXPECT_LT(peak, 1e-3f);
}
