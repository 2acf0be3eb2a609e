// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>

#include "Classes/Midi/Mappings/MidiActionMetadata.h"

namespace mixlo::test {

// A small action metadata table in place of the shipped one, for as long as it lives.
struct FakeActionMetadata {
    FakeActionMetadata() {
        setMidiActionMetadataLookup([](std::string_view keyPath) -> std::optional<MidiActionMetadata> {
            static const std::map<std::string, MidiActionMetadata, std::less<>> table{
                {"turntable1.playPause", {"button-toggle", "turntable1.isPlaying", false, "", false}},
                {"turntable2.playPause", {"button-toggle", "turntable2.isPlaying", false, "", false}},
                {"turntable1.cue", {"button-hold", "turntable1.isCueing", false, "", false}},
                {"turntable1.sync", {"button", "", false, "", false}},
                {"mixer.crossfade", {"control", "", false, "mixer.masterCrossfade", false}},
                {"turntable1.volume", {"control", "turntable1.isMuted", true, "turntable1.volume", true}},
            };
            const auto it = table.find(keyPath);
            if (it == table.end()) return std::nullopt;
            return it->second;
        });
    }
    ~FakeActionMetadata() { setMidiActionMetadataLookup(nullptr); }
    FakeActionMetadata(const FakeActionMetadata&) = delete;
    FakeActionMetadata& operator=(const FakeActionMetadata&) = delete;
};

}  // namespace mixlo::test
