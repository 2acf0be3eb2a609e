// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Sampler/QOAudioSamplerContainer.h"

#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Sampler.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOAudioSamplerContainer, Object) {
    builder.mainThreadOnly();
    using C = QOAudioSamplerContainer;
    builder.property("samplerConnected", &C::samplerConnected);
    builder.property("samplesOnPlayerInitialized", &C::samplesOnPlayerInitialized);
    builder.property("turntable1", &C::turntable1);
    builder.property("turntable2", &C::turntable2);
    builder.property("volume", &C::volume, &C::setVolume);
    for (std::uint64_t n = 1; n <= Sampler::playerCount; ++n) {
        builder.property(format("player%lu", n), [n](C& c) { return Value(c.playerAtBus(n - 1)); });
        // Write-only in effect: the volumes live in the model and the players.
        builder.property(
            format("volume%lu", n), [](C&) { return Value(); },
            [n](C& c, const Value& v) { c.setVolumeAtBus(v.floatValue(), n - 1); });
    }
}

QOAudioSamplerContainer::QOAudioSamplerContainer(std::vector<Ref<QOAbstractAudioSampler>> audioSamplers)
    : audioSamplers_(std::move(audioSamplers)) {
    WeakRef<QOAudioSamplerContainer> weak(this);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver(kQOSamplerWillAppear, nullptr, [weak](const Notification&) {
        if (Ref<QOAudioSamplerContainer> self = weak.lock()) self->handleSamplerDidAppear();
    }));
    observers_.push_back(center.addObserver(kQOSamplerWillDisappear, nullptr, [weak](const Notification&) {
        if (Ref<QOAudioSamplerContainer> self = weak.lock()) self->handleSamplerWillDisappear();
    }));
}

QOAudioSamplerContainer::~QOAudioSamplerContainer() {
    for (const Ref<NotificationObserver>& observer : observers_) observer->invalidate();
}

bool QOAudioSamplerContainer::samplerConnected() const {
    return !audioSamplers_.empty() && audioSamplers_.front()->samplerConnected();
}

Ref<QOAbstractAudioSampler> QOAudioSamplerContainer::samplerNumber(std::uint64_t number) const {
    if (number == 0 || number > audioSamplers_.size()) return nullptr;
    return audioSamplers_[number - 1];
}

Ref<QOAbstractAudioSampler> QOAudioSamplerContainer::samplerForBus(std::uint64_t* bus) const {
    std::uint64_t local = *bus;
    for (const Ref<QOAbstractAudioSampler>& sampler : audioSamplers_) {
        if (local < sampler->numPlayers()) {
            *bus = local;
            return sampler;
        }
        local -= sampler->numPlayers();
    }
    return nullptr;
}

Ref<QOAudioFilePlayer> QOAudioSamplerContainer::playerAtBus(std::uint64_t bus) const {
    Ref<QOAbstractAudioSampler> sampler = samplerForBus(&bus);
    if (!sampler) {
        // The pads a deck lacks (9 to 12 on a phone) are reported as the deck would.
        log("Warning: accessing invalid sample player %lu in %@", bus, className());
        return nullptr;
    }
    return sampler->playerAtBus(bus);
}

void QOAudioSamplerContainer::setVolume(float volume) {
    volume_ = volume;
    for (const Ref<QOAbstractAudioSampler>& sampler : audioSamplers_) sampler->setVolume(volume);
}

void QOAudioSamplerContainer::setVolumeAtBus(float volume, std::uint64_t bus) {
    if (Ref<QOAbstractAudioSampler> sampler = samplerForBus(&bus)) sampler->setVolumeAtBus(volume, bus);
}

void QOAudioSamplerContainer::addSampler() {
    for (const Ref<QOAbstractAudioSampler>& sampler : audioSamplers_) sampler->addSampler();
    initSamplesOnPlayers();
}

void QOAudioSamplerContainer::removeSampler() {
    Ref<Sampler> model = currentModel().sampler();
    if (model && model->playing()) model->setPlaying(false);
    for (const Ref<QOAbstractAudioSampler>& sampler : audioSamplers_) sampler->removeSampler();
}

void QOAudioSamplerContainer::initSamplesOnPlayers() {
    if (samplesOnPlayerInitialized_) return;
    // Set first: the pads' new files reach the engine through the controller's
    // binding, whose "sampler" accessor must not restore them a second time.
    samplesOnPlayerInitialized_ = true;
    Ref<Sampler> model = currentModel().sampler();
    if (!model) return;
    for (const Value& v : model->players()) {
        Ref<SamplePlayer> pad = v.objectAs<SamplePlayer>();
        const Value path = UserDefaults::standard().objectForKey(sampleNameForPlayerKey(pad->number()));
        if (path.isString() && !path.stringValue().empty()) pad->setFilePath(path);
    }
}

void QOAudioSamplerContainer::handleSamplerDidAppear() {
    for (const Ref<QOAbstractAudioSampler>& sampler : audioSamplers_)
        sampler->setShouldRemoveSamplerWhenPlaybackFinished(false);
    addSampler();
}

void QOAudioSamplerContainer::handleSamplerWillDisappear() {
    Ref<Sampler> model = currentModel().sampler();
    if (!model || !model->playing()) {
        removeSampler();
        return;
    }
    for (const Ref<QOAbstractAudioSampler>& sampler : audioSamplers_)
        sampler->setShouldRemoveSamplerWhenPlaybackFinished(true);
}

}  // namespace mixlo
