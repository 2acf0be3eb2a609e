// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/runtime/ClassInfo.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace mixlo {
class Button;
class BarButtonItem;
struct TraitCollection;
}  // namespace mixlo

namespace mixlo {

// What the media library's views read of the current theme when they are
// made, beside their styles.
struct PVTThemeAppearance {
    bool hidesBarHairline = false;      // navigation and tab bars of the library draw no hairline
    Ref<Color> activityIndicatorColor;  // the colour of a new spinner; null: its own
};

// A look of the media library: style dictionaries by name, built once from
// the theme's colours for each source ("itunes", "spotify", "videos",
// "history" followed by a suffix) and for the fixed names. A view asks the
// theme for its style name by key and sets each entry of the answer on
// itself. Style values are `Value`s: colours, fonts, images, strings,
// numbers, the null value (sets nil) and, for per-state keys, dictionaries
// keyed by the control state's number. An image missing from the bundle
// leaves its key out. Main thread.
class PVTTheme : public Object {
    MIXLO_OBJECT(PVTTheme)
public:
    // A theme with all its styles built (one made by class name builds them
    // when first asked for a style).
    template <class T>
    static Ref<T> make() {
        Ref<T> theme = mixlo::make<T>();
        theme->loadTheme();
        return theme;
    }

    const Dictionary& styles() {
        loadTheme();
        return styles_;
    }
    // The style of a name: a style method of that name first, else the
    // stored style; nil when neither has it.
    Value styleNamed(std::string_view name);

    // Called when the theme becomes current, before it is announced.
    virtual void applyTheme() {}
    const PVTThemeAppearance& appearance() const { return appearance_; }

    Ref<Font> defaultFontWithSize(double size) const { return Font::systemFont(size); }

    // A system button with the title in system 17, fitted and 16 points wider.
    Ref<Button> buttonWithTitle(const std::string& title) const;
    // Bar button items: plain (the first two) and done.
    Ref<BarButtonItem> barButtonItemWithTitle(std::string title, std::function<void()> action) const;
    Ref<BarButtonItem> alternateBarButtonItemWithTitle(std::string title, std::function<void()> action) const;
    Ref<BarButtonItem> doneBarButtonItemWithTitle(std::string title, std::function<void()> action) const;

    // Toolbar buttons, a new one on each call: one image fitted and widened
    // (more at a regular horizontal size class), labelled for speech from the
    // main strings table. The screens set their tint and actions.
    Ref<Button> sourceButton(int source, const TraitCollection& traits) const;
    Ref<Button> displayModeButtonForTraitCollection(const TraitCollection& traits) const;
    Ref<Button> themeButtonForTraitCollection(const TraitCollection& traits) const;
    // Shows "PVMediaPreviewModeEnabled" as it stands when the button is made.
    Ref<Button> previewModeButtonForTraitCollection(const TraitCollection& traits) const;
    // Tagged with the content layout they choose: 0 list, 1 grid.
    Ref<Button> contentLayoutTableButtonForTraitCollection(const TraitCollection& traits) const;
    Ref<Button> contentLayoutCollectionButtonForTraitCollection(const TraitCollection& traits) const;
    Ref<Button> cameraButtonForTraitCollection(const TraitCollection& traits) const;
    Ref<Button> searchButton() const;

    // Colours and images; nil in the base.
    virtual Ref<Color> primaryTextColor() const { return nullptr; }
    virtual Ref<Color> secondaryTextColor() const { return nullptr; }
    virtual Ref<Color> highlightedTextColor() const { return nullptr; }
    virtual Ref<Color> disabledTextColor() const { return nullptr; }
    virtual Ref<Color> borderColor() const { return nullptr; }
    virtual Ref<Color> insetColor() const { return nullptr; }
    virtual Ref<Color> backgroundColor() const { return nullptr; }
    virtual Ref<Color> alternateBackgroundColor() const { return nullptr; }
    virtual Ref<Color> activityIndicatorColor() const { return nullptr; }
    virtual Ref<Color> fullscreenActivityIndicatorColor() const { return nullptr; }
    virtual Ref<Color> refreshControlColor() const { return nullptr; }
    virtual Ref<Color> popoverBackgroundColor() const { return nullptr; }
    virtual Ref<Color> viewBackgroundColor() const { return nullptr; }
    virtual Ref<Color> searchViewBackgroundColor() const { return nullptr; }
    virtual Ref<Color> itunesStoreViewBackgroundColor() const { return nullptr; }
    virtual Ref<Color> tableRowSpacerColor() const { return nullptr; }
    virtual Ref<Color> tableSectionHeaderBorderColor() const { return nullptr; }
    virtual Ref<Color> playerBackgroundColor() const { return nullptr; }
    virtual Ref<Color> fullScreenQueueBackgroundColor() const { return nullptr; }
    virtual Ref<Color> barBackgroundColor() const { return nullptr; }
    virtual std::int64_t scrollViewIndicatorStyle() const { return 0; }
    virtual Ref<Image> placeholderArtworkSongImage() const { return nullptr; }
    virtual Ref<Image> placeholderArtworkSongLargeImage() const { return nullptr; }
    virtual Ref<Image> placeholderArtworkVideoImage() const { return nullptr; }
    virtual Ref<Image> placeholderArtworkVideoLargeImage() const { return nullptr; }

    // The tints, shared by every theme of the process.
    static Ref<Color> blueTintColor();
    static Ref<Color> inactiveTintColor();
    static Ref<Color> itunesTintColor();
    static Ref<Color> spotifyTintColor();
    static Ref<Color> videosTintColor();
    static Ref<Color> historyTintColor();

    // "MediaLibrary.bundle/<name>" from the shipped images; null when missing.
    static Ref<Image> bundleImage(std::string_view name);
    // A text of the library bundle's strings; the key itself when it has none.
    static std::string bundleString(const std::string& key);

    PVTTheme() = default;

protected:
    // Builds every style, once: the four sources, then the fixed names.
    void loadTheme();
    // The styles of one source (prefix and tint); subclasses add theirs after this.
    virtual void setupCommonStyles(const std::string& prefix, const Ref<Color>& tint);
    void setStyle(const std::string& name, Dictionary style) { styles_.set(name, Value(std::move(style))); }
    // Stores the very style of `original` under `alias` too.
    void aliasStyle(const std::string& alias, const std::string& original) {
        styles_.set(alias, styles_.get(original));
    }
    // A style method: answers its name with a dictionary built on each call.
    void addStyleMethod(std::string name, std::function<Dictionary()> method) {
        styleMethods_[std::move(name)] = std::move(method);
    }
    Value valueForUndefinedKey(std::string_view key) override { return styleNamed(key); }

    PVTThemeAppearance appearance_;

private:
    bool loaded_ = false;
    Dictionary styles_;
    std::map<std::string, std::function<Dictionary()>, std::less<>> styleMethods_;
};

// Style values.
namespace theme_style {
// A colour, or the null value when there is none.
Value colorOrNull(const Ref<Color>& color);
// Sets `key` to `image` when there is one (a style holds no missing image).
void setImage(Dictionary& style, std::string_view key, const Ref<Image>& image);
// A dictionary keyed by control states, holding the images that exist.
Value perState(std::initializer_list<std::pair<unsigned, Ref<Image>>> images);
// The bundle image tinted with `tint`; null when missing.
Ref<Image> tinted(std::string_view name, const Ref<Color>& tint);
// The fonts of a drawn details view: bold 17 title, 17 artist, 14 tempo,
// duration and (with `keyFont`) key.
void setDetailsFonts(Dictionary& style, bool keyFont = true);
// The bundle image drawn as a template; null when missing.
Ref<Image> templateImage(std::string_view name);
}  // namespace theme_style

}  // namespace mixlo
