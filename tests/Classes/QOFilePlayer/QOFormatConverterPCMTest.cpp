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
        asked += *numFrames;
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
    std::int64_t asked = 0;  // frames requested, all calls together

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

// Every frame pulled is a frame the reader decodes, and after a seek the
// feeder waits for them: a request takes about the input it needs, not a
// chunk sized for the largest request.
TEST(QOFormatConverterPCM, PullsAboutTheInputEachRequestNeeds) {
    SineDelegate source(1 << 20);
    auto converter = make48To44(&source);
    ASSERT_TRUE(converter);
    StereoBuffer out(4096);
    std::int64_t produced = 0;
    for (std::uint32_t n : {4096u, 512u, 128u, 4096u}) {
        converter->reset();  // as a seek does
        const std::int64_t before = source.asked;
        std::uint32_t got = n;
        ASSERT_TRUE(converter->convertIntoBuffer(&out.list, &got));
        ASSERT_EQ(got, n);
        produced += got;
        // n / 0.91875 input frames, plus the filter's reach and a margin.
        EXPECT_LE(source.asked - before, std::llround(n / 0.91875) + 1024) << n << " frames";
    }
    float peak = 0;
    for (std::uint32_t i = 0; i < 4096; ++i) peak = std::max(peak, std::fabs(out.left[i]));
    EXPECT_GT(peak, 0.4f);  // the sine came through, not silence
}
