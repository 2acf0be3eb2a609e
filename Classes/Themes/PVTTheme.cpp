// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Themes/PVTTheme.h"

#include "Classes/Themes/PVTImageExtensions.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTTheme, Object) {}

namespace theme_style {

Value colorOrNull(const Ref<Color>& color) { return color ? Value(color) : Value::null(); }

void setImage(Dictionary& style, std::string_view key, const Ref<Image>& image) {
    if (image) style.set(key, Value(image));
}

Value perState(std::initializer_list<std::pair<unsigned, Ref<Image>>> images) {
    Dictionary states;
    for (const auto& [state, image] : images)
        if (image) states.set(std::to_string(state), Value(image));
    return states.empty() ? Value() : Value(std::move(states));
}

Ref<Image> tinted(std::string_view name, const Ref<Color>& tint) {
    Ref<Image> image = PVTTheme::bundleImage(name);
    return image && tint ? tintedImageWithColor(*image, *tint) : nullptr;
}

void setDetailsFonts(Dictionary& style, bool keyFont) {
    style.set("titleFont", Value(Font::boldSystemFont(17)));
    for (const char* key : {"artistFont", "artistFullScreenFont"}) style.set(key, Value(Font::systemFont(17)));
    for (const char* key : {"bpmFont", "bpmFullScreenFont", "durationFont"})
        style.set(key, Value(Font::systemFont(14)));
    if (keyFont) style.set("keyFont", Value(Font::systemFont(14)));
}

Ref<Image> templateImage(std::string_view name) {
    Ref<Image> image = PVTTheme::bundleImage(name);
    return image ? image->withRenderingMode(ImageRenderingMode::AlwaysTemplate) : nullptr;
}

}  // namespace theme_style

using namespace theme_style;

namespace {

// The tints are made once and shared, as the themes' users compare them.
struct Tints {
    Ref<Color> blue = Color::rgba(0, 122 / 255.0, 1);
    Ref<Color> inactive = Color::rgba(128 / 255.0, 128 / 255.0, 128 / 255.0);
    Ref<Color> itunes = Color::rgba(252 / 255.0, 49 / 255.0, 89 / 255.0);
    Ref<Color> spotify = Color::rgba(30 / 255.0, 215 / 255.0, 96 / 255.0);
    Ref<Color> videos = Color::rgba(58 / 255.0, 155 / 255.0, 252 / 255.0);
    Ref<Color> history = Color::rgba(1, 149 / 255.0, 0);
};

Tints& tints() { return SharedInstance<Tints>::get(); }

// The keys every drawn details view of rows and tiles answers.
enum class DetailsSet { A, B, C, D };

}  // namespace

Ref<Color> PVTTheme::blueTintColor() { return tints().blue; }
Ref<Color> PVTTheme::inactiveTintColor() { return tints().inactive; }
Ref<Color> PVTTheme::itunesTintColor() { return tints().itunes; }
Ref<Color> PVTTheme::spotifyTintColor() { return tints().spotify; }
Ref<Color> PVTTheme::videosTintColor() { return tints().videos; }
Ref<Color> PVTTheme::historyTintColor() { return tints().history; }

Ref<Image> PVTTheme::bundleImage(std::string_view name) {
    return Image::named("MediaLibrary.bundle/" + std::string(name));
}

std::string PVTTheme::bundleString(const std::string& key) {
    return localizedStringInFile(key, resourcesFolder() + "/Images/MediaLibrary.bundle/Localizable.strings")
        .value_or(key);
}

Value PVTTheme::styleNamed(std::string_view name) {
    loadTheme();
    if (auto method = styleMethods_.find(name); method != styleMethods_.end()) return Value(method->second());
    return styles_.get(name);
}

void PVTTheme::loadTheme() {
    if (loaded_) return;
    loaded_ = true;
    setupCommonStyles("itunes", itunesTintColor());
    setupCommonStyles("spotify", spotifyTintColor());
    setupCommonStyles("videos", videosTintColor());
    setupCommonStyles("history", historyTintColor());

    auto white = Color::white(1);
    setStyle("itunesStoreTableViewStyles", {{"backgroundColor", Value(white)}});
    setStyle("searchPlaceholderViewStyles", {{"label.textColor", Value(inactiveTintColor())},
                                             {"subLabel.textColor", Value(inactiveTintColor())},
                                             {"label.text", Value(bundleString("SearchNoResultsPlaceholder"))},
                                             {"image", Value::null()}});
    setStyle("previewCellViewStyles",
             {{"backgroundFillColor", Value(white)}, {"spacerColor", Value(Color::white(0.945))}});
    Dictionary preview;
    for (const char* key : {"titleColor", "artistColor", "bpmColor", "durationColor", "keyColor"})
        preview.set(key, Value(Color::white(0)));
    preview.set("backgroundFillColor", Value(white));
    setDetailsFonts(preview);
    setImage(preview, "placeholderArtworkImage", placeholderArtworkSongImage());
    setStyle("previewCellDetailsViewStyles", std::move(preview));
}

void PVTTheme::setupCommonStyles(const std::string& prefix, const Ref<Color>& tint) {
    const Value T(tint);
    auto name = [&](const char* suffix) { return prefix + suffix; };

    setStyle(name("TableViewStyles"), {{"backgroundColor", Value(backgroundColor())},
                                       {"sectionIndexColor", T},
                                       {"sectionIndexBackgroundColor", Value(Color::clear())},
                                       {"sectionIndexTrackingBackgroundColor", Value(Color::white(0.82))},
                                       {"refreshControl.tintColor", colorOrNull(refreshControlColor())},
                                       {"indicatorStyle", Value(scrollViewIndicatorStyle())}});
    setStyle(name("TableHeaderViewStyles"), {{"backgroundColor", Value(backgroundColor())},
                                             {"borderColor", Value(insetColor())},
                                             {"themeableTextColor", Value(primaryTextColor())}});
    Dictionary cell{{"backgroundFillColor", Value(backgroundColor())},
                    {"spacerColor", Value(insetColor())},
                    {"selectedBackgroundView.backgroundColor", T},
                    {"playedIndicatorColor", T},
                    {"activityIndicator.tintColor", colorOrNull(activityIndicatorColor())}};
    Dictionary contextMenu;
    if (Value image = perState({{0, bundleImage("context")}}); !image.isNil()) contextMenu.set("image", image);
    cell.set("contextMenuButton.styles", Value(contextMenu));
    setStyle(name("TableCellViewStyles"), std::move(cell));

    auto details = [&](DetailsSet set, const Ref<Image>& placeholder) {
        Dictionary d;
        d.set("titleColor", Value(primaryTextColor()));
        if (set != DetailsSet::D) d.set("highlightedColor", Value(Color::white(1)));
        if (set == DetailsSet::A) d.set("backgroundFillColor", Value(backgroundColor()));
        if (set == DetailsSet::B) d.set("backgroundFillColor", Value(alternateBackgroundColor()));
        if (set == DetailsSet::C) d.set("backgroundFillColor", Value(fullScreenQueueBackgroundColor()));
        for (const char* key :
             {"artistColor", "artistFullScreenColor", "bpmColor", "bpmFullScreenColor", "durationColor", "keyColor"})
            d.set(key, Value(primaryTextColor()));
        if (set != DetailsSet::C) d.set("keyHighlightColor", T);
        d.set("disabledColor", Value(disabledTextColor()));
        setImage(d, "inQueueImage", tinted("status-queued", tint));
        setImage(d, "inHistoryImage", tinted("status-played", tint));
        setDetailsFonts(d);
        if (set == DetailsSet::A || set == DetailsSet::C) setImage(d, "placeholderArtworkImage", placeholder);
        if (set != DetailsSet::B) {
            setImage(d, "explicitContentImage", bundleImage("icon-explicit"));
            setImage(d, "explicitContentCompactImage", bundleImage("icon-explicit-compact"));
        }
        return d;
    };
    setStyle(name("TableCellDetailsViewStyles"), details(DetailsSet::A, placeholderArtworkSongImage()));
    setStyle(name("TableCellDetailsViewVideoStyles"), details(DetailsSet::A, placeholderArtworkVideoImage()));
    setStyle(name("TableCellPlayerDetailsViewStyles"), details(DetailsSet::B, nullptr));
    setStyle(name("QueueFullScreenTableCellDetailsViewStyles"), details(DetailsSet::C, placeholderArtworkSongImage()));

    auto collectionCell = [&](const Ref<Image>& placeholder) {
        Dictionary d{{"playedIndicatorColor", T}, {"imageView.backgroundColor", Value(alternateBackgroundColor())}};
        setImage(d, "placeholderImage", placeholder);
        return d;
    };
    setStyle(name("CollectionCellViewStyles"), collectionCell(placeholderArtworkSongLargeImage()));
    setStyle(name("CollectionCellViewVideoStyles"), collectionCell(placeholderArtworkVideoLargeImage()));
    setStyle(name("CollectionCellDetailsViewStyles"), details(DetailsSet::D, nullptr));
    Dictionary gridContextMenu;
    if (Value image = perState({{0, bundleImage("context")}}); !image.isNil()) gridContextMenu.set("image", image);
    setStyle(name("CollectionCellContextMenuButtonStyles"), std::move(gridContextMenu));
    Dictionary queueButton;
    if (Value image = perState({{0, templateImage("queue")}, {4, templateImage("queue-active")}}); !image.isNil())
        queueButton.set("image", image);
    setStyle(name("QueueButtonStyles"), std::move(queueButton));
    Dictionary queuePlaceholder{{"label.textColor", Value(Color::rgba(0.541, 0.561, 0.6))}};
    setImage(queuePlaceholder, "image", bundleImage("empty-queue-" + prefix));
    setStyle(name("QueuePlaceholderViewStyles"), std::move(queuePlaceholder));

    constexpr unsigned kActive = 0x10000, kActiveHighlighted = 0x10001;
    Dictionary sort{{"titleColor", Value(Dictionary{{"0", T},
                                                    {"1", T},
                                                    {std::to_string(kActive), Value(Color::white(1))},
                                                    {std::to_string(kActiveHighlighted), Value(Color::white(1))}})},
                    {"tintColor", T},
                    {"titleFont", Value(Font::systemFont(17))}};
    if (Ref<Image> active = tinted("button-active", tint)) {
        Ref<Image> stretched = active->resizable(EdgeInsets{2, 4, 2, 4});
        sort.set("backgroundImage", perState({{kActive, stretched}, {kActiveHighlighted, stretched}}));
    }
    setStyle(name("SortButtonStyles"), std::move(sort));

    auto placeholder = [&](const char* text, const char* image) {
        Dictionary d{{"label.textColor", Value(inactiveTintColor())},
                     {"subLabel.textColor", Value(inactiveTintColor())}};
        if (text) d.set("label.text", Value(bundleString(text)));
        if (image) setImage(d, "image", bundleImage(image));
        return d;
    };
    setStyle(name("PlaceholderViewStyles"), placeholder(nullptr, nullptr));
    setStyle(name("PlaceholderViewErrorStyles"), placeholder(nullptr, "empty-error"));
    setStyle(name("PlaceholderViewNoSongsStyles"), placeholder("NoSongsPlaceholder", "empty-playlists"));
    setStyle(name("PlaceholderViewNoVideosStyles"), placeholder("NoVideosPlaceholder", "empty-playlists-video"));
    setStyle(name("itunesStoreTableCellViewStyles"), {{"backgroundFillColor", Value(backgroundColor())},
                                                      {"playerBackgroundFillColor", Value(backgroundColor())},
                                                      {"selectedBackgroundView.backgroundColor", T},
                                                      {"spacerColor", Value(insetColor())},
                                                      {"titleColor", Value(primaryTextColor())},
                                                      {"artistColor", Value(primaryTextColor())}});
    setStyle(name("itunesStoreTableSectionHeaderViewStyles"),
             {{"backgroundColor", Value(backgroundColor())}, {"titleLabel.textColor", Value(primaryTextColor())}});
}

}  // namespace mixlo
