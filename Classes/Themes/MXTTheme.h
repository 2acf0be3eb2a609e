// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "Classes/App/Support/ThemeHtml.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/ui/Color.h"

namespace mixlo {

// A theme bundle as the themes read it: its folder and its Info.plist.
struct ThemeBundle {
    std::string path;  // "<resources>/Images/<name>.bundle"
    Dictionary info;
    // The folder's last component, "<name>.bundle".
    std::string folderName() const;
    // The bundle of that name under the resources' Images folder; none when
    // the folder or a readable Info.plist holding a dictionary is missing.
    static std::optional<ThemeBundle> named(const std::string& name);
};

// One look of the deck screens: a bundle and the style dictionary built from
// its images. Every key a theme does not define reads the style of that name,
// so a control reads its style by a plain key lookup. Main thread only.
class MXTTheme : public Object {
    MIXLO_OBJECT(MXTTheme)
public:
    // The style set by every theme; a 4-inch phone gets the "568h" files of
    // the images marked device-specific.
    static constexpr int kStyleCount = 113;
    static constexpr int kPlainLookups = 240, kDeviceLookups = 17;

    MXTTheme() = default;
    explicit MXTTheme(ThemeBundle bundle) : bundle_(std::move(bundle)) {}

    const ThemeBundle& bundle() const { return bundle_; }
    void setBundle(ThemeBundle bundle) { bundle_ = std::move(bundle); }
    const Dictionary& styles() const { return styles_; }
    void setStyles(Dictionary styles) { styles_ = std::move(styles); }
    bool isLoaded() const { return loaded_; }
    void setLoaded(bool loaded) { loaded_ = loaded; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // The bundle's "MXTThemeName"; none when absent.
    std::optional<std::string> name() const;
    // "<name>.bundle/<MXTThemeIconName>", for the named-image lookup.
    std::string iconName() const;
    // The display name from the bundle's HTML, read on first use and kept;
    // null (and tried again next time) without one or when it reads as nothing.
    Ref<AttributedString> attributedName();
    void setAttributedName(Ref<AttributedString> name) { attributedName_ = std::move(name); }

    // Builds the image styles (replacing entries of the same names) and marks
    // the theme loaded; subclasses add their colour styles after it.
    virtual void loadTheme();

    Value valueForUndefinedKey(std::string_view key) override { return styles_.get(key); }

protected:
    // The colours a theme's six colour styles differ in.
    struct ColourStyles {
        Ref<Color> toolsBackground, toolsToolBarBackground;
        Ref<Color> toolBarTitleSelected, toolBarTitleSelectedHighlighted;
        Ref<Color> autoLoopSelected, autoLoopSelectedHighlighted;
        Ref<Color> samplePackText;
        Ref<Color> slipModeShadow, slipModeTitle, slipModeTitleActive;
    };
    void setColourStyles(const ColourStyles& colours);
    void setStyle(std::string_view name, Dictionary style) { styles_.set(name, Value(std::move(style))); }

private:
    void loadImageStyles();

    ThemeBundle bundle_;
    Dictionary styles_;
    bool loaded_ = false, enabled_ = false;
    Ref<AttributedString> attributedName_;
};

}  // namespace mixlo
