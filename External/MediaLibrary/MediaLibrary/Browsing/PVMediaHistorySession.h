// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Ref.h"

namespace mixlo {

class Object;

// A DJ set, running or saved, as the library's history screens and exports
// read it. Its tracks are the application's track objects, read by key:
// "name", "artist", "URL", "historySessionEntryStartTime" (a date or nil)
// and "historySessionEntryTurntableNumber" (the deck, 0 for none).
class PVMediaHistorySession {
public:
    virtual ~PVMediaHistorySession() = default;
    virtual std::string name() const = 0;
    // The set's name as a file name: one plain path component.
    virtual std::string fileName() const = 0;
    virtual std::vector<Ref<Object>> historySessionTracks() = 0;
};

}  // namespace mixlo
