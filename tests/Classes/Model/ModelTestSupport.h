// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "Classes/Model/MXModel.h"
#include "Classes/Model/TrackAttributes.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Observation.h"
#include "tests/support/LogCapture.h"

namespace mixlo {
inline void PrintTo(const Value& value, std::ostream* os) { *os << value.description(); }
}  // namespace mixlo

namespace mixlo::test {

// Counts deliveries of one observation and keeps the last new value.
struct Watch {
    Watch(Object& root, const std::string& path, unsigned options = ObservingNew)
        : token(root.observe(path, options, [this](const Change& c) {
              ++count;
              last = c.newValue;
              lastOld = c.oldValue;
          })) {}
    Ref<Observation> token;
    int count = 0;
    Value last;
    Value lastOld;
};

// A track as the track model presents it: an object with keyed attributes.
class FakeTrack : public Object, public TrackAttributes {
public:
    explicit FakeTrack(std::string url = "file:///music/a.mp3", bool spotify = false)
        : url_{std::move(url)}, spotify_(spotify) {}
    Value objectForKey(std::string_view key) override { return attributes.get(key); }
    void setObject(const Value& value, std::string_view key) override { attributes.set(key, value); }
    Url URL() const override { return url_; }
    Url videoURL() const override { return {}; }
    std::string persistentID() const override { return "PID-1"; }
    std::string name() const override { return "A"; }
    bool isSpotifyTrack() const override { return spotify_; }
    Dictionary attributes;

private:
    Url url_;
    bool spotify_;
};

}  // namespace mixlo::test
