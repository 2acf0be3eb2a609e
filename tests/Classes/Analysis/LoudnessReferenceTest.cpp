// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

#include "Classes/Analysis/QOAudioProcessor.h"
#include "tests/Classes/Analysis/AnalysisTestSupport.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

struct ResultCollector : QOAudioProcessorDelegate {
    Dictionary result;
    void processorAboutToExitThread(QOAudioProcessor& processor) override { result = processor.processingResultInfo(); }
};

// The integrated loudness ffmpeg's EBU R 128 filter reads from a file (its
// per-frame lines go to the verbose log level, which is not shown).
std::optional<double> ffmpegIntegratedLoudness(const std::string& path) {
    const std::string out =
        test::commandOutput("ffmpeg -nostats -i '" + path + "' -af ebur128=framelog=verbose -f null - 2>&1");
    std::smatch match;
    static const std::regex integrated(R"(Integrated loudness:\s*I:\s*(-?[0-9.]+) LUFS)");
    if (!std::regex_search(out, match, integrated)) return std::nullopt;
    return std::stod(match[1]);
}

// 45 s of noise band-limited to 10 kHz at the session rate: the analysis
// decodes it, converts it to its own rate and measures it, and reads the
// same programme loudness as an independent meter on the original file.
TEST(LoudnessReference, NoiseReadsAsFfmpegsMeterReadsIt) {
    setMainThreadToCurrent();  // the run's delegate calls happen inline
    test::LayersInPlace layers(AnalysisLayers::real(), 4);
    TempFolder folder;
    const std::string path = folder / "noise.wav";
    // -R: sox's fixed seed, so the noise is the same on every run.
    const std::string rate = std::to_string(static_cast<int>(kSessionSampleRate));
    ASSERT_EQ(std::system(("sox -R -n -r " + rate + " -c 2 -b 32 -e floating-point '" + path +
                           "' synth 45 whitenoise vol 0.25 sinc -10k")
                              .c_str()),
              0);
    const std::optional<double> reference = ffmpegIntegratedLoudness(path);
    ASSERT_TRUE(reference.has_value());

    auto op = make<QOAudioProcessor>(Url::fileURL(path), nullptr);
    op->setProcessorClassNames({"MXZGainDetector"});
    ResultCollector collector;
    op->setDelegate(&collector);
    op->start();
    ASSERT_FALSE(op->processingDidFail());
    const Value ours = collector.result.get("newGainInfo").dictionaryValue().get("AutoTitleGain");
    ASSERT_TRUE(ours.isNumber());
    EXPECT_NEAR(ours.doubleValue(), *reference, 0.2) << "ffmpeg reads " << *reference;
    EXPECT_LT(*reference, -10.0);  // a real programme level, not the silence value
}

}  // namespace
}  // namespace mixlo
