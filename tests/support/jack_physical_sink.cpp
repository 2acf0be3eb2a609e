// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for a sound card on a JACK server: a client ("usb" unless named)
// with N input ports ("playback_1" ...) flagged physical and terminal, as a
// driver's are. It prints "ready" once active; each "rms" line read on
// standard input answers "rms" and every port's RMS over the last second;
// each "peak" line answers "peak" and every port's largest absolute sample
// since the last "peak" (or the start), so a short sound is not missed
// between two looks; each "frequency" line answers "frequency" and every
// port's rising zero crossings a second over the last second (a sine's
// frequency to about 1 Hz; 0 for silence); "quit" or the end of input ends it.
//
//   jack_physical_sink [NAME [PORTS]]
//
// The server is the one JACK_DEFAULT_SERVER names; none is started.
#include <jack/jack.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxPorts = 32;
// Enough periods for a second at 16 frames a period.
constexpr std::size_t kBlocks = 4096;

// A crossing counts once the signal has been below this since the last one,
// so that noise around zero is not counted.
constexpr float kHysteresis = 1e-3f;

// One period's sum of squares and rising zero crossings per port; written by the process thread,
// read back by the main thread well behind it.
struct Block {
    std::atomic<std::uint32_t> frames{0};
    std::array<std::atomic<double>, kMaxPorts> sums{};
    std::array<std::atomic<std::uint32_t>, kMaxPorts> crossings{};
};

struct Sink {
    std::vector<jack_port_t*> ports;
    std::vector<Block> blocks = std::vector<Block>(kBlocks);
    std::atomic<std::uint64_t> written{0};
    std::array<std::atomic<float>, kMaxPorts> peaks{};
    std::array<bool, kMaxPorts> below{};  // process thread
};

// Raises a port's peak to `value`; the main thread may take it back to 0 meanwhile.
void raise(std::atomic<float>& peak, float value) {
    float seen = peak.load(std::memory_order_relaxed);
    while (value > seen && !peak.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

int process(jack_nframes_t frames, void* arg) {
    auto* sink = static_cast<Sink*>(arg);
    const std::uint64_t n = sink->written.load(std::memory_order_relaxed);
    Block& block = sink->blocks[n % kBlocks];
    for (std::size_t p = 0; p < sink->ports.size(); ++p) {
        const auto* samples = static_cast<const float*>(jack_port_get_buffer(sink->ports[p], frames));
        double sum = 0;
        float peak = 0.0f;
        std::uint32_t crossings = 0;
        bool& below = sink->below[p];
        for (jack_nframes_t i = 0; i < frames; ++i) {
            sum += static_cast<double>(samples[i]) * samples[i];
            peak = std::max(peak, std::fabs(samples[i]));
            if (samples[i] < -kHysteresis) {
                below = true;
            } else if (below && samples[i] >= 0.0f) {
                below = false;
                ++crossings;
            }
        }
        block.sums[p].store(sum, std::memory_order_relaxed);
        block.crossings[p].store(crossings, std::memory_order_relaxed);
        raise(sink->peaks[p], peak);
    }
    block.frames.store(frames, std::memory_order_relaxed);
    sink->written.store(n + 1, std::memory_order_release);
    return 0;
}

std::string rms(const Sink& sink, double sampleRate) {
    std::vector<double> sums(sink.ports.size(), 0.0);
    double frames = 0;
    const std::uint64_t written = sink.written.load(std::memory_order_acquire);
    for (std::uint64_t k = 0; k < written && k + 1 < kBlocks && frames < sampleRate; ++k) {
        const Block& block = sink.blocks[(written - 1 - k) % kBlocks];
        frames += block.frames.load(std::memory_order_relaxed);
        for (std::size_t p = 0; p < sums.size(); ++p) sums[p] += block.sums[p].load(std::memory_order_relaxed);
    }
    std::string line = "rms";
    for (double sum : sums) {
        char value[32];
        std::snprintf(value, sizeof value, " %.6f", frames > 0 ? std::sqrt(sum / frames) : 0.0);
        line += value;
    }
    return line;
}

std::string frequencies(const Sink& sink, double sampleRate) {
    std::vector<double> crossings(sink.ports.size(), 0.0);
    double frames = 0;
    const std::uint64_t written = sink.written.load(std::memory_order_acquire);
    for (std::uint64_t k = 0; k < written && k + 1 < kBlocks && frames < sampleRate; ++k) {
        const Block& block = sink.blocks[(written - 1 - k) % kBlocks];
        frames += block.frames.load(std::memory_order_relaxed);
        for (std::size_t p = 0; p < crossings.size(); ++p)
            crossings[p] += block.crossings[p].load(std::memory_order_relaxed);
    }
    std::string line = "frequency";
    for (double count : crossings) {
        char value[32];
        std::snprintf(value, sizeof value, " %.3f", frames > 0 ? count * sampleRate / frames : 0.0);
        line += value;
    }
    return line;
}

std::string peaks(Sink& sink) {
    std::string line = "peak";
    for (std::size_t p = 0; p < sink.ports.size(); ++p) {
        char value[32];
        std::snprintf(value, sizeof value, " %.6f", static_cast<double>(sink.peaks[p].exchange(0.0f)));
        line += value;
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string name = argc > 1 ? argv[1] : "usb";
    const long count = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 4;
    if (count < 1 || count > static_cast<long>(kMaxPorts)) {
        std::cerr << "jack_physical_sink: PORTS is 1 to " << kMaxPorts << "\n";
        return 2;
    }
    jack_status_t status{};
    jack_client_t* client =
        jack_client_open(name.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), &status);
    if (!client) {
        std::cerr << "jack_physical_sink: no JACK server answers (status " << status << ")\n";
        return 1;
    }
    Sink sink;
    for (long p = 1; p <= count; ++p) {
        const std::string port = "playback_" + std::to_string(p);
        jack_port_t* handle = jack_port_register(client, port.c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                                 JackPortIsInput | JackPortIsPhysical | JackPortIsTerminal, 0);
        if (!handle) {
            std::cerr << "jack_physical_sink: cannot register " << port << "\n";
            jack_client_close(client);
            return 1;
        }
        sink.ports.push_back(handle);
    }
    jack_set_process_callback(client, process, &sink);
    if (jack_activate(client) != 0) {
        std::cerr << "jack_physical_sink: cannot activate\n";
        jack_client_close(client);
        return 1;
    }
    const double sampleRate = jack_get_sample_rate(client);
    std::cout << "ready" << std::endl;
    std::string command;
    while (std::getline(std::cin, command) && command != "quit") {
        if (command == "rms") std::cout << rms(sink, sampleRate) << std::endl;
        if (command == "peak") std::cout << peaks(sink) << std::endl;
        if (command == "frequency") std::cout << frequencies(sink, sampleRate) << std::endl;
    }
    jack_client_close(client);
    return 0;
}
