// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/ActionModel/QOMidiActionObject.h"

namespace mixlo {

class MidiLibraryPresenter;
class Turntable;

// The "musicLibrary." actions: browsing the media library without touching
// the screen (scrolling with acceleration, sections, sources, preview) and
// loading the highlighted track onto a deck.
class QOMidiMusicLibrary : public QOMidiActionObject {
    MIXLO_OBJECT(QOMidiMusicLibrary)
public:
    explicit QOMidiMusicLibrary(QOMidiModel* parent = nullptr) : QOMidiActionObject(parent) {}
    ~QOMidiMusicLibrary() override;
    void detachFromModel() override;

    bool isShowingLibrary() const;
    void presentLibrary();
    void dismissLibrary();
    void loadOnTurntable(Turntable* turntable);
    void load(std::int32_t v, Turntable* onTurntable);

    void setLibraryButtonScroll(std::int32_t v, int direction);
    void setLibrarySlider(float v);
    void setLibraryRotary(std::int32_t v);

private:
    void stopScrolling();
    void scheduleScrollTimer(double interval, int direction, int increment);
    void onNavigationStep(Timer& timer, int direction, int& increment);

    Ref<Timer> navigationTimer_;
    Ref<Timer> dismissLibraryTimer_;
};

}  // namespace mixlo
