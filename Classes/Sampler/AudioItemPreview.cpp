// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Sampler/AudioItemPreview.h"

#include "Classes/Keys/AppNotifications.h"
#include "Classes/Model/MXModel.h"

namespace mixlo {

namespace {
constexpr double kUpdateSeconds = 0.5;
}

AudioItemPreview::AudioItemPreview(QOLibraryItem& item)
    : item_(item), source_(*RecordPlayerSource::current()), player_(source_.recPlayer()) {
    finishedObserver_ = NotificationCenter::defaultCenter().addObserver(kMXPlayerDidFinishPlayback, player_.get(),
                                                                        [this](const Notification&) {
                                                                            player_->setPlaying(false);
                                                                            player_->setStartFrameInSeconds(0.0f);
                                                                            if (updateHandler_) updateHandler_();
                                                                        });
}

AudioItemPreview::~AudioItemPreview() {
    finishedObserver_->invalidate();
    stopTimer();
    player_->setURL(Value());
}

void AudioItemPreview::open() {
    stopTimer();
    player_->setURL(Value(Url::fileURL(item_.path())));
    updateTimer_ = Timer::scheduledTimer(kUpdateSeconds, true, [this](Timer&) { updateTimer(); });
}

void AudioItemPreview::close() {
    stopTimer();
    empty();
}

void AudioItemPreview::playPause() {
    MXModel& model = source_.model();
    if (!model.mixer()->preCueingPossible())
        for (const Value& v : model.turntables()) v.objectAs<Turntable>()->setIsPlaying(false);
    player_->setPlaying(!player_->playing());
}

void AudioItemPreview::scrub(float position) {
    player_->setStartFrameInSeconds(position * player_->durationInSeconds());
}

bool AudioItemPreview::deleteItem() {
    empty();
    return item_.deleteItem();
}

void AudioItemPreview::updateTimer() {
    const float current = player_->currentTimeInSeconds();
    const float duration = player_->durationInSeconds();
    if (duration > 0.0f && !dragging_) position_ = current / duration;
    elapsed_ = current;
    remaining_ = -(duration - current);
    if (updateHandler_) updateHandler_();
}

void AudioItemPreview::stopTimer() {
    if (updateTimer_) updateTimer_->invalidate();
    updateTimer_ = nullptr;
}

void AudioItemPreview::empty() {
    player_->setPlaying(false);
    player_->setURL(Value());
}

}  // namespace mixlo
