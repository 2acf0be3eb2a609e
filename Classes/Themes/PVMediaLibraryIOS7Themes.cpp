// SPDX-License-Identifier: GPL-3.0-or-later
// The light and dark themes: their per-source additions, their style
// methods (built on each lookup) and the defaults they set when they become current.
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaLibraryIOS7LightTheme, PVTTheme) {}
MIXLO_DEFINE_CLASS(PVMediaLibraryIOS7DarkTheme, PVTTheme) {}

using namespace theme_style;

namespace {

Ref<Color> rgb(double r, double g, double b) { return Color::rgba(r, g, b); }
Ref<Color> white(double w) { return Color::white(w); }

// What the two themes' style methods differ in.
struct MethodColours {
    Ref<Color> albumsTitle, albumsBackground;
    std::int64_t barStyle;
    Ref<Color> divider, navigationTitle;
    Ref<Color> nowPlayingBackground, nowPlayingBorder, nowPlayingText, nowPlayingDetails;
    Ref<Color> sessionActionTint;
};

Dictionary nowPlayingHeader(const PVTTheme& theme, const MethodColours& c) {
    Dictionary d{{"themeableBackgroundColor", Value(c.nowPlayingBackground)},
                 {"borderColor", Value(c.nowPlayingBorder)},
                 {"themeableTextColor", Value(c.nowPlayingText)}};
    setImage(d, "currentTrackImageView.image", PVTTheme::bundleImage("icon-nowplaying"));
    setImage(d, "defaultArtworkImage", theme.placeholderArtworkSongLargeImage());
    const Ref<Color> grey = rgb(0.541, 0.561, 0.6);
    struct Label {
        const char* name;
        Ref<Font> font;
        Ref<Color> color;
    };
    for (const Label& label : {Label{"currentTrackLabel", Font::systemFont(12), grey},
                               Label{"titleLabel", Font::boldSystemFont(17), c.nowPlayingText},
                               Label{"artistLabel", Font::systemFont(17), c.nowPlayingText},
                               Label{"keyLabel", Font::systemFont(14), c.nowPlayingDetails},
                               Label{"bpmLabel", Font::systemFont(14), c.nowPlayingDetails},
                               Label{"countLabel", Font::systemFont(14), c.nowPlayingDetails}}) {
        d.set(std::string(label.name) + ".themeableFont", Value(label.font));
        d.set(std::string(label.name) + ".themeableTextColor", Value(label.color));
    }
    return d;
}

}  // namespace

// Both themes answer the same style methods with their own colours.
static void addStyleMethods(PVTTheme& theme, MethodColours c,
                            const std::function<void(std::string, std::function<Dictionary()>)>& add) {
    add("queueFullScreenTableViewStyles", [&theme] {
        return Dictionary{{"backgroundColor", Value(theme.fullScreenQueueBackgroundColor())},
                          {"sectionIndexColor", Value(PVTTheme::itunesTintColor())},
                          {"sectionIndexBackgroundColor", Value(Color::clear())},
                          {"sectionIndexTrackingBackgroundColor", Value(white(0.82))}};
    });
    add("albumsTableCellDetailsViewStyles", [&theme, c] {
        Dictionary d;
        for (const char* key :
             {"titleColor", "artistFullScreenColor", "bpmColor", "bpmFullScreenColor", "durationColor"})
            d.set(key, Value(c.albumsTitle));
        d.set("artistColor", Value(rgb(0.647, 0.663, 0.694)));
        d.set("highlightedColor", Value(white(1)));
        d.set("backgroundFillColor", Value(c.albumsBackground));
        d.set("disabledColor", Value(theme.disabledTextColor()));
        setDetailsFonts(d, false);
        return d;
    });
    add("tabBarStyles", [c] { return Dictionary{{"barStyle", Value(c.barStyle)}, {"borderColor", Value(c.divider)}}; });
    add("containerViewStyles", [c] { return Dictionary{{"dividerColor", Value(c.divider)}}; });
    add("navigationTitleViewStyles", [c] {
        return Dictionary{{"titleLabel.textColor", Value(c.navigationTitle)},
                          {"infoLabel.textColor", Value(rgb(0.616, 0.635, 0.671))}};
    });
    add("spotifyNowPlayingTableHeaderViewStyles", [&theme, c] { return nowPlayingHeader(theme, c); });
    add("spotifyMatchPlaceholderViewStyles", [] {
        return Dictionary{{"label.textColor", Value(rgb(0.541, 0.561, 0.6))}};
    });
    add("spotifySessionStatusPlaceholderViewStyles", [c] {
        return Dictionary{{"label.textColor", Value(rgb(0.541, 0.561, 0.6))},
                          {"subLabel.textColor", Value(rgb(0.541, 0.561, 0.6))},
                          {"actionButton.tintColor", Value(c.sessionActionTint)}};
    });
    add("documentsTableCellViewStyles", [&theme] {
        Dictionary d = theme.styles().get("itunesTableCellViewStyles").dictionaryValue();
        d.set("fileSizeLabel.themeableFont", Value(Font::systemFont(12)));
        d.set("fileSizeLabel.themeableTextColor", Value(PVTTheme::itunesTintColor()));
        return d;
    });
}

namespace {

struct LightBar {
    Ref<Color> color = Color::rgba(0.973, 0.973, 0.973);
};
struct DarkBar {
    Ref<Color> color = Color::rgba(0.114, 0.122, 0.122);
};

}  // namespace

PVMediaLibraryIOS7LightTheme::PVMediaLibraryIOS7LightTheme() {
    addStyleMethods(*this,
                    {rgb(0.184, 0.196, 0.224), white(1), 0, rgb(0.859, 0.863, 0.875), rgb(0.184, 0.196, 0.224),
                     white(1), white(0.945), rgb(0.184, 0.196, 0.224), rgb(0.184, 0.196, 0.224), spotifyTintColor()},
                    [this](std::string name, std::function<Dictionary()> method) {
                        addStyleMethod(std::move(name), std::move(method));
                    });
}

PVMediaLibraryIOS7DarkTheme::PVMediaLibraryIOS7DarkTheme() {
    addStyleMethods(*this,
                    {white(1), rgb(0.043, 0.047, 0.051), 1, rgb(0.165, 0.173, 0.18), white(1), rgb(0.043, 0.047, 0.051),
                     rgb(0.165, 0.173, 0.18), white(1), rgb(0.541, 0.561, 0.6), itunesTintColor()},
                    [this](std::string name, std::function<Dictionary()> method) {
                        addStyleMethod(std::move(name), std::move(method));
                    });
}

Ref<Color> PVMediaLibraryIOS7LightTheme::barBackgroundColor() const { return SharedInstance<LightBar>::get().color; }
Ref<Color> PVMediaLibraryIOS7DarkTheme::barBackgroundColor() const { return SharedInstance<DarkBar>::get().color; }

void PVMediaLibraryIOS7LightTheme::applyTheme() {
    appearance_.hidesBarHairline = true;
    appearance_.activityIndicatorColor = activityIndicatorColor();
}

void PVMediaLibraryIOS7DarkTheme::applyTheme() {
    appearance_.hidesBarHairline = true;
    appearance_.activityIndicatorColor = white(1);
}

void PVMediaLibraryIOS7LightTheme::setupCommonStyles(const std::string& prefix, const Ref<Color>& tint) {
    PVTTheme::setupCommonStyles(prefix, tint);
    auto name = [&](const char* suffix) { return prefix + suffix; };
    setStyle(name("NavigationBarStyles"),
             {{"borderColor", Value(borderColor())}, {"barStyle", Value(std::int64_t{0})}});
    setStyle(name("TableSectionHeaderViewStyles"),
             {{"backgroundColor", Value(backgroundColor())}, {"themeableTextColor", Value(rgb(0.522, 0.522, 0.522))}});
    setStyle(name("CollectionViewStyles"), {{"backgroundColor", Value(backgroundColor())},
                                            {"refreshControl.tintColor", Value::null()},
                                            {"indicatorStyle", Value(scrollViewIndicatorStyle())}});
    setStyle(name("QueueFullScreenTableCellViewStyles"),
             {{"backgroundFillColor", Value(fullScreenQueueBackgroundColor())},
              {"spacerColor", Value(rgb(0.808, 0.82, 0.835))},
              {"selectedBackgroundView.backgroundColor", Value(tint)},
              {"playedIndicatorColor", Value(tint)}});
    // The full-screen search, store lists and source switcher look as the rest: the very same styles.
    const std::pair<std::string, std::string> same[] = {
        {name("SearchFullScreenTableViewStyles"), name("TableViewStyles")},
        {name("SearchFullScreenTableCellViewStyles"), name("TableCellViewStyles")},
        {name("SearchFullScreenTableCellDetailsViewStyles"), name("TableCellDetailsViewStyles")},
        {name("SearchFullScreenTableHeaderViewStyles"), name("TableHeaderViewStyles")},
        {name("SearchFullScreenTableSectionHeaderViewStyles"), name("TableSectionHeaderViewStyles")},
        {name("SearchFullScreenNavigationBarStyles"), name("NavigationBarStyles")},
        {name("itunesStoreFullScreenTableCellViewStyles"), name("itunesStoreTableCellViewStyles")},
        {name("itunesStoreFullScreenTableSectionHeaderViewStyles"), name("itunesStoreTableSectionHeaderViewStyles")},
        {name("SourceSwitcherNavigationBarStyles"), name("NavigationBarStyles")},
    };
    for (const auto& [alias, original] : same) aliasStyle(alias, original);
}

void PVMediaLibraryIOS7DarkTheme::setupCommonStyles(const std::string& prefix, const Ref<Color>& tint) {
    PVTTheme::setupCommonStyles(prefix, tint);
    auto name = [&](const char* suffix) { return prefix + suffix; };
    const Value T(tint);
    const Value ink(rgb(0.184, 0.196, 0.224)), grey(rgb(0.522, 0.522, 0.522)), paper(white(1));
    setStyle(name("NavigationBarStyles"),
             {{"borderColor", Value(borderColor())}, {"barStyle", Value(std::int64_t{1})}});
    setStyle(name("TableSectionHeaderViewStyles"),
             {{"backgroundColor", Value(backgroundColor())}, {"label.textColor", Value(white(0.576))}});
    setStyle(name("CollectionViewStyles"), {{"backgroundColor", Value(backgroundColor())},
                                            {"refreshControl.tintColor", Value(activityIndicatorColor())},
                                            {"indicatorStyle", Value(scrollViewIndicatorStyle())}});
    setStyle(name("QueueFullScreenTableCellViewStyles"),
             {{"backgroundFillColor", Value(fullScreenQueueBackgroundColor())},
              {"spacerColor", Value(rgb(0.271, 0.278, 0.302))},
              {"selectedBackgroundView.backgroundColor", T},
              {"playedIndicatorColor", T}});
    setStyle(name("SearchFullScreenTableViewStyles"),
             {{"backgroundColor", paper},
              {"sectionIndexColor", T},
              {"sectionIndexBackgroundColor", Value(Color::clear())},
              {"sectionIndexTrackingBackgroundColor", Value(white(0.82))},
              {"refreshControl.tintColor", Value(fullscreenActivityIndicatorColor())},
              {"indicatorStyle", Value(std::int64_t{0})}});
    setStyle(name("SearchFullScreenTableCellViewStyles"), {{"backgroundFillColor", paper},
                                                           {"spacerColor", Value(white(0.945))},
                                                           {"selectedBackgroundView.backgroundColor", T},
                                                           {"playedIndicatorColor", T},
                                                           {"activityIndicator.color", Value(white(0.302))}});
    Dictionary details;
    for (const char* key :
         {"titleColor", "artistColor", "artistFullScreenColor", "bpmColor", "bpmFullScreenColor", "durationColor"})
        details.set(key, ink);
    details.set("highlightedColor", paper);
    details.set("backgroundFillColor", paper);
    details.set("disabledColor", Value(disabledTextColor()));
    setImage(details, "inQueueImage", tinted("status-queued", tint));
    setImage(details, "inHistoryImage", tinted("status-played", tint));
    setDetailsFonts(details);
    setImage(details, "explicitContentImage", bundleImage("icon-explicit"));
    setImage(details, "explicitContentCompactImage", bundleImage("icon-explicit-compact"));
    setStyle(name("SearchFullScreenTableCellDetailsViewStyles"), std::move(details));
    setStyle(name("SearchFullScreenTableHeaderViewStyles"), {{"themeableBackgroundColor", paper},
                                                             {"borderColor", Value(white(0.945))},
                                                             {"themeableTextColor", ink},
                                                             {"tintColor", T}});
    setStyle(name("SearchFullScreenTableSectionHeaderViewStyles"),
             {{"backgroundColor", paper}, {"label.textColor", grey}});
    const Value lightBorder(rgb(0.859, 0.863, 0.875));
    setStyle(name("SearchFullScreenNavigationBarStyles"),
             {{"borderColor", lightBorder}, {"barStyle", Value(std::int64_t{0})}, {"tintColor", T}});
    setStyle(name("itunesStoreFullScreenTableCellViewStyles"), {{"backgroundFillColor", paper},
                                                                {"selectedBackgroundView.backgroundColor", T},
                                                                {"playerBackgroundFillColor", paper},
                                                                {"spacerColor", Value(white(0.945))},
                                                                {"titleColor", ink},
                                                                {"artistColor", ink}});
    setStyle(name("itunesStoreFullScreenTableSectionHeaderViewStyles"),
             {{"backgroundColor", paper}, {"titleLabel.textColor", grey}});
    setStyle(name("SourceSwitcherNavigationBarStyles"),
             {{"borderColor", lightBorder}, {"barStyle", Value(std::int64_t{0})}, {"tintColor", T}});
}

}  // namespace mixlo
