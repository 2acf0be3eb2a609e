// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Themes/PVTTheme.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TraitCollection.h"

namespace mixlo {

namespace {

// The defaults key the library's preview mode is stored under.
constexpr const char* kPreviewModeEnabledKey = "PVMediaPreviewModeEnabled";

bool isRegular(const TraitCollection& traits) { return traits.horizontalSizeClass == UserInterfaceSizeClass::Regular; }

void widen(Button& button, double points) {
    Rect frame = button.frame();
    frame.size.width += points;
    button.setFrame(frame);
}

// A toolbar button: the image (as a template when asked), fitted, the insets
// set before or after widening as given, and the spoken label.
struct ToolbarButton {
    std::string_view image;
    bool isTemplate = true;
    double widthAdded = 5;
    std::string_view accessibilityKey;
    EdgeInsets insetsBeforeWidening{}, insetsAfterWidening{};
};

Ref<Button> makeToolbarButton(const ToolbarButton& spec) {
    Ref<Button> button = mixlo::make<Button>(Rect{});
    if (Ref<Image> image = spec.image.empty() ? nullptr : PVTTheme::bundleImage(spec.image))
        button->setImage(spec.isTemplate ? image->withRenderingMode(ImageRenderingMode::AlwaysTemplate) : image, 0);
    button->sizeToFit();
    button->setContentEdgeInsets(spec.insetsBeforeWidening);
    widen(*button, spec.widthAdded);
    if (spec.insetsAfterWidening != EdgeInsets{}) button->setContentEdgeInsets(spec.insetsAfterWidening);
    button->setAccessibilityLabel(localizedString(spec.accessibilityKey));
    return button;
}

double toolbarWidth(const TraitCollection& traits) { return isRegular(traits) ? 25 : 5; }

// A content-layout button: `regular` as it is at a regular width (its width
// and the insets set after widening); otherwise 5 points wider and no
// insets. Tagged with the layout it chooses.
Ref<Button> layoutButton(ToolbarButton regular, std::int64_t layout, const TraitCollection& traits) {
    if (!isRegular(traits)) {
        regular.widthAdded = 5;
        regular.insetsAfterWidening = {};
    }
    Ref<Button> button = makeToolbarButton(regular);
    button->setTag(layout);
    return button;
}

}  // namespace

Ref<Button> PVTTheme::buttonWithTitle(const std::string& title) const {
    Ref<Button> button = Button::systemButton();
    button->setTitle(title, 0);
    button->setTitleFont(Font::systemFont(17));
    button->sizeToFit();
    widen(*button, 16);
    return button;
}

Ref<BarButtonItem> PVTTheme::barButtonItemWithTitle(std::string title, std::function<void()> action) const {
    return mixlo::make<BarButtonItem>(std::move(title), std::move(action), BarButtonItem::Style::Plain);
}

Ref<BarButtonItem> PVTTheme::alternateBarButtonItemWithTitle(std::string title, std::function<void()> action) const {
    return barButtonItemWithTitle(std::move(title), std::move(action));
}

Ref<BarButtonItem> PVTTheme::doneBarButtonItemWithTitle(std::string title, std::function<void()> action) const {
    return mixlo::make<BarButtonItem>(std::move(title), std::move(action), BarButtonItem::Style::Done);
}

Ref<Button> PVTTheme::sourceButton(int source, const TraitCollection& traits) const {
    static constexpr std::string_view kImages[] = {"nav-source-itunes", "nav-source-spotify", "nav-source-videos",
                                                   "nav-source-history"};
    ToolbarButton spec{source >= 1 && source <= 4 ? kImages[source - 1] : std::string_view{}, false,
                       toolbarWidth(traits), "Choose Library"};
    if (isRegular(traits)) spec.insetsBeforeWidening.left = 15;
    return makeToolbarButton(spec);
}

Ref<Button> PVTTheme::displayModeButtonForTraitCollection(const TraitCollection& traits) const {
    return makeToolbarButton({isRegular(traits) ? "zoom-out" : "zoom-in", true, toolbarWidth(traits), "Zoom"});
}

Ref<Button> PVTTheme::themeButtonForTraitCollection(const TraitCollection& traits) const {
    return makeToolbarButton({"theme", true, toolbarWidth(traits), "Theme"});
}

Ref<Button> PVTTheme::previewModeButtonForTraitCollection(const TraitCollection& traits) const {
    const bool enabled = UserDefaults::standard().boolForKey(kPreviewModeEnabledKey);
    return makeToolbarButton({enabled ? "precue-active" : "precue", true, toolbarWidth(traits), "Preview mode"});
}

Ref<Button> PVTTheme::contentLayoutTableButtonForTraitCollection(const TraitCollection& traits) const {
    return layoutButton({"icon-toggle-list", true, 14, "List layout", {}, {0, 12, 0, 0}}, 0, traits);
}

Ref<Button> PVTTheme::contentLayoutCollectionButtonForTraitCollection(const TraitCollection& traits) const {
    return layoutButton({"icon-toggle-collection", true, 12, "Collection layout", {}, {0, 0, 0, 12}}, 1, traits);
}

Ref<Button> PVTTheme::cameraButtonForTraitCollection(const TraitCollection& traits) const {
    return makeToolbarButton({"capturevideo", true, toolbarWidth(traits), "Camera"});
}

Ref<Button> PVTTheme::searchButton() const { return makeToolbarButton({"search", true, 5, "Search"}); }

}  // namespace mixlo
