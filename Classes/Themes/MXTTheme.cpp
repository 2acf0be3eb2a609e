// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Themes/MXTTheme.h"

#include <filesystem>

#include "Classes/Themes/ThemeKeys.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace {
Value optionalString(const std::optional<std::string>& s) { return s ? Value(*s) : Value(); }
}  // namespace

MIXLO_DEFINE_CLASS(MXTTheme, Object) {
    builder.mainThreadOnly()
        .property("name", [](MXTTheme& t) { return optionalString(t.name()); })
        .property("iconName", [](MXTTheme& t) { return Value(t.iconName()); })
        .property(
            "attributedName", [](MXTTheme& t) { return Value(t.attributedName()); },
            [](MXTTheme& t, const Value& v) { t.setAttributedName(v.objectAs<AttributedString>()); })
        .property(
            "styles", [](MXTTheme& t) { return Value(t.styles()); },
            [](MXTTheme& t, const Value& v) { t.setStyles(v.dictionaryValue()); })
        .property("loaded", &MXTTheme::isLoaded, &MXTTheme::setLoaded)
        .property("enabled", &MXTTheme::isEnabled, &MXTTheme::setEnabled);
}

std::string ThemeBundle::folderName() const { return std::filesystem::path(path).filename().string(); }

std::optional<ThemeBundle> ThemeBundle::named(const std::string& name) {
    ThemeBundle bundle;
    bundle.path = resourcesFolder() + "/Images/" + name + ".bundle";
    std::error_code ec;
    if (!std::filesystem::is_directory(bundle.path, ec)) return std::nullopt;
    const std::string infoPath = bundle.path + "/Info.plist";
    if (!std::filesystem::is_regular_file(infoPath, ec)) return std::nullopt;
    Value info = PropertyList::readFile(infoPath);
    if (info.kind() != Value::Kind::Dictionary) return std::nullopt;
    bundle.info = info.dictionaryValue();
    return bundle;
}

std::optional<std::string> MXTTheme::name() const {
    Value v = bundle_.info.get(kMXTThemeNameKey);
    if (!v.isString()) return std::nullopt;
    return v.stringValue();
}

std::string MXTTheme::iconName() const {
    Value icon = bundle_.info.get(kMXTThemeIconNameKey);
    return bundle_.folderName() + "/" + (icon.isString() ? icon.stringValue() : std::string());
}

Ref<AttributedString> MXTTheme::attributedName() {
    if (attributedName_) return attributedName_;
    Value html = bundle_.info.get(kMXTThemeAttributedNameKey);
    if (!html.isString()) return nullptr;
    attributedName_ = ThemeHtml::attributedString(html.stringValue());
    return attributedName_;
}

void MXTTheme::loadTheme() {
    loadImageStyles();
    loaded_ = true;
}

void MXTTheme::setColourStyles(const ColourStyles& c) {
    auto map = [](std::initializer_list<std::pair<const char*, Ref<Color>>> entries) {
        Dictionary d;
        for (const auto& [state, colour] : entries) d.set(state, Value(colour));
        return Value(std::move(d));
    };
    const Ref<Color> white = Color::white(1), dimmed = Color::white(1, 0.8);
    setStyle("toolsBackgroundStyles", {{"backgroundColor", Value(c.toolsBackground)}});
    setStyle("toolsTurntableToolBarBackgroundStyles", {{"backgroundColor", Value(c.toolsToolBarBackground)}});
    setStyle("toolsToolBarButtonStyles", {{"titleColor", map({{"0", white},
                                                              {"1", dimmed},
                                                              {"4", c.toolBarTitleSelected},
                                                              {"5", c.toolBarTitleSelectedHighlighted}})}});
    setStyle("toolsLoopingAutoLoopButtonStyles",
             {{"backgroundColor", map({{"4", c.autoLoopSelected}, {"5", c.autoLoopSelectedHighlighted}})}});
    setStyle("samplerSamplePackLabelStyles", {{"textColor", Value(c.samplePackText)}});
    setStyle("waveformSlipModeButtonStyles", {{"shadowColor", map({{"4", c.slipModeShadow}, {"5", c.slipModeShadow}})},
                                              {"shadowRadius", Value(Dictionary{{"4", Value(4.0)}, {"5", Value(4.0)}})},
                                              {"titleColor", map({{"0", c.slipModeTitle},
                                                                  {"1", c.slipModeTitleActive},
                                                                  {"4", c.slipModeTitleActive},
                                                                  {"5", c.slipModeTitleActive}})}});
}

}  // namespace mixlo
