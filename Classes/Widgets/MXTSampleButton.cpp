// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTSampleButton.h"

#include "Classes/App/Support/QOExtensions.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/SamplerPads.h"
#include "platform/ui/Color.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTSampleButton, MXTButton) {
    builder.mainThreadOnly()
        .property(
            "color", [](MXTSampleButton& b) { return Value(b.color()); },
            [](MXTSampleButton& b, const Value& v) { b.setColor(v.int64Value()); })
        .property(
            "editMode", [](MXTSampleButton& b) { return Value(b.editMode()); },
            [](MXTSampleButton& b, const Value& v) { b.setEditMode(v.boolValue()); })
        .property(
            "imagePrefix", [](MXTSampleButton& b) { return Value(b.imagePrefix()); },
            [](MXTSampleButton& b, const Value& v) { b.setImagePrefix(v.stringValue()); });
}

MXTSampleButton::MXTSampleButton() { updateImages(); }

MXTSampleButton::MXTSampleButton(const Rect& frame) : MXTButton(frame) { updateImages(); }

void MXTSampleButton::setEditMode(bool editMode) {
    editMode_ = editMode;
    updateImages();
}

void MXTSampleButton::setColor(std::int64_t color) {
    color_ = wrappedSamplerPadColor(color);
    updateImages();
}

void MXTSampleButton::updateImages() {
    const bool tall = DeviceProfile::current().iPhone4Inch();
    setBackgroundImage(platformImageNamed(samplerPadImageName(color_, editMode_, false, tall), imagePrefix_),
                       ControlStateNormal);
    setBackgroundImage(platformImageNamed(samplerPadImageName(color_, editMode_, true, tall), imagePrefix_),
                       ControlStateHighlighted);
    const double white = samplerPadTitleIsWhite(color_) ? 1.0 : 0.0, alpha = white > 0 ? 1.0 : 0.7;
    setTitleColor(Color::white(white, alpha), ControlStateNormal);
    setTitleColor(Color::white(white, alpha * 0.5), ControlStateHighlighted);
}

}  // namespace mixlo
