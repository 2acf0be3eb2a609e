// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <optional>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioOutputRouter.h"
#include "platform/audio/JackHostTime.h"

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace mixlo {

// Plays through a JACK server as a client of its own ("mixlo") with one
// output port per channel ("out_1" to "out_4"), each connected at start to
// the route's channel of the same number when there is one. The route is
// every client's physical playback ports: each client owning some is an
// output port of the route ("system" first, then by name), and the device
// counts the channels of all of them. The server is
// the one JACK_DEFAULT_SERVER names, else the default; the device never
// starts one. JACK's process thread renders, with the scheduling the server
// gives it.
//
// The client opens with `start` and closes with `stop`. When the server goes
// away the device stops pulling and reports itself lost; `stop` then closes
// the dead client (which returns promptly), and a later `start` joins a
// server that answers again.
//
// The JACK library frees every client of a dead server the next time any
// client is opened in the process, so a dead client closed after that would
// be freed twice. Each open here (`probe`, `start`) therefore first closes
// the clients of lost devices, and so does `closeLostClients`, which is for
// callers about to let another library open a JACK client.
class JackAudioDevice : public AudioDevice, public AudioOutputRouter {
public:
    static constexpr const char* kClientName = "mixlo";

    struct ServerInfo {
        double sampleRate = 0;
        std::uint32_t bufferFrames = 0;
        std::uint32_t playbackPorts = 0;  // the server's physical playback ports
    };
    // What the server says of itself; nothing when none answers (that is no error).
    static std::optional<ServerInfo> probe();
    // The server's name as the environment gives it ("default" without one).
    static std::string serverName();
    // Closes the client of every lost device, and has every holder close
    // its clients of a dead server (control threads).
    static void closeLostClients();

    // Another holder of JACK clients in this process (the MIDI back end),
    // registered while it holds them. `closeClientsIfLost` runs with the
    // list locked whenever lost clients are closed, before any client opens
    // here; it must not call back into this class.
    class ClientHolder {
    public:
        virtual void closeClientsIfLost() = 0;

    protected:
        ~ClientHolder() = default;
    };
    static void addClientHolder(ClientHolder* holder);
    // Once it returns, no call of the holder runs or starts.
    static void removeClientHolder(ClientHolder* holder);

    // A device for the server `info` describes: 4 channels when it has 4
    // playback ports, else as many as it has, 2 when it has none.
    explicit JackAudioDevice(const ServerInfo& info);
    static std::uint32_t channelsForPlaybackPorts(std::uint32_t playbackPorts);
    ~JackAudioDevice() override;

    bool start(AudioRenderSource* source, Ref<Error>* error) override;
    void stop() override;
    // True from a successful start until `stop`, also while lost.
    bool isRunning() const override { return running_.load(std::memory_order_acquire); }
    std::string name() const override { return "jack"; }
    std::uint32_t outputChannelCount() const override { return channels_; }
    std::uint32_t bufferFrames() const override { return bufferFrames_; }
    bool isLost() const override { return lost_.load(std::memory_order_acquire); }
    std::uint64_t xrunCount() const override { return xruns_.load(std::memory_order_relaxed); }

    // The clients owning physical playback ports, ours never among them:
    // name and UID are the client's name, the channels its playback ports.
    std::vector<AudioOutputPort> outputPorts() const override;
    // The routing holds until the next one, across a stop and start of the
    // device: a start connects the outputs to the first channels of the route
    // only while none was asked for.
    bool routeOutputs(const std::vector<std::string>& destinations, Ref<Error>* error) override;

    // Error codes in kAudioErrorDomain.
    enum ErrorCode : std::int64_t {
        kNoServer = 200,
        kWrongSampleRate = 201,
        kCannotRegisterPort = 202,
        kCannotActivate = 203,
        kCannotConnect = 204,
        kNotRunning = 205
    };

private:
    // JACK's process thread.
    static int process(std::uint32_t frames, void* self);
    // JACK's threads; each only sets a flag or counts.
    static void shutdown(int status, const char* reason, void* self);
    static int xrun(void* self);
    Ref<Error> fail(jack_client_t* client, std::int64_t code, const std::string& message, int status = 0);
    // With the list of open devices locked.
    static void closeLostClientsLocked();
    void closeClientLocked();

    std::uint32_t channels_;
    std::uint32_t bufferFrames_;
    // Opened and closed by control threads with the list of open devices
    // locked; read by the process thread, which runs only while it is open.
    std::atomic<jack_client_t*> client_{nullptr};
    std::atomic<bool> running_{false};
    std::array<jack_port_t*, AudioBufferList::kMaxBuffers> ports_{};
    // The last routing asked for, with the list of open devices locked.
    std::optional<std::vector<std::string>> routing_;
    AudioRenderSource* source_ = nullptr;
    double sampleTime_ = 0;  // process thread
    // Measured when the client opens, before the process thread runs.
    JackHostTime clock_;
    std::atomic<bool> lost_{false};
    std::atomic<std::uint64_t> xruns_{0};
};

}  // namespace mixlo
