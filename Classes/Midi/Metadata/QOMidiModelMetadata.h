// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// What an action key path expects and which DJ-model values show it, from
// "<resources>/MidiModelMetadata.plist": a dictionary of anonymous action key
// paths ("turntable.playPause") to records with "type" ("button-toggle",
// "button-hold", "control" or another name), "modelState" and "modelValue"
// (anonymous DJ-model key paths) and their "…IsFlipped" booleans. A record
// looked up for "turntable2.playPause" answers its key paths for deck 2.
// Main thread only.
class QOMidiModelMetadata : public Object {
    MIXLO_OBJECT(QOMidiModelMetadata)
public:
    static constexpr const char* kFileName = "MidiModelMetadata.plist";

    // The record of an action key path, or null when the table has none. The
    // table is read on the first call that finds the file and kept for the
    // run (per resources folder); while the file is missing every call warns
    // and answers null.
    static Ref<QOMidiModelMetadata> metadataForMidiModelKeyPath(std::string_view keyPath);
    // The DJ-model key path an on-screen control bound to `actionKeyPath`
    // shows: for a continuous control (blend) the value key path, else the
    // state key path; the state key path also serves a continuous control
    // whose action sets no value.
    static std::optional<std::string> stateKeyPathForBinding(std::string_view actionKeyPath, bool blend);
    // Whether that key path's value runs against the control (higher value, lower control).
    static bool stateIsFlippedForBinding(std::string_view actionKeyPath, bool blend);

    QOMidiModelMetadata(Dictionary metadata, std::optional<std::string> keyPathIdentifier);

    const Dictionary& metadata() const { return metadata_; }
    const std::optional<std::string>& keyPathIdentifier() const { return identifier_; }

    std::optional<std::string> controlType() const;
    std::optional<std::string> modelStateKeyPath() const;
    std::optional<std::string> modelValueKeyPath() const;
    bool modelStateIsFlipped() const;
    bool modelValueIsFlipped() const;

private:
    std::optional<std::string> deckKeyPath(std::string_view key) const;

    Dictionary metadata_;
    std::optional<std::string> identifier_;
};

}  // namespace mixlo
