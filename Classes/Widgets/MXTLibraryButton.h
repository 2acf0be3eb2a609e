// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "Classes/Model/Turntable.h"
#include "Classes/Widgets/MXTThemeableButton.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo {

// The deck's button that opens the media library (its owner attaches the
// tap). A long press offers the deck's track commands in the edit menu
// ("Eject", "Load Next", "Paste", "Double", "Scratch Tools", each only when
// it can be done); a swipe down loads the automix source's next track, a
// swipe up its previous one. Track work goes through the installed
// DeckTrackActions. Main thread only.
class MXTLibraryButton : public MXTThemeableButton {
    MIXLO_OBJECT(MXTLibraryButton)
public:
    static constexpr double kMenuTargetInset = 9;
    static constexpr const char* kScratchToolsFileName = "ScratchTools.m4a";

    MXTLibraryButton();
    explicit MXTLibraryButton(const Rect& frame);

    std::int32_t turntableNumber() const { return m_turntableNumber; }
    void setTurntableNumber(std::int32_t number) { m_turntableNumber = number; }
    std::int64_t menuArrowDirection() const { return m_menuArrowDirection; }
    void setMenuArrowDirection(std::int64_t direction) { m_menuArrowDirection = direction; }
    // The model deck of its number; null outside 1...2.
    Ref<Turntable> turntable() const;

    // The long press (every state change of it): shows the menu unless one is up.
    void showOptionsMenu();
    void menuControllerWillHideMenu();
    // Asks the action model's library to choose a track for this deck (a press and a release).
    void chooseTrack();

    void unloadTrack();
    void loadNextTrack();
    void loadPreviousTrack();
    void audioPaste();
    void duplicate();
    void loadScratchTools();

    bool canPerformAction(std::string_view name) override;
    Action actionNamed(std::string_view name) override;
    // Every action it sends, its tap included, first hides a menu that is up.
    void sendAction(const Action& action, Object* target) override;

private:
    void commonInit();
    static std::string scratchToolsPath();

    std::int32_t m_turntableNumber = 0;
    std::int64_t m_menuArrowDirection = 0;
    Ref<NotificationObserver> menuHideObserver_;
};

}  // namespace mixlo
