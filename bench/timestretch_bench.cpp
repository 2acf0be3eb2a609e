// SPDX-License-Identifier: GPL-3.0-or-later
// Key lock and varispeed costs of one deck.
//
// KeyLockWorker: the worker thread's stretching at rate 1.08, reported as CPU
// seconds per second of audio played (cpu_per_realtime). KeyLockRenderSlice:
// the render-thread side of the key-lock unit per 128-frame slice, with the
// worker let finish first or raced at real-time pace, with p50 and p99.
// VarispeedSlice: the varispeed resampler per 128-frame slice at steady
// rates, and VarispeedMovingSlice with the rate moving every slice;
// SoxrVariableRateSlice: libsoxr's variable-rate mode on the same slices.
// VarispeedFullBandImages: the worst image or alias that full-band input (a
// sweep to 20 kHz, notched white noise) leaves in the output's 20 Hz to
// 16 kHz, dB against the content, ours beside libsoxr's variable-rate mode
// on the same input at the same rate; ours also in reverse.
//
// Set MIXLO_TIMESTRETCH_WAV=path to also write the 30 s test signal as a
// 32-bit float WAV file, for timing other stretchers on the same audio.

#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>
#include <soxr.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Decks/QOTimePitchDirect.h"
#include "Classes/MXAudioUnits/MXAudioBufferUtilities.h"
#include "platform/dsp/rate/TimeStretcher.h"
#include "platform/dsp/rate/VarispeedResampler.h"
#include "platform/runtime/ThreadScheduling.h"
#include "tests/support/ImageMeasure.h"
#include "tests/support/TestAudioFile.h"

namespace {

using namespace mixlo;

constexpr double kRate = kSessionSampleRate;
constexpr std::size_t kFrames = 30 * static_cast<std::size_t>(kSessionSampleRate);

// Something like music: a chord, a kick every half second, a little noise;
// the right channel slightly different from the left.
struct Signal {
    std::vector<float> left, right;
    Signal() : left(kFrames), right(kFrames) {
        std::mt19937 random(7);
        std::normal_distribution<float> noise(0.0f, 0.02f);
        for (std::size_t i = 0; i < kFrames; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double beat = std::fmod(t, 0.5);
            const double kick = beat < 0.15 ? std::sin(2 * std::numbers::pi * 55 * t) * std::exp(-beat * 30) : 0.0;
            const double chord = 0.2 * std::sin(2 * std::numbers::pi * 220 * t) +
                                 0.15 * std::sin(2 * std::numbers::pi * 277.2 * t) +
                                 0.12 * std::sin(2 * std::numbers::pi * 329.6 * t);
            left[i] = static_cast<float>(0.5 * kick + chord) + noise(random);
            right[i] = static_cast<float>(0.5 * kick + 0.9 * chord) + noise(random);
        }
    }
};

const Signal& signal() {
    static const Signal s;
    return s;
}

void writeWav(const char* path) {
    const Signal& s = signal();
    test::writeAudioFile(path, {}, static_cast<std::int64_t>(kFrames), [&](std::int64_t i, float* frame) {
        frame[0] = s.left[static_cast<std::size_t>(i)];
        frame[1] = s.right[static_cast<std::size_t>(i)];
    });
}

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The worker's loop, without the thread: blocks as the stretcher asks for
// them, in sliced process calls, fetched after each block.
void KeyLockWorker(benchmark::State& state) {
    const Signal& s = signal();
    const auto engine = static_cast<TimeStretcher::Engine>(state.range(0));
    TimeStretcher ts(kSessionSampleRate, engine);
    std::vector<float> outL(TimeStretcher::kMaxBlockFrames), outR(TimeStretcher::kMaxBlockFrames);
    float* out[2] = {outL.data(), outR.data()};
    double cpu = 0.0, played = 0.0;
    for (auto _ : state) {
        ts.setStretchAndPitch(1.0 / 1.08, 1.0);
        ts.reset();
        const double c0 = threadCpuSeconds();
        std::size_t at = 0, produced = 0;
        bool first = true;
        while (at + TimeStretcher::kMaxBlockFrames < kFrames) {
            const std::uint32_t n = first ? ts.framesNeededForFirstBlock() : ts.framesNeeded();
            const float* in[2] = {s.left.data() + at, s.right.data() + at};
            ts.takeBlockInput(in, n);
            for (std::uint32_t calls = ts.numberOfProcessCalls(); calls > 0; --calls) ts.processCall();
            produced += ts.fetchOutput(out, TimeStretcher::kMaxBlockFrames);
            at += n;
            first = false;
        }
        cpu += threadCpuSeconds() - c0;
        played += static_cast<double>(produced) / kRate;
        benchmark::DoNotOptimize(outL.data());
    }
    state.counters["cpu_per_realtime"] = cpu / played;
    std::string label = engine == TimeStretcher::Engine::Faster  ? "faster engine"
                        : engine == TimeStretcher::Engine::Finer ? "finer engine"
                                                                 : "finer engine, short window";
    if (engine == TimeStretcher::kDefaultEngine) label += " (the deck's)";
    state.SetLabel(label);
}
BENCHMARK(KeyLockWorker)
    ->Arg(static_cast<int>(TimeStretcher::Engine::Faster))
    ->Arg(static_cast<int>(TimeStretcher::Engine::Finer))
    ->Arg(static_cast<int>(TimeStretcher::Engine::FinerShort))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

class BufferPlayer : public MXAbstractProcessingUnit, public QOTimePitchDirect::PlayerPosition {
public:
    BufferPlayer() : MXAbstractProcessingUnit(StreamFormat::renderChain(), 4096) {}
    std::int32_t processBuffer(AudioBufferList* buffer, std::uint32_t n, std::uint32_t*, const AudioTimeStamp*,
                               std::uint32_t*) override {
        const Signal& s = signal();
        std::size_t f = frame_.load();
        for (std::uint32_t i = 0; i < n; ++i, f = (f + 1) % kFrames) {
            buffer->channel(0)[i] = s.left[f];
            buffer->channel(1)[i] = s.right[f];
        }
        frame_.store(f);
        return 0;
    }
    std::int64_t currentFrame() override { return static_cast<std::int64_t>(frame_.load()); }
    std::uint64_t jumpCount() override { return 0; }
    std::int64_t lastJumpTarget() override { return 0; }
    void moveTo(std::int64_t frame) override { frame_.store(static_cast<std::size_t>(frame) % kFrames); }

private:
    std::atomic<std::size_t> frame_{0};
};

// The render side alone, per 128-frame slice. Arg 0: the worker is let finish
// before each slice (outside the timing), so every slice finds output ready.
// Arg 1: slices come at real-time pace and race the worker, as in a running
// engine: a slice that found no output ready (the worker lost the CPU to
// other load) counts as dry (counter "dry") and is left out of the
// percentiles, since it copied nothing; the manual time still includes it.
void KeyLockRenderSlice(benchmark::State& state) {
    const bool race = state.range(0) != 0;
    auto player = make<BufferPlayer>();
    auto unit = make<QOTimePitchDirect>(StreamFormat::renderChain(), 4096);
    unit->setInputProcessor(player);
    unit->setPlayerPosition(player.get());
    unit->setRate(1.08f);
    unit->resetToFilePosition(0, true);
    AudioBufferList* slice = MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(128);
    std::vector<double> times;
    times.reserve(1 << 20);
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(128 / kRate));
    // A racing render side runs as an audio thread does, at real-time
    // priority where granted (put back at the end).
    int policy = SCHED_OTHER;
    sched_param param{};
    pthread_getschedparam(pthread_self(), &policy, &param);
    const bool realTime = race && ThreadScheduling::setFixedPriority(70);
    // Until the output has started, silence is the priming, not dryness.
    for (int i = 0; race && i < 1000 && unit->heardFrame() == 0.0; ++i) {
        std::uint32_t flags = 0, processFlags = 0;
        unit->processBuffer(slice, 128, &flags, nullptr, &processFlags);
        std::this_thread::sleep_for(period);
    }
    const std::uint64_t dryBefore = unit->dryCycles();
    auto due = Clock::now();
    for (auto _ : state) {
        if (race) {
            std::this_thread::sleep_until(due);
            due += period;
        } else {
            while (unit->isThreadWorking()) std::this_thread::yield();
        }
        std::uint32_t flags = 0, processFlags = 0;
        const std::uint64_t dryAtStart = unit->dryCycles();
        const auto t0 = Clock::now();
        unit->processBuffer(slice, 128, &flags, nullptr, &processFlags);
        const auto t1 = Clock::now();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        if (unit->dryCycles() == dryAtStart) times.push_back(seconds);
    }
    const std::uint64_t dry = unit->dryCycles() - dryBefore;
    MXAudioBufferUtilities::deallocateCanonicalBuffer(slice);
    if (realTime) pthread_setschedparam(pthread_self(), policy, &param);
    state.SetLabel(!race      ? "worker finished first"
                   : realTime ? "racing the worker"
                              : "racing the worker (real-time priority refused: normal priority)");
    if (!race && dry > 0) {
        // With the worker let finish first nothing may run dry.
        state.SkipWithError(("timed " + std::to_string(dry) + " dry slices").c_str());
        return;
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["p50_us"] = times[times.size() / 2] * 1e6;
        state.counters["p99_us"] = times[times.size() * 99 / 100] * 1e6;
        state.counters["max_us"] = times.back() * 1e6;
    }
    state.counters["dry"] = static_cast<double>(dry);
}
BENCHMARK(KeyLockRenderSlice)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);
BENCHMARK(KeyLockRenderSlice)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);

class SignalSource : public VarispeedSource {
public:
    void readFrames(std::int64_t first, std::uint32_t count, float* const* channels) override {
        const Signal& s = signal();
        for (std::uint32_t i = 0; i < count; ++i) {
            const auto f = static_cast<std::size_t>((first + i) % static_cast<std::int64_t>(kFrames));
            channels[0][i] = s.left[f];
            channels[1][i] = s.right[f];
        }
    }
};

// One 128-frame stereo slice of the deck's varispeed; the argument is the
// rate in hundredths.
void VarispeedSlice(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0)) / 100.0;
    SignalSource source;
    VarispeedResampler resampler(kMaxFramesPerSlice);
    resampler.setRate(rate);
    // Kept between 1 s and 25 s of the signal: the kernel reaches both ways.
    const double start = rate > 0 ? kRate : 25 * kRate;
    resampler.setPosition(start);
    std::vector<float> l(128), r(128);
    float* out[2] = {l.data(), r.data()};
    for (auto _ : state) {
        resampler.render(rate, out, 128, source);
        if (resampler.position() > 25 * kRate || resampler.position() < kRate) resampler.setPosition(start);
        benchmark::DoNotOptimize(l.data());
    }
}
BENCHMARK(VarispeedSlice)
    ->Arg(108)
    ->Arg(150)
    ->Arg(-100)
    ->Arg(300)
    ->Arg(50)
    ->Arg(200)
    ->Arg(201)
    ->Arg(25)
    ->Arg(400)
    ->Unit(benchmark::kMicrosecond);

// The rate never steady: each slice ramps to a new rate between the
// argument and the argument plus one (hundredths), as in a scratch or a
// pitch bend, so every frame has a stretch of its own.
void VarispeedMovingSlice(benchmark::State& state) {
    const double low = static_cast<double>(state.range(0)) / 100.0;
    SignalSource source;
    VarispeedResampler resampler(kMaxFramesPerSlice);
    resampler.setRate(low);
    const double start = kRate;
    resampler.setPosition(start);
    std::vector<float> l(128), r(128);
    float* out[2] = {l.data(), r.data()};
    int slice = 0;
    for (auto _ : state) {
        resampler.render(low + (slice++ % 2 == 0 ? 1.0 : 0.0), out, 128, source);
        if (resampler.position() > 25 * kRate) resampler.setPosition(start);
        benchmark::DoNotOptimize(l.data());
    }
}
BENCHMARK(VarispeedMovingSlice)->Arg(100)->Arg(250)->Unit(benchmark::kMicrosecond);

// The yardstick: libsoxr's variable-rate mode (forward only) producing the
// same 128-frame stereo slices from the same signal at the same rate.
void SoxrVariableRateSlice(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0)) / 100.0;
    const Signal& s = signal();
    std::vector<float> interleaved(2 * kFrames);
    for (std::size_t i = 0; i < kFrames; ++i) {
        interleaved[2 * i] = s.left[i];
        interleaved[2 * i + 1] = s.right[i];
    }
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, SOXR_VR);
    soxr_error_t error = nullptr;
    soxr_t soxr = soxr_create(4.0, 1.0, 2, &error, &io, &quality, nullptr);
    if (error) {
        state.SkipWithError(error);
        return;
    }
    soxr_set_io_ratio(soxr, rate, 0);
    std::vector<float> out(2 * 128);
    std::size_t read = 0;
    for (auto _ : state) {
        std::size_t produced = 0;
        while (produced < 128) {
            if (read + 256 > kFrames) read = 0;
            std::size_t used = 0, done = 0;
            soxr_process(soxr, interleaved.data() + 2 * read, 16, &used, out.data() + 2 * produced, 128 - produced,
                         &done);
            read += used;
            produced += done;
        }
        benchmark::DoNotOptimize(out.data());
    }
    soxr_delete(soxr);
}
BENCHMARK(SoxrVariableRateSlice)->Arg(108)->Arg(150)->Arg(300)->Unit(benchmark::kMicrosecond);

// A mono signal on both channels, silence outside it.
class VectorSource : public VarispeedSource {
public:
    explicit VectorSource(const std::vector<float>& samples) : samples_(samples) {}
    void readFrames(std::int64_t first, std::uint32_t count, float* const* channels) override {
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::int64_t f = first + i;
            const float v = f >= 0 && f < static_cast<std::int64_t>(samples_.size()) ? samples_[f] : 0.0f;
            channels[0][i] = v;
            channels[1][i] = v;
        }
    }

private:
    const std::vector<float>& samples_;
};

// `frames` output frames of ours at a steady rate from `start`, left channel.
std::vector<float> varispeedPlays(const std::vector<float>& input, double rate, double start, std::size_t frames) {
    VectorSource source(input);
    VarispeedResampler resampler(kMaxFramesPerSlice);
    resampler.setRate(rate);
    resampler.setPosition(start);
    std::vector<float> l(128), r(128), out;
    float* dst[2] = {l.data(), r.data()};
    while (out.size() < frames) {
        resampler.render(rate, dst, 128, source);
        out.insert(out.end(), l.begin(), l.end());
    }
    out.resize(frames);
    return out;
}

// libsoxr's variable-rate mode over the whole input at a steady rate.
std::vector<float> soxrPlays(const std::vector<float>& input, double rate) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, SOXR_VR);
    soxr_error_t error = nullptr;
    soxr_t soxr = soxr_create(4.0, 1.0, 1, &error, &io, &quality, nullptr);
    if (error) return {};
    soxr_set_io_ratio(soxr, rate, 0);
    constexpr std::size_t kChunk = 4096;
    // Room for all a chunk makes, so that none of it waits inside.
    const auto room = static_cast<std::size_t>(kChunk / rate) + 4096;
    std::vector<float> out(static_cast<std::size_t>(static_cast<double>(input.size()) / rate) + 2 * room);
    std::size_t read = 0, written = 0;
    while (read < input.size() && written + room <= out.size()) {
        std::size_t used = 0, done = 0;
        soxr_process(soxr, input.data() + read, std::min(kChunk, input.size() - read), &used, out.data() + written,
                     room, &done);
        read += used;
        written += done;
    }
    soxr_delete(soxr);
    out.resize(written);
    return out;
}

// The output frame at which libsoxr plays the input's first frame at a
// rate: where an impulse comes out.
double soxrDelay(double rate) {
    std::vector<float> impulse(65536, 0.0f);
    constexpr std::size_t kAt = 8192;
    impulse[kAt] = 1.0f;
    const std::vector<float> out = soxrPlays(impulse, rate);
    const auto peak =
        std::max_element(out.begin(), out.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    return static_cast<double>(peak - out.begin()) - static_cast<double>(kAt) / rate;
}

const std::vector<test::Band>& benchNotches() {
    static const std::vector<test::Band> notches = {
        {800, 1400}, {2600, 3600}, {5500, 7000}, {10000, 12000}, {14000, 16000}};
    return notches;
}

// Worst images in the band of a converter's output for the sweep (played
// from `start`, output frame i at input frame start + rate * i) and noise.
struct Images {
    double sweepDb, noiseDb;
};

Images measureImages(const test::LogSweep& sweep, std::size_t sweepFrames, const std::vector<float>& out, double start,
                     double rate, const std::vector<float>& noiseOut) {
    const double last = static_cast<double>(sweepFrames) - 256.0;
    const double sweepDb = test::worstStrayInBandDb(
        out,
        [&](std::size_t i) {
            const double at = start + rate * static_cast<double>(i);
            return i >= 512 && at >= 256.0 && at <= last ? sweep.hzAt(at) * std::fabs(rate) : -1.0;
        },
        sweep.amplitude, 16000.0);
    return {sweepDb, test::worstNotchFillDb(noiseOut, rate, benchNotches(), 16000.0)};
}

// The argument is the rate in hundredths.
void VarispeedFullBandImages(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0)) / 100.0;
    const double speed = std::fabs(rate);
    const test::LogSweep sweep{20.0, 20000.0, 5.0};
    const std::vector<float> sweepIn = sweep.samples();
    const std::vector<float> noiseIn = test::notchedNoise(std::size_t{1} << 20, benchNotches(), 27);
    constexpr std::size_t kNoiseFrames = 32768 * 6;
    Images ours{}, peer{};
    for (auto _ : state) {
        const double start = rate > 0 ? 0.5 : static_cast<double>(sweepIn.size()) - 0.5;
        const auto frames = static_cast<std::size_t>(static_cast<double>(sweepIn.size()) / speed);
        const std::vector<float> noise = varispeedPlays(
            noiseIn, rate, rate > 0 ? 1024.5 : static_cast<double>(noiseIn.size()) - 1024.5, kNoiseFrames);
        ours = measureImages(sweep, sweepIn.size(), varispeedPlays(sweepIn, rate, start, frames), start, rate,
                             std::vector<float>(noise.begin() + 512, noise.end()));
        if (rate > 0) {
            const double delay = soxrDelay(rate);
            const std::vector<float> soxrSweep = soxrPlays(sweepIn, rate);
            std::vector<float> soxrNoise = soxrPlays(noiseIn, rate);
            const auto skip = static_cast<std::size_t>(std::max(0.0, delay)) + 4096;
            soxrNoise = std::vector<float>(soxrNoise.begin() + static_cast<std::ptrdiff_t>(skip),
                                           soxrNoise.begin() + static_cast<std::ptrdiff_t>(skip + kNoiseFrames));
            // Output frame i of libsoxr plays input frame (i - delay) * rate.
            peer = measureImages(sweep, sweepIn.size(), soxrSweep, -delay * rate, rate, soxrNoise);
        }
        benchmark::DoNotOptimize(ours);
    }
    state.counters["sweep_db"] = ours.sweepDb;
    state.counters["noise_db"] = ours.noiseDb;
    if (rate > 0) {
        state.counters["soxr_sweep_db"] = peer.sweepDb;
        state.counters["soxr_noise_db"] = peer.noiseDb;
    }
    state.SetLabel(rate > 0 ? "dB below the content, ours and libsoxr's"
                            : "dB below the content (libsoxr plays forward only)");
}
BENCHMARK(VarispeedFullBandImages)
    ->Arg(25)
    ->Arg(50)
    ->Arg(73)
    ->Arg(92)
    ->Arg(108)
    ->Arg(150)
    ->Arg(200)
    ->Arg(400)
    ->Arg(-50)
    ->Arg(-400)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

struct WavOnRequest {
    WavOnRequest() {
        if (const char* path = std::getenv("MIXLO_TIMESTRETCH_WAV")) writeWav(path);
    }
} wavOnRequest;

}  // namespace
