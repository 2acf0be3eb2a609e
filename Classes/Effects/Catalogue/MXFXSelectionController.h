// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>
#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

class FX;
class MXModel;
class Turntable;
class UserDefaults;

// Remembers each deck's effect-slot types across runs, apart for the audio
// and the video mode: every change of a slot's type is stored in the user
// defaults ("MXTurntable<d><Audio|Video>FX<s>Type" and "…TypeSource"), and
// when the mode changes (and once at creation) the stored types of the new
// mode are put back into the slots that are switched off.
class MXFXSelectionController : public Object {
    MIXLO_OBJECT(MXFXSelectionController)
public:
    MXFXSelectionController();  // the current model and the standard defaults
    MXFXSelectionController(Ref<MXModel> model, UserDefaults& defaults);
    ~MXFXSelectionController() override;

    // The slot ("fx1", "fx2", "fx3") that begins the key path, or nil.
    static Ref<FX> fxForKeyPath(std::string_view keyPath, Turntable& turntable);

private:
    void slotTypeChanged(Turntable& turntable, std::string_view slot, const Value& type);
    void modeChanged(const Change& change);
    const char* modeName() const;

    Ref<MXModel> model_;
    UserDefaults& defaults_;
    std::vector<Ref<Observation>> observations_;
    bool restoring_ = false;
};

}  // namespace mixlo
