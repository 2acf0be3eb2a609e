// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Observation.h"
#include "watch/Extension/MXAWModel.h"

namespace mixlo::watch {

// The watch program's text interface for tests and scripts. Every change of
// the model's mirrors becomes one JSON line {"t", "object", "key", "value",
// "via"} ("via": the message that caused it, "send" for the mixer's own move,
// "start" for the values at start; the library's playlists, once loaded, as
// {"name", "songs"}); the link's coming and going and answered
// requests are lines too. Commands arrive as JSON lines: {"turntable": n,
// "action": c, "params": {…}} and {"mixer": c, "params": {…}}, either with
// "reply": true to hear the phone's answer. Main thread.
class WatchModelDump {
public:
    WatchModelDump(MXAWModel& model, std::FILE* out);
    ~WatchModelDump();

    // One command line; anything else is refused with a warning.
    void command(const std::string& line);
    void linkChanged(bool connected);
    // A screen's change as a line {"t", "screen": its class, "key", "value"}.
    void screenChanged(const std::string& screen, const std::string& key, const Value& value);
    // Takes the commands of the screens ({"press": …}, {"page": …}); answers
    // whether it knew the command.
    void setScreenCommandHandler(std::function<bool(const Dictionary& command)> handler) {
        screenCommands_ = std::move(handler);
    }

private:
    void observe(Object& object, const char* name, const char* key, const char* shownKey, bool initial = true);
    void write(const std::string& line);

    MXAWModel& model_;
    std::FILE* out_;
    std::vector<Ref<Observation>> observations_;
    std::int64_t replies_ = 0;
    std::function<bool(const Dictionary&)> screenCommands_;
};

}  // namespace mixlo::watch
