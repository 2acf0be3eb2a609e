// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/ActionModel/QOMidiMusicLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "Classes/Midi/ActionModel/MidiLibraryPresenter.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

namespace {
MidiLibraryPresenter* presenter() { return MidiLibraryPresenter::current(); }

template <class F>
void steps(std::int32_t v, F step) {
    for (std::int64_t i = 0, n = std::min<std::int64_t>(std::llabs(v), 4); i < n; ++i) step(v);
}
}  // namespace

MIXLO_DEFINE_CLASS(QOMidiMusicLibrary, QOMidiActionObject) {
    builder.property("parentMidiModel", [](QOMidiMusicLibrary& l) { return Value(l.parentMidiModel()); });
    builder.property("isShowingLibrary", [](QOMidiMusicLibrary& l) { return Value(l.isShowingLibrary()); });
    ActionKeys<QOMidiMusicLibrary> keys(builder);
    auto withPresenter = [](auto f) {
        return [f](QOMidiMusicLibrary& l, std::int32_t v) {
            if (MidiLibraryPresenter* p = presenter()) f(l, *p, v);
        };
    };
    keys.integer("libraryUp", [](QOMidiMusicLibrary& l, std::int32_t v) { l.setLibraryButtonScroll(v, 1); })
        .integer("libraryDown", [](QOMidiMusicLibrary& l, std::int32_t v) { l.setLibraryButtonScroll(v, -1); })
        .integer("libraryRotary", &QOMidiMusicLibrary::setLibraryRotary)
        .real("librarySlider", &QOMidiMusicLibrary::setLibrarySlider)
        .integer("previousSection", withPresenter([](QOMidiMusicLibrary& l, MidiLibraryPresenter& p, std::int32_t v) {
                     if (v != 127) return;
                     l.presentLibrary();
                     p.externalControlPreviousSection();
                 }))
        .integer("nextSection", withPresenter([](QOMidiMusicLibrary& l, MidiLibraryPresenter& p, std::int32_t v) {
                     if (v != 127) return;
                     l.presentLibrary();
                     p.externalControlNextSection();
                 }))
        .integer("sectionRotary", withPresenter([](QOMidiMusicLibrary& l, MidiLibraryPresenter& p, std::int32_t v) {
                     l.presentLibrary();
                     steps(v, [&](std::int32_t s) {
                         s < 0 ? p.externalControlNextSection() : p.externalControlPreviousSection();
                     });
                 }))
        .integer("previousSource", withPresenter([](QOMidiMusicLibrary& l, MidiLibraryPresenter& p, std::int32_t v) {
                     if (v != 127) return;
                     l.presentLibrary();
                     if (p.isShowingLibrary()) p.externalControlPreviousSource();
                 }))
        .integer("nextSource", withPresenter([](QOMidiMusicLibrary& l, MidiLibraryPresenter& p, std::int32_t v) {
                     if (v != 127) return;
                     l.presentLibrary();
                     if (p.isShowingLibrary()) p.externalControlNextSource();
                 }))
        .integer("sourceRotary", withPresenter([](QOMidiMusicLibrary& l, MidiLibraryPresenter& p, std::int32_t v) {
                     l.presentLibrary();
                     steps(v, [&](std::int32_t s) {
                         s < 0 ? p.externalControlNextSource() : p.externalControlPreviousSource();
                     });
                 }))
        .integer("toggleLibraryVisible",
                 [](QOMidiMusicLibrary& l, std::int32_t v) {
                     if (v != 127) return;
                     l.isShowingLibrary() ? l.dismissLibrary() : l.presentLibrary();
                 })
        .integer("togglePreview", withPresenter([](QOMidiMusicLibrary&, MidiLibraryPresenter& p, std::int32_t v) {
                     if (v == 127) p.externalControlTogglePreview();
                 }))
        .integers(
            "load%d", 1, 4,
            [](QOMidiMusicLibrary& l, int n, std::int32_t v) { l.load(v, currentModel().turntableNumber(n).get()); })
        .integer("loadSelection", [](QOMidiMusicLibrary& l, std::int32_t v) { l.load(v, nullptr); });
    for (const char* key : {"libraryBack", "toggleLibrarySource"})
        keys.integer(key, withPresenter([](QOMidiMusicLibrary&, MidiLibraryPresenter& p, std::int32_t v) {
                         if (v == 127) p.externalControlBack();
                     }));
}

QOMidiMusicLibrary::~QOMidiMusicLibrary() { detachFromModel(); }

void QOMidiMusicLibrary::detachFromModel() {
    stopScrolling();
    if (dismissLibraryTimer_) dismissLibraryTimer_->invalidate();
    dismissLibraryTimer_ = nullptr;
    QOMidiActionObject::detachFromModel();
}

bool QOMidiMusicLibrary::isShowingLibrary() const { return presenter() && presenter()->isShowingLibrary(); }

// A short press of the load button without a deck: opens the library.
void QOMidiMusicLibrary::presentLibrary() {
    if (isShowingLibrary()) return;
    load(127, nullptr);
    load(0, nullptr);
}

void QOMidiMusicLibrary::dismissLibrary() {
    if (dismissLibraryTimer_) dismissLibraryTimer_->invalidate();
    dismissLibraryTimer_ = nullptr;
    if (MidiLibraryPresenter* p = presenter()) p->dismissLibrary();
}

void QOMidiMusicLibrary::loadOnTurntable(Turntable* turntable) {
    load(127, turntable);
    load(0, turntable);
}

void QOMidiMusicLibrary::load(std::int32_t v, Turntable* onTurntable) {
    if (v == 127) {
        if (dismissLibraryTimer_) dismissLibraryTimer_->invalidate();
        dismissLibraryTimer_ = scheduleWeakTimer(
            1.0, false, [](QOMidiActionObject& s, Timer&) { static_cast<QOMidiMusicLibrary&>(s).dismissLibrary(); });
        return;
    }
    if (v != 0 || !dismissLibraryTimer_ || !dismissLibraryTimer_->isValid()) return;
    dismissLibraryTimer_->invalidate();
    dismissLibraryTimer_ = nullptr;
    MidiLibraryPresenter* p = presenter();
    if (!p) return;
    if (p->isShowingLibrary()) {
        p->externalControlSelectWithTurntable(onTurntable);
        return;
    }
    std::int32_t n = onTurntable ? onTurntable->turntableNumber()
                                 : currentModel().inactiveTurntable()->turntableNumber();
    p->chooseTrack(onTurntable, n);
}

void QOMidiMusicLibrary::stopScrolling() {
    if (navigationTimer_) navigationTimer_->invalidate();
    navigationTimer_ = nullptr;
}

void QOMidiMusicLibrary::scheduleScrollTimer(double interval, int direction, int increment) {
    // The step count lives with the timer; -1 means no acceleration.
    auto count = std::make_shared<int>(increment);
    navigationTimer_ = scheduleWeakTimer(interval, true, [direction, count](QOMidiActionObject& s, Timer& t) {
        static_cast<QOMidiMusicLibrary&>(s).onNavigationStep(t, direction, *count);
    });
}

void QOMidiMusicLibrary::onNavigationStep(Timer& timer, int direction, int& increment) {
    Ref<Timer> keep(&timer);
    if (increment >= 0) {
        int k = increment;
        double interval = k == 10 ? 0.04 : k == 20 ? 0.02 : k == 30 ? 0.01 : k == 40 ? 0.005 : timer.interval();
        increment = k + 1;
        if (interval != timer.interval()) {
            timer.invalidate();
            scheduleScrollTimer(interval, direction, increment);
        }
    }
    if (MidiLibraryPresenter* p = presenter()) direction < 1 ? p->externalControlDown() : p->externalControlUp();
}

void QOMidiMusicLibrary::setLibraryButtonScroll(std::int32_t v, int direction) {
    stopScrolling();
    if (v != 127) return;
    presentLibrary();
    scheduleScrollTimer(0.1, direction, 0);
    Ref<Timer> timer = navigationTimer_;
    timer->fire();
    if (navigationTimer_ == timer && timer->isValid()) timer->setFireTime(now() + 0.5);
}

void QOMidiMusicLibrary::setLibrarySlider(float v) {
    std::optional<double> fireTime;
    if (navigationTimer_ && navigationTimer_->isValid()) fireTime = navigationTimer_->fireTime();
    stopScrolling();
    double d = std::min(64.0 - static_cast<double>(v), 63.0);
    if (std::fabs(d) <= 10.0) return;
    double interval = std::clamp(1.0 - std::fabs(d) / 64.0, 0.005, 0.5);
    scheduleScrollTimer(interval, d > 0 ? 1 : -1, -1);
    if (fireTime)
        navigationTimer_->setFireTime(*fireTime);
    else
        navigationTimer_->fire();
}

void QOMidiMusicLibrary::setLibraryRotary(std::int32_t v) {
    stopScrolling();
    presentLibrary();
    MidiLibraryPresenter* p = presenter();
    if (!p) return;
    steps(v, [&](std::int32_t s) { s < 0 ? p->externalControlDown() : p->externalControlUp(); });
}

}  // namespace mixlo
