// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ToolsScreens/MXTEQToolViewController.h"

#include <algorithm>

#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Widgets/MXTResettingSlider.h"
#include "Classes/Widgets/SliderConfiguration.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace mixlo {

namespace {
struct BoundControl {
    int tag;
    const char* key;  // empty: the control only presses and releases
    const char* action;
    bool blend;
};
constexpr BoundControl kBindings[] = {
    {1, "value", "lowEQ", true},         {2, "value", "midEQ", true},   {3, "value", "highEQ", true},
    {4, "value", "gain", true},          {20, "value", "filter", true}, {22, "", "fxBounceLowPass", false},
    {23, "", "fxBounceHighPass", false},
};
constexpr const char* kBandLabels[] = {"Low EQ", "Mid EQ", "High EQ"};
constexpr int kPanelTag = 102;

Ref<Color> toolTint(double saturation, double brightness) { return Color::hsb(220.0 / 360, saturation, brightness); }
}  // namespace

MIXLO_DEFINE_CLASS(MXTEQToolViewController, MXTAbstractDeckToolViewController) { builder.mainThreadOnly(); }

MXTEQToolViewController::MXTEQToolViewController(int turntableNumber, int viewMode)
    : MXTAbstractDeckToolViewController(turntableNumber, viewMode) {}

MXTEQToolViewController::~MXTEQToolViewController() { unbindOnRelease(); }

void MXTEQToolViewController::viewDidLoad() {
    View& root = *view();
    const bool landscape = viewMode() == 0;
    const std::string suffix = landscape ? "-landscape" : "";
    for (int band = 1; band <= 4; ++band) {
        auto* art = dynamic_cast<ImageView*>(root.viewWithTag(10 + band));
        if (!art) continue;
        if (landscape) art->setImage(Image::named("slider-eq-landscape"));
        const Size size = art->image() ? art->image()->size() : art->bounds().size;
        auto slider = make<MXTResettingSlider>();
        slider->setTag(band);
        slider->setResetValue(0.5);
        slider->setValue(0.5);
        root.addSubview(slider);
        configureVerticalWithSize(*slider, size, Image::named("slider-knob" + suffix), nullptr);
        // Unturned, the slider is as long as the art is high; turned upright it covers the art.
        slider->setCenter(art->center());
        if (band <= 3) slider->setAccessibilityLabel(localizedString(kBandLabels[band - 1]));
    }
    if (landscape) {
        if (auto* centre = dynamic_cast<ImageView*>(root.viewWithTag(21))) {
            centre->setImage(Image::named("slider-center-landscape"));
            if (View* low = root.viewWithTag(11)) {
                Rect f = centre->frame();
                f.origin.y = low->frame().maxY() + 6.0;
                centre->setFrame(f);
            }
        }
        if (View* other = root.viewWithTag(24)) other->removeFromSuperview();
        std::vector<Ref<View>> panels;
        std::ranges::copy_if(root.subviews(), std::back_inserter(panels),
                             [](const Ref<View>& v) { return v->tag() == kPanelTag; });
        for (const Ref<View>& panel : panels) panel->removeFromSuperview();
    }
    if (auto* filter = dynamic_cast<Slider*>(root.viewWithTag(20)))
        configureWithKnobImageInactive(*filter, Image::named("slider-knob-filter" + suffix),
                                       Image::named("slider-knob-filter-active" + suffix), true);
    for (const Ref<View>& sub : root.subviews()) {
        if (auto* label = dynamic_cast<Label*>(sub.get())) label->setTextColor(toolTint(0.2, 0.4));
        if (sub->tag() == kPanelTag) sub->setBackgroundColor(toolTint(0.25, 0.3));
    }
    MXTAbstractDeckToolViewController::viewDidLoad();
}

void MXTEQToolViewController::bindControls() {
    const std::string prefix = "turntable" + std::to_string(turntableNumber()) + ".";
    Ref<QOTMidiModelController> actions = QOTMidiModelController::sharedInstance();
    for (const BoundControl& b : kBindings)
        if (View* control = view()->viewWithTag(b.tag)) actions->bindKey(control, b.key, prefix + b.action, b.blend);
}

void MXTEQToolViewController::unbindControls() {
    Ref<QOTMidiModelController> actions = QOTMidiModelController::sharedInstance();
    for (const BoundControl& b : kBindings)
        if (View* control = view()->viewWithTag(b.tag)) actions->unbindFromMidiModel(*control);
}

}  // namespace mixlo
