// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/UserDefaults.h"
#include "watch/Messages/MXAWMessageChannel.h"

namespace mixlo::watch {

inline constexpr const char* MXAWMixerTransitionModeKey = "MXAWMixerTransitionMode";

// The watch's mirror of the phone's mixer: applies "mixerStatus", sends mixer
// actions, and keeps the crossfader buttons' mode (0 by hand, 1 automatic
// transitions) in the watch's own defaults. The volume reads -1 until the
// first status. Main thread.
class MXAWMixer : public Object {
    MIXLO_OBJECT(MXAWMixer)
public:
    MXAWMixer(MXAWMessageChannel* channel, UserDefaults& defaults, std::string& cause);
    ~MXAWMixer() override;

    void sendActionMessage(std::int64_t action, const std::optional<Dictionary>& params = std::nullopt,
                           MXAWMessageChannel::Reply reply = {});
    void processMessageWithIdentifier(const std::string& identifier, const std::optional<Dictionary>& contents);

    const std::vector<std::string>& availableTransitionTypes() const { return availableTransitionTypes_; }
    double volume() const { return volume_; }
    double crossfaderPosition() const { return crossfaderPosition_; }
    bool syncActive() const { return syncActive_; }
    bool automixActive() const { return automixActive_; }
    double transitionDuration() const { return transitionDuration_; }
    const Value& transitionType() const { return transitionType_; }
    std::int64_t transitionMode() const;
    void setTransitionMode(std::int64_t mode);

    // Stops listening and sending: the channel is going while screens may still hold the mirror.
    void teardownMessageChannel();

private:
    void setupMessageChannel();

    std::vector<std::string> availableTransitionTypes_;
    MXAWMessageChannel* messageChannel_;
    double volume_ = -1.0;
    double crossfaderPosition_ = 0.5;
    bool syncActive_ = false;
    bool automixActive_ = false;
    double transitionDuration_ = 0.0;
    Value transitionType_;
    UserDefaults& defaults_;
    std::string& cause_;
};

}  // namespace mixlo::watch
