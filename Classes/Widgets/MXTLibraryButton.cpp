// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTLibraryButton.h"

#include <filesystem>

#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Song.h"
#include "Classes/Widgets/DeckTrackActions.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTLibraryButton, MXTThemeableButton) {
    builder
        .property(
            "turntableNumber", [](MXTLibraryButton& b) { return Value(b.turntableNumber()); },
            [](MXTLibraryButton& b, const Value& v) { b.setTurntableNumber(v.intValue()); })
        .property(
            "menuArrowDirection", [](MXTLibraryButton& b) { return Value(b.menuArrowDirection()); },
            [](MXTLibraryButton& b, const Value& v) { b.setMenuArrowDirection(v.int64Value()); });
}

namespace {

struct MenuEntry {
    const char* title;
    const char* action;
};
// The menu, in order.
constexpr MenuEntry kMenu[] = {{"Eject", "unloadTrack:"},
                               {"Load Next", "loadNextTrack:"},
                               {"Paste", "audioPaste:"},
                               {"Double", "duplicate:"},
                               {"Scratch Tools", "loadScratchTools:"}};

bool isLoaded(const Ref<Turntable>& deck) { return deck && deck->song() && deck->song()->loadingSuccess(); }

// A press and a release of an action-model key.
void press(const std::string& keyPath) {
    Ref<Object> actions = applicationMidiModel();
    if (!actions) return;
    actions->setValueForKeyPath(Value(std::int32_t(127)), keyPath);
    actions->setValueForKeyPath(Value(std::int32_t(0)), keyPath);
}

}  // namespace

MXTLibraryButton::MXTLibraryButton() { commonInit(); }

MXTLibraryButton::MXTLibraryButton(const Rect& frame) : MXTThemeableButton(frame) { commonInit(); }

void MXTLibraryButton::commonInit() {
    m_menuArrowDirection = 0;
    // The recognizers sit on this button, which outlives them: they hold it weakly.
    WeakRef<MXTLibraryButton> weak(this);
    addGestureRecognizer(make<LongPressGestureRecognizer>([weak](GestureRecognizer&) {
        if (Ref<MXTLibraryButton> self = weak.lock()) self->showOptionsMenu();
    }));
    auto down = make<SwipeGestureRecognizer>([weak](GestureRecognizer& r) {
        if (r.state() != GestureState::Ended) return;
        if (Ref<MXTLibraryButton> self = weak.lock()) self->loadNextTrack();
    });
    down->setDirection(SwipeGestureRecognizer::DirectionDown);
    addGestureRecognizer(down);
    auto up = make<SwipeGestureRecognizer>([weak](GestureRecognizer& r) {
        if (r.state() != GestureState::Ended) return;
        if (Ref<MXTLibraryButton> self = weak.lock()) self->loadPreviousTrack();
    });
    up->setDirection(SwipeGestureRecognizer::DirectionUp);
    addGestureRecognizer(up);
}

Ref<Turntable> MXTLibraryButton::turntable() const { return currentModel().turntableNumber(m_turntableNumber); }

std::string MXTLibraryButton::scratchToolsPath() { return resourcesFolder() + "/" + kScratchToolsFileName; }

void MXTLibraryButton::showOptionsMenu() {
    EditMenu& menu = EditMenu::shared();
    if (menu.isMenuVisible() || !becomeFirstResponder()) return;
    Ref<MXTLibraryButton> keep(this);
    WeakRef<MXTLibraryButton> weak(this);
    menuHideObserver_ = NotificationCenter::defaultCenter().addObserver(
        EditMenu::kWillHideNotification, nullptr, [weak](const Notification&) {
            if (Ref<MXTLibraryButton> self = weak.lock()) self->menuControllerWillHideMenu();
        });
    std::vector<EditMenuItem> items;
    for (const MenuEntry& entry : kMenu) items.push_back({localizedString(entry.title), entry.action});
    menu.setItems(std::move(items));
    menu.setArrowDirection(static_cast<int>(m_menuArrowDirection));
    const Rect b = bounds();
    const double inset = kMenuTargetInset;
    menu.setTargetRect({b.origin.x + inset, b.origin.y + inset, b.size.width - 2 * inset, b.size.height - 2 * inset},
                       this);
    menu.setMenuVisible(true, true);
    // Nothing to offer shows no menu, and no hide notice would come to let go.
    if (!menu.isMenuVisible()) menuControllerWillHideMenu();
}

void MXTLibraryButton::menuControllerWillHideMenu() {
    Ref<MXTLibraryButton> keep(this);
    resignFirstResponder();
    EditMenu::shared().setItems({});
    menuHideObserver_ = nullptr;
}

void MXTLibraryButton::chooseTrack() { press("musicLibrary.load" + std::to_string(m_turntableNumber)); }

void MXTLibraryButton::unloadTrack() {
    if (Ref<Turntable> deck = turntable()) deck->unload();
}

void MXTLibraryButton::loadNextTrack() {
    Ref<Turntable> deck = turntable();
    if (DeckTrackActions* actions = DeckTrackActions::current(); actions && deck)
        actions->loadNextTrackFromLoadingSourceOnTurntable(*deck);
}

void MXTLibraryButton::loadPreviousTrack() {
    Ref<Turntable> deck = turntable();
    if (DeckTrackActions* actions = DeckTrackActions::current(); actions && deck)
        actions->loadPreviousTrackFromLoadingSourceOnTurntable(*deck);
}

void MXTLibraryButton::audioPaste() {
    Ref<Turntable> deck = turntable();
    if (DeckTrackActions* actions = DeckTrackActions::current(); actions && deck) actions->pasteAudioOnTurntable(*deck);
}

// A press of the copy action on a deck copies that deck onto its other deck:
// pressed on the other deck, this one receives the other's track.
void MXTLibraryButton::duplicate() {
    Ref<Turntable> deck = turntable();
    if (!deck) return;
    Ref<Turntable> other = currentModel().otherTurntableTo(deck.get());
    press("turntable" + std::to_string(other->turntableNumber()) + ".copyTable");
}

void MXTLibraryButton::loadScratchTools() {
    Ref<Turntable> deck = turntable();
    if (DeckTrackActions* actions = DeckTrackActions::current(); actions && deck)
        actions->loadFile(scratchToolsPath(), *deck);
}

bool MXTLibraryButton::canPerformAction(std::string_view name) {
    DeckTrackActions* actions = DeckTrackActions::current();
    if (name == "unloadTrack:") return isLoaded(turntable());
    if (name == "loadNextTrack:") return actions && actions->loadingSourceAvailableTracksCount() != 0;
    if (name == "loadPreviousTrack:") return actions && actions->loadingSourcePreviousTracksCount() != 0;
    if (name == "audioPaste:") return actions && actions->canPasteAudio();
    if (name == "duplicate:") {
        Ref<Turntable> deck = turntable();
        return deck && isLoaded(currentModel().otherTurntableTo(deck.get()));
    }
    if (name == "loadScratchTools:") {
        std::error_code error;
        return actions && std::filesystem::is_regular_file(scratchToolsPath(), error);
    }
    return MXTThemeableButton::canPerformAction(name);
}

Control::Action MXTLibraryButton::actionNamed(std::string_view name) {
    using Method = void (MXTLibraryButton::*)();
    static constexpr std::pair<std::string_view, Method> kActions[] = {
        {"unloadTrack:", &MXTLibraryButton::unloadTrack},
        {"loadNextTrack:", &MXTLibraryButton::loadNextTrack},
        {"loadPreviousTrack:", &MXTLibraryButton::loadPreviousTrack},
        {"audioPaste:", &MXTLibraryButton::audioPaste},
        {"duplicate:", &MXTLibraryButton::duplicate},
        {"loadScratchTools:", &MXTLibraryButton::loadScratchTools},
    };
    for (const auto& [n, method] : kActions)
        if (n == name) {
            WeakRef<MXTLibraryButton> weak(this);
            return [weak, method](Control&) {
                if (Ref<MXTLibraryButton> self = weak.lock()) ((*self).*method)();
            };
        }
    return MXTThemeableButton::actionNamed(name);
}

void MXTLibraryButton::sendAction(const Action& action, Object* target) {
    Ref<MXTLibraryButton> keep(this);
    if (EditMenu::shared().isMenuVisible()) EditMenu::shared().setMenuVisible(false, true);
    MXTThemeableButton::sendAction(action, target);
}

}  // namespace mixlo
