// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Classes/Keys/DeviceProfile.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/ui/Geometry.h"

namespace mixlo {

// The arm's sweep: its angle at the start of a track and the angle it turns
// over the whole track, degrees clockwise.
struct MXTNeedleRange {
    float location = 0;
    float length = 0;
};

// The geometry of one record-player layout, chosen by type (0 to 7; any
// other keeps only the common defaults) and read-only once made. Points of
// the turntable view, y downwards; angles in degrees, clockwise. Immutable,
// so the vinyl's composition queue may read it.
class MXTTurntableViewConfigs final : public Object {
    MIXLO_OBJECT(MXTTurntableViewConfigs)
public:
    // For the current device profile and screen scale.
    static Ref<MXTTurntableViewConfigs> turntableViewConfigsForType(std::int32_t type);
    // For a given device and scale (the tall-phone variant of type 4 and the
    // scaled types 5 to 7 depend on them).
    static Ref<MXTTurntableViewConfigs> turntableViewConfigsForType(std::int32_t type, const DeviceProfile& device,
                                                                    double scale);

    Rect defaultViewRect() const { return defaultViewRect_; }
    bool isPortrait() const { return isPortrait_; }
    const std::optional<std::string>& imagePrefix() const { return imagePrefix_; }
    const std::optional<std::string>& imageSuffix() const { return imageSuffix_; }
    bool hasTurntableSlipMap() const { return hasTurntableSlipMap_; }
    float vinylWidth() const { return vinylWidth_; }
    Point vinylCenter() const { return vinylCenter_; }
    Point needleCenter() const { return needleCenter_; }
    Point needleMountCenter() const { return needleMountCenter_; }
    MXTNeedleRange needleRange() const { return needleRange_; }
    float needleRotOffset() const { return needleRotOffset_; }
    float needleUnloadedStateRotAngle() const { return needleUnloadedStateRotAngle_; }
    float needleClickableAreaSize() const { return needleClickableAreaSize_; }
    float needleClickableAreaLength() const { return needleClickableAreaLength_; }
    float needleClickableAreaXOffset() const { return needleClickableAreaXOffset_; }
    float cuepointMaxRotOffset() const { return cuepointMaxRotOffset_; }
    float cuepointRotOffset() const { return cuepointRotOffset_; }
    float vinylInnerSize() const { return vinylInnerSize_; }
    float vinylOuterSize() const { return vinylOuterSize_; }
    bool hasLoadButton() const { return hasLoadButton_; }
    Point loadButtonPosition() const { return loadButtonPosition_; }
    bool hasPowerButton() const { return hasPowerButton_; }
    Point powerButtonPosition() const { return powerButtonPosition_; }
    Point powerLightPosition() const { return powerLightPosition_; }

private:
    void initForTurntableType(std::int32_t type, const DeviceProfile& device, double scale);

    Rect defaultViewRect_;
    bool isPortrait_ = false;
    std::optional<std::string> imagePrefix_, imageSuffix_;
    bool hasTurntableSlipMap_ = false;
    float vinylWidth_ = 0;
    Point vinylCenter_, needleCenter_, needleMountCenter_;
    MXTNeedleRange needleRange_;
    float needleRotOffset_ = 0, needleUnloadedStateRotAngle_ = 0;
    float needleClickableAreaSize_ = 0, needleClickableAreaLength_ = 0, needleClickableAreaXOffset_ = 0;
    float cuepointMaxRotOffset_ = 0, cuepointRotOffset_ = 0;
    float vinylInnerSize_ = 0, vinylOuterSize_ = 0;
    bool hasLoadButton_ = false;
    Point loadButtonPosition_;
    bool hasPowerButton_ = false;
    Point powerButtonPosition_, powerLightPosition_;
};

}  // namespace mixlo
