// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include "Classes/Sampler/Presets/QOLibraryItem.h"

namespace mixlo {

// The preview of one audio item's file through the engine's record player,
// as an edit screen drives it: play and pause, the position (0 to 1) and the
// elapsed and remaining seconds refreshed every half second while open.
class AudioItemPreviewing {
public:
    virtual ~AudioItemPreviewing() = default;
    // The screen appears: the player takes the file and the refreshes start.
    virtual void open() = 0;
    // The screen goes: the refreshes stop, the player stops and is emptied.
    virtual void close() = 0;
    // Heard on the main output (no pre-cueing), the preview stops every deck first.
    virtual void playPause() = 0;
    virtual bool playing() const = 0;
    virtual void scrub(float position) = 0;
    // While the slider is held the refreshes leave the position alone.
    virtual void setDraggingSlider(bool dragging) = 0;
    // Empties the player, then deletes the item.
    virtual bool deleteItem() = 0;
    virtual float position() const = 0;
    virtual float elapsedSeconds() const = 0;
    // Negative: the time left.
    virtual float remainingSeconds() const = 0;
    // Told after each refresh and when the end of the file stopped the preview.
    virtual void setUpdateHandler(std::function<void()> handler) = 0;
};

// Makes previews; the shell installs it over the engine. With none
// installed the edit screens offer no preview.
class AudioItemPreviews {
public:
    virtual ~AudioItemPreviews() = default;
    virtual std::unique_ptr<AudioItemPreviewing> previewFor(QOLibraryItem& item) = 0;

    static AudioItemPreviews* current();
    static void setCurrent(AudioItemPreviews* previews);  // not retained; nullptr removes
};

}  // namespace mixlo
