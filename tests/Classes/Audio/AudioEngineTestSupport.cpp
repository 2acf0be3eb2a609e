// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioEngineTestSupport.h"

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "Classes/Model/MXModel.h"
#include "Classes/Settings/MXTDefaults.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/runtime/Object.h"

namespace mixlo::test {

EngineTestHome::EngineTestHome()
    : dir_(std::filesystem::temp_directory_path() / ("mixlo-engine-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "Documents");
    ::setenv("MIXLO_HOME", dir_.c_str(), 1);
    setMainThreadToCurrent();
    MXTDefaults::registerDefaults();
}

EngineTestHome::~EngineTestHome() {
    UserDefaults::standard().synchronize();  // nothing left to write into the folder once it is gone
    std::filesystem::remove_all(dir_);
}

void resetModel() {
    MXModel& model = MXModel::sharedMXModel();
    for (const Value& v : model.turntables()) {
        v.objectAs<Turntable>()->setIsPlaying(false);
        v.objectAs<Turntable>()->song()->setBeats(Value());
        v.objectAs<Turntable>()->song()->setCurrentTime(0.0f);
    }
    Mixer& mixer = *model.mixer();
    mixer.setMasterCrossfade(0.5f);
    mixer.setCrossfadeAssignment1(1);
    mixer.setCrossfadeAssignment2(2);
    for (int channel = 1; channel <= 4; ++channel) mixer.setIsPrecueing(false, channel);
    mixer.setPreCueingPossible(false);
    mixer.setMasterVolume(1.0f);
    model.microphone()->setActive(false);
}

void writeSineFile(const std::string& path, double frequency, double seconds, float amplitude) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return;
    const auto frames = static_cast<std::size_t>(seconds * 44100.0);
    std::vector<float> interleaved(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const float v = amplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / 44100.0));
        interleaved[2 * i] = interleaved[2 * i + 1] = v;
    }
    sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
}

double zeroCrossingFrequency(const std::vector<float>& samples, double sampleRate) {
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            const double t = static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (first < 0.0) first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return (crossings - 1) * sampleRate / (last - first);
}

float peakOf(const std::vector<float>& samples, std::size_t from) {
    float peak = 0.0f;
    for (std::size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

}  // namespace mixlo::test
