// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "Classes/Widgets/MXTButton.h"

namespace mixlo {

// A sampler pad: its background art follows its colour (any index wraps into
// the seven colours) and whether the panel is being edited, with the
// colour's title colour, half as opaque while pressed. Missing art leaves an
// empty background. Main thread only.
class MXTSampleButton : public MXTButton {
    MIXLO_OBJECT(MXTSampleButton)
public:
    MXTSampleButton();
    explicit MXTSampleButton(const Rect& frame);

    bool editMode() const { return editMode_; }
    void setEditMode(bool editMode);
    std::int32_t color() const { return color_; }
    void setColor(std::int64_t color);
    // Put in front of every image name (a layout's own art).
    const std::string& imagePrefix() const { return imagePrefix_; }
    void setImagePrefix(std::string prefix) { imagePrefix_ = std::move(prefix); }
    void updateImages();

private:
    bool editMode_ = false;
    std::int32_t color_ = 0;
    std::string imagePrefix_;
};

}  // namespace mixlo
