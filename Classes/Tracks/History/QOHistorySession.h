// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaHistorySession.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Value.h"

namespace mixlo {

class QOTrack;

// What the history screens, panels and exports read of a DJ set, running or
// saved. Both kinds are objects whose "name" is observable.
class QOHistorySession : public PVMediaHistorySession {
public:
    // The name shown.
    std::string name() const override = 0;
    // Renames the set's file; refused (logged) when the file cannot move.
    void setName(const std::string& name) override = 0;
    // The file name in "Sets", without extension.
    std::string fileName() const override = 0;
    virtual std::vector<Ref<QOTrack>> sessionTracks() = 0;
    std::vector<Ref<Object>> historySessionTracks() override;
    virtual std::optional<Date> startDate() const = 0;
    virtual std::optional<Date> endDate() const = 0;
    virtual Value attributeForKey(std::string_view key) = 0;
    // Nil removes the key.
    virtual void setAttribute(const Value& value, std::string_view key) = 0;
    // NO for an empty name and for a name another set's file has.
    bool validateName(const std::string& name) const override = 0;
};

}  // namespace mixlo
