// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/AppAudioItemPreviews.h"

#include "Classes/Sampler/AudioItemPreview.h"
#include "Classes/Sampler/RecordPlayerSource.h"

namespace mixlo {

namespace {
class Preview final : public AudioItemPreviewing {
public:
    explicit Preview(QOLibraryItem& item) : preview_(item) {}
    void open() override { preview_.open(); }
    void close() override { preview_.close(); }
    void playPause() override { preview_.playPause(); }
    bool playing() const override { return preview_.playing(); }
    void scrub(float position) override { preview_.scrub(position); }
    void setDraggingSlider(bool dragging) override { preview_.setDraggingSlider(dragging); }
    bool deleteItem() override { return preview_.deleteItem(); }
    float position() const override { return preview_.position(); }
    float elapsedSeconds() const override { return preview_.elapsedSeconds(); }
    float remainingSeconds() const override { return preview_.remainingSeconds(); }
    void setUpdateHandler(std::function<void()> handler) override { preview_.setUpdateHandler(std::move(handler)); }

private:
    AudioItemPreview preview_;
};
}  // namespace

std::unique_ptr<AudioItemPreviewing> AppAudioItemPreviews::previewFor(QOLibraryItem& item) {
    // The engine is up before any screen; without its record player there is nothing to hear.
    if (!RecordPlayerSource::current()) return nullptr;
    return std::make_unique<Preview>(item);
}

}  // namespace mixlo
