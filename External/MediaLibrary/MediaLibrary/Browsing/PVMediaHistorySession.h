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
    // Renames the set (its file follows; the set keeps its name when the
    // file cannot move). The name is made safe to store first.
    virtual void setName(const std::string& name) = 0;
    // NO for a name that is empty once made safe, or that another set has.
    virtual bool validateName(const std::string& name) const = 0;
    // The set's name as a file name: one plain path component.
    virtual std::string fileName() const = 0;
    virtual std::vector<Ref<Object>> historySessionTracks() = 0;
};

}  // namespace mixlo
