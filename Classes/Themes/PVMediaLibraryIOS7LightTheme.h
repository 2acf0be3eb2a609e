// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Themes/PVTTheme.h"

namespace mixlo {

// The library's light look (theme style 0): dark text on white.
class PVMediaLibraryIOS7LightTheme : public PVTTheme {
    MIXLO_OBJECT(PVMediaLibraryIOS7LightTheme)
public:
    PVMediaLibraryIOS7LightTheme();

    void applyTheme() override;

    Ref<Color> primaryTextColor() const override { return Color::rgba(0.184, 0.196, 0.224); }
    Ref<Color> secondaryTextColor() const override { return Color::rgba(0.522, 0.522, 0.522); }
    Ref<Color> disabledTextColor() const override { return Color::white(2.0 / 3.0); }
    Ref<Color> borderColor() const override { return Color::rgba(0.859, 0.863, 0.875); }
    Ref<Color> insetColor() const override { return Color::white(0.945); }
    Ref<Color> backgroundColor() const override { return Color::white(1); }
    Ref<Color> alternateBackgroundColor() const override { return Color::rgba(230 / 255.0, 230 / 255.0, 230 / 255.0); }
    Ref<Color> activityIndicatorColor() const override { return Color::white(0.302); }
    Ref<Color> fullscreenActivityIndicatorColor() const override { return Color::white(0.302); }
    Ref<Color> popoverBackgroundColor() const override { return Color::white(1); }
    Ref<Color> viewBackgroundColor() const override { return Color::white(1); }
    Ref<Color> searchViewBackgroundColor() const override { return Color::white(1); }
    Ref<Color> itunesStoreViewBackgroundColor() const override { return Color::white(1); }
    Ref<Color> tableRowSpacerColor() const override { return Color::rgba(0.859, 0.863, 0.875); }
    Ref<Color> tableSectionHeaderBorderColor() const override { return Color::white(0.749); }
    Ref<Color> playerBackgroundColor() const override { return Color::white(1); }
    Ref<Color> fullScreenQueueBackgroundColor() const override { return Color::rgba(0.949, 0.957, 0.969); }
    Ref<Color> barBackgroundColor() const override;
    Ref<Image> placeholderArtworkSongImage() const override { return bundleImage("placeholder-artwork-song-light"); }
    Ref<Image> placeholderArtworkSongLargeImage() const override {
        return bundleImage("placeholder-artwork-song-large-light");
    }
    Ref<Image> placeholderArtworkVideoImage() const override { return bundleImage("placeholder-artwork-video-light"); }
    Ref<Image> placeholderArtworkVideoLargeImage() const override {
        return bundleImage("placeholder-artwork-video-large-light");
    }

protected:
    void setupCommonStyles(const std::string& prefix, const Ref<Color>& tint) override;
};

// The library's dark look (theme style 1): light text on near black, with a
// light full-screen search, store lists and source switcher.
class PVMediaLibraryIOS7DarkTheme : public PVTTheme {
    MIXLO_OBJECT(PVMediaLibraryIOS7DarkTheme)
public:
    PVMediaLibraryIOS7DarkTheme();

    void applyTheme() override;

    Ref<Color> primaryTextColor() const override { return Color::white(1); }
    Ref<Color> secondaryTextColor() const override { return Color::white(0.576); }
    Ref<Color> disabledTextColor() const override { return Color::white(0.3); }
    Ref<Color> borderColor() const override { return Color::rgba(0.165, 0.173, 0.18); }
    Ref<Color> insetColor() const override { return Color::rgba(0.165, 0.173, 0.18); }
    Ref<Color> backgroundColor() const override { return Color::rgba(0.043, 0.047, 0.051); }
    Ref<Color> alternateBackgroundColor() const override { return Color::rgba(0.2, 0.2, 0.2); }
    Ref<Color> activityIndicatorColor() const override { return Color::white(1); }
    Ref<Color> fullscreenActivityIndicatorColor() const override { return Color::white(0.302); }
    Ref<Color> refreshControlColor() const override { return Color::white(1); }
    Ref<Color> popoverBackgroundColor() const override { return Color::rgba(0.043, 0.047, 0.051); }
    Ref<Color> viewBackgroundColor() const override { return Color::rgba(0.043, 0.047, 0.051); }
    Ref<Color> searchViewBackgroundColor() const override { return Color::white(1); }
    Ref<Color> itunesStoreViewBackgroundColor() const override { return Color::white(1); }
    Ref<Color> tableRowSpacerColor() const override { return Color::rgba(0.165, 0.173, 0.18); }
    Ref<Color> tableSectionHeaderBorderColor() const override { return Color::white(0.749); }
    Ref<Color> playerBackgroundColor() const override { return Color::rgba(0.18, 0.188, 0.2); }
    Ref<Color> fullScreenQueueBackgroundColor() const override { return Color::rgba(0.161, 0.169, 0.18); }
    Ref<Color> barBackgroundColor() const override;
    std::int64_t scrollViewIndicatorStyle() const override { return 2; }
    Ref<Image> placeholderArtworkSongImage() const override { return bundleImage("placeholder-artwork-song-dark"); }
    Ref<Image> placeholderArtworkSongLargeImage() const override {
        return bundleImage("placeholder-artwork-song-large-dark");
    }
    Ref<Image> placeholderArtworkVideoImage() const override { return bundleImage("placeholder-artwork-video-dark"); }
    Ref<Image> placeholderArtworkVideoLargeImage() const override {
        return bundleImage("placeholder-artwork-video-large-dark");
    }

protected:
    void setupCommonStyles(const std::string& prefix, const Ref<Color>& tint) override;
};

}  // namespace mixlo
