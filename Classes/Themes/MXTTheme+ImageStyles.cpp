// SPDX-License-Identifier: GPL-3.0-or-later
// The image styles every theme builds from its bundle.
#include <string>

#include "Classes/Themes/MXTTheme.h"
#include "Classes/Themes/ThemeImages.h"

namespace mixlo {

namespace {

enum : bool { Plain = false, Device = true };
enum class Rule { A, B };

struct Single {
    const char* style;
    const char* file;
    bool device;
};

constexpr Single kSingles[] = {
    {"quendraOverlayStyles", "quendra-overlay.png", Plain},
    {"quendraWaveformStyles", "quendra-waveform.png", Plain},
    {"backgroundStyles", "background.png", Device},
    {"backgroundBottomStyles", "background-bottom.png", Device},
    {"crossfaderStyles", "crossfader.png", Plain},
    {"backgroundTurntableLeftStyles", "background-turntable-left.png", Plain},
    {"backgroundTurntableRightStyles", "background-turntable-right.png", Plain},
    {"samplerButtonCutoutLeftStyles", "button-sampler-cutout-left.png", Plain},
    {"samplerButtonCutoutRightStyles", "button-sampler-cutout-right.png", Plain},
    {"waveformDisplayLeft", "display-left.png", Plain},
    {"waveformDisplayRight", "display-right.png", Plain},
    {"samplerVolumeSliderBackgroundStyles", "slider-sampler-volume.png", Plain},
    {"portraitQuendraOverlayStyles", "portrait-quendra-overlay.png", Plain},
    {"portraitBackgroundBottomStyles", "portrait-background-bottom.png", Plain},
    {"portraitBackgroundStyles", "portrait-background.png", Device},
    {"portraitWaveformDisplayLeft", "portrait-display-left.png", Plain},
    {"portraitWaveformDisplayRight", "portrait-display-right.png", Plain},
    {"portraitCrossfaderStyles", "portrait-crossfader.png", Plain},
    {"portraitSamplerVolumeSliderBackgroundStyles", "portrait-slider-sampler-volume.png", Plain},
    {"quendraStyles", "quendra.png", Plain},
    {"speedSliderLeftStyles", "speed-slider-left.png", Plain},
    {"speedSliderRightStyles", "speed-slider-right.png", Plain},
    {"portraitBackgroundTurntableLeftStyles", "portrait-background-turntable-left.png", Plain},
    {"portraitBackgroundTurntableRightStyles", "portrait-background-turntable-right.png", Plain},
    {"portraitSpeedSliderLeftStyles", "portrait-speed-slider-left.png", Plain},
    {"portraitSpeedSliderRightStyles", "portrait-speed-slider-right.png", Plain},
    {"portraitBackgroundDrawerStyles", "portrait-background-drawer.png", Plain},
    {"portraitDeckSelectedStyles", "portrait-deck-selected.png", Device},
    {"portraitBackgroundTurntableStyles", "portrait-background-turntable.png", Device},
    {"portraitBackgroundWaveformStyles", "portrait-background-waveform.png", Device},
    {"speedSliderBackgroundStyles", "speed-slider.png", Plain},
    {"speedSliderWaveformBackgroundStyles", "speed-slider-waveform.png", Plain},
    {"backgroundTurntableLeftLeftStyles", "background-turntable-left.png", Device},
    {"backgroundTurntableRightRightStyles", "background-turntable-right.png", Device},
    {"backgroundWaveformLeftLeftStyles", "background-waveform-left.png", Device},
    {"backgroundWaveformRightRightStyles", "background-waveform-right.png", Device},
};

constexpr Single kThumbs[] = {
    {"crossfaderSliderStyles", "crossfader-knob.png", Plain},
    {"samplerVolumeSliderStyles", "knob-sampler-volume.png", Plain},
    {"portraitCrossfaderSliderStyles", "portrait-crossfader-knob.png", Plain},
    {"portraitSamplerVolumeSliderStyles", "portrait-knob-sampler-volume.png", Plain},
    {"speedSliderStyles", "speed-knob.png", Plain},
    {"volumeSliderStyles", "metering-knob.png", Plain},
    {"portraitSpeedSliderStyles", "portrait-speed-knob.png", Plain},
    {"portraitVolumeSliderStyles", "metering-knob.png", Plain},
};

struct Buttons {
    const char* style;
    const char* file;
    Rule rule;
    bool device;
};

constexpr Buttons kPressedActive[] = {
    {"playButtonStyles", "button-play.png", Rule::A, Plain},
    {"cueButtonStyles", "button-cue.png", Rule::A, Plain},
    {"automixButtonStyles", "button-automix.png", Rule::A, Plain},
    {"samplerButtonStyles", "button-sampler.png", Rule::A, Plain},
    {"waveformSamplerButtonStyles", "button-sampler-waveform.png", Rule::B, Plain},
    {"preCueButtonStyles", "button-precue.png", Rule::A, Plain},
    {"waveformButtonStyles", "button-waveform.png", Rule::A, Plain},
    {"toolsButtonStyles", "button-tools.png", Rule::A, Plain},
    {"waveformToolsButtonStyles", "button-tools-waveform.png", Rule::B, Plain},
    {"keyLockButtonStyles", "button-keylock.png", Rule::A, Plain},
    {"waveformKeyLockButtonStyles", "button-keylock-waveform.png", Rule::B, Plain},
    {"recordButtonStyles", "button-record.png", Rule::A, Plain},
    {"portraitPlayButtonStyles", "portrait-button-play.png", Rule::A, Plain},
    {"portraitWaveformButtonStyles", "portrait-button-waveform.png", Rule::A, Plain},
    {"portraitToolsButtonStyles", "portrait-button-tools.png", Rule::A, Plain},
    {"portraitRecordButtonStyles", "portrait-button-record.png", Rule::A, Plain},
    {"portraitCrossfaderSwitchLeftButtonStyles", "portrait-crossfader-switch-left.png", Rule::A, Plain},
    {"portraitCrossfaderSwitchRightButtonStyles", "portrait-crossfader-switch-right.png", Rule::A, Plain},
    {"portraitSamplerLeftButtonStyles", "portrait-button-sampler-left.png", Rule::A, Plain},
    {"portraitSamplerRightButtonStyles", "portrait-button-sampler-right.png", Rule::A, Plain},
    {"portraitWaveformToolsButtonStyles", "portrait-button-tools-waveform.png", Rule::B, Plain},
    {"portraitKeyLockButtonStyles", "portrait-button-keylock.png", Rule::A, Plain},
    {"portraitWaveformKeyLockButtonStyles", "portrait-button-keylock-waveform.png", Rule::B, Plain},
    {"portraitSamplerButtonStyles", "portrait-button-sampler.png", Rule::A, Plain},
    {"portraitAutomixButtonStyles", "portrait-button-automix.png", Rule::A, Plain},
};

constexpr Buttons kWithDisabled[] = {
    {"syncButtonStyles", "button-sync.png", Rule::A, Plain},
    {"waveformSyncButtonStyles", "button-sync-waveform.png", Rule::B, Plain},
    {"portraitSyncButtonStyles", "portrait-button-sync.png", Rule::A, Plain},
    {"portraitWaveformSyncButtonStyles", "portrait-button-sync-waveform.png", Rule::B, Plain},
};

constexpr Buttons kPressed[] = {
    {"setCueButtonStyles", "button-set.png", Rule::A, Plain},
    {"jumpCueButtonStyles", "button-jump.png", Rule::A, Plain},
    {"samplerLoadPackButtonStyles", "button-sampler-loadpack.png", Rule::A, Plain},
    {"addSongButtonStyles", "button-addsong.png", Rule::A, Plain},
    {"infoButtonStyles", "button-info.png", Rule::A, Plain},
    {"settingsButtonStyles", "button-settings.png", Rule::A, Plain},
    {"spotifyButtonStyles", "button-spotify.png", Rule::A, Plain},
    {"portraitSetCueButtonStyles", "portrait-button-set.png", Rule::A, Plain},
    {"portraitJumpCueButtonStyles", "portrait-button-jump.png", Rule::A, Plain},
    {"portraitAddSongButtonStyles", "portrait-button-addsong.png", Rule::A, Device},
    {"portraitInfoButtonStyles", "portrait-button-info.png", Rule::A, Plain},
    {"portraitSettingsButtonStyles", "portrait-button-settings.png", Rule::A, Plain},
    {"portraitSpotifyButtonStyles", "portrait-button-spotify.png", Rule::A, Plain},
    {"portraitSamplerLoadPackButtonStyles", "portrait-button-sampler-loadpack.png", Rule::A, Plain},
    {"addSongWaveformButtonStyles", "button-addsong-frameless.png", Rule::A, Plain},
    {"portraitAddSongWaveformButtonStyles", "portrait-button-addsong-frameless.png", Rule::A, Device},
};

constexpr Buttons kActive[] = {
    {"waveformModeButtonStyles", "overlay-slice.png", Rule::A, Plain},
    {"toolsBpmTabStyles", "icon-tab-bpm.png", Rule::A, Plain},
    {"toolsEqTabStyles", "icon-tab-eq.png", Rule::A, Plain},
    {"toolsFxTabStyles", "icon-tab-fx.png", Rule::A, Plain},
    {"toolsLoopTabStyles", "icon-tab-loop.png", Rule::A, Plain},
    {"toolsCuePointsTabStyles", "icon-tab-cuepoints.png", Rule::A, Plain},
    {"portraitDeck1ButtonStyles", "portrait-deck1.png", Rule::A, Plain},
    {"portraitDeck2ButtonStyles", "portrait-deck2.png", Rule::A, Plain},
};

constexpr Buttons kNormalOnly[] = {
    {"crossfaderLeftButtonStyles", "crossfader-left.png", Rule::A, Plain},
    {"crossfaderRightButtonStyles", "crossfader-right.png", Rule::A, Plain},
    {"waveformEditButtonStyles", "overlay-edit.png", Rule::A, Plain},
    {"pitchBendMinusButtonStyles", "pitchbend-minus.png", Rule::A, Plain},
    {"pitchBendPlusButtonStyles", "pitchbend-plus.png", Rule::A, Plain},
    {"powerButtonStyles", "button-off.png", Rule::A, Plain},
    {"portraitPowerButtonStyles", "portrait-button-off.png", Rule::A, Plain},
    {"portraitPitchBendMinusButtonStyles", "portrait-pitchbend-minus.png", Rule::A, Plain},
    {"portraitPitchBendPlusButtonStyles", "portrait-pitchbend-plus.png", Rule::A, Plain},
    {"waveformPitchBendMinusButtonStyles", "pitchbend-waveform-minus.png", Rule::A, Plain},
    {"waveformPitchBendPlusButtonStyles", "pitchbend-waveform-plus.png", Rule::A, Plain},
};

constexpr Buttons kEditBackgrounds[] = {
    {"samplerEditButtonStyles", "button-sampler-edit.png", Rule::A, Plain},
    {"portraitSamplerEditButtonStyles", "portrait-button-sampler-edit.png", Rule::A, Plain},
};

struct Composite {
    const char* key;
    const char* landscape;
    const char* portrait;
    bool portraitDevice;
};

constexpr Composite kTurntable[] = {
    {"turntableImage", "turntable.png", "portrait-turntable.png", Device},
    {"pinImage", "pin.png", "portrait-pin.png", Plain},
    {"needleImage", "needle-down.png", "portrait-needle-down.png", Device},
    {"needleUpImage", "needle-up.png", "portrait-needle-up.png", Device},
    {"needleMountImage", "needle-mount.png", "portrait-needle-mount.png", Plain},
    {"powerLight.image", "light.png", "portrait-light.png", Plain},
};

constexpr const char* kTableImages[] = {"vinyl.png",       "portrait-vinyl.png", "portrait-vinyl-568h.png",
                                        "vinyl-gloss.png", "vinyl-sticker.png",  "turntable-gloss.png"};

// The file of a state (0 normal, 1 pressed, 2 disabled, 4 active, 5 active
// and pressed) for the normal-state file `file`.
std::string stateFile(const std::string& file, Rule rule, unsigned state) {
    const char* word = state == 1   ? "-pressed"
                       : state == 2 ? "-disabled"
                       : state == 4 ? "-active"
                       : state == 5 ? "-active-pressed"
                                    : "";
    const std::string suffix = rule == Rule::B ? "-waveform.png" : ".png";
    const std::string stem = file.substr(0, file.size() - suffix.size());
    return stem + word + suffix;
}

}  // namespace

void MXTTheme::loadImageStyles() {
    const std::string folder = bundle_.folderName() + "/";
    auto image = [&](const std::string& file, bool device) -> Value {
        Ref<Image> found = themeImage(folder + file, device);
        return Value(found ? found : make<Image>());
    };
    auto states = [&](const Buttons& b, std::initializer_list<unsigned> which) {
        Dictionary map;
        for (unsigned s : which) map.set(std::to_string(s), image(stateFile(b.file, b.rule, s), b.device));
        return Value(std::move(map));
    };
    for (const Single& s : kSingles) setStyle(s.style, {{"image", image(s.file, s.device)}});
    for (const Single& s : kThumbs)
        setStyle(s.style,
                 {{"thumbImage", Value(Dictionary{{"0", image(s.file, s.device)}, {"1", image(s.file, s.device)}})}});
    for (const Buttons& b : kPressedActive) setStyle(b.style, {{"image", states(b, {0, 1, 4, 5})}});
    for (const Buttons& b : kWithDisabled) setStyle(b.style, {{"image", states(b, {0, 1, 4, 5, 2})}});
    for (const Buttons& b : kPressed) setStyle(b.style, {{"image", states(b, {0, 1})}});
    for (const Buttons& b : kActive) setStyle(b.style, {{"image", states(b, {0, 4})}});
    for (const Buttons& b : kNormalOnly) setStyle(b.style, {{"image", states(b, {0})}});
    for (const Buttons& b : kEditBackgrounds) setStyle(b.style, {{"backgroundImage", states(b, {0, 1, 4, 5})}});
    Dictionary landscape, portrait;
    for (const Composite& c : kTurntable) {
        landscape.set(c.key, image(c.landscape, Plain));
        portrait.set(c.key, image(c.portrait, c.portraitDevice));
    }
    landscape.set("libraryButton.themeStyleName", Value(std::string("addSongButtonStyles")));
    landscape.set("powerButton.themeStyleName", Value(std::string("powerButtonStyles")));
    portrait.set("libraryButton.themeStyleName", Value(std::string("portraitAddSongButtonStyles")));
    portrait.set("powerButton.themeStyleName", Value(std::string("portraitPowerButtonStyles")));
    setStyle("turntableStyles", std::move(landscape));
    setStyle("portraitTurntableStyles", std::move(portrait));
    Dictionary table;
    for (const char* file : kTableImages) table.set(file, image(file, Plain));
    setStyle("images", std::move(table));
}

}  // namespace mixlo
