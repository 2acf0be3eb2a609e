// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "platform/runtime/NotificationCenter.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/View.h"

namespace mixlo {

// The long-press menu of a song row or tile: "Preview" (where the screen
// previews), "Add to Queue" (or "Remove from Queue" when the song is
// queued) and "Load", at the pressed x, 5
// points below the owner's top. The owner becomes first responder and
// performs the items' actions (kPreview, kAdd, kRemove, kLoad); it lets go when the
// menu hides. No menu opens while another shows. Main thread.
class SongActionMenu {
public:
    static constexpr std::string_view kPreview = "preview:";
    static constexpr std::string_view kAdd = "addMediaObjectToQueue:";
    static constexpr std::string_view kRemove = "removeMediaObjectFromQueue:";
    static constexpr std::string_view kLoad = "loadMediaObject:";

    // Whether it opened.
    bool show(View& owner, double x, bool inQueue, bool withPreview = false);
    bool isShowing() const { return hideObserver_ != nullptr; }

    // What `cell` (a row or tile with preview(), queue(bool) and load())
    // does for a menu action; empty for other names.
    template <class Cell>
    static Responder::Action actionFor(Cell& cell, std::string_view name) {
        void (*perform)(Cell&) = nullptr;
        if (name == kPreview) perform = [](Cell& c) { c.preview(); };
        if (name == kAdd) perform = [](Cell& c) { c.queue(true); };
        if (name == kRemove) perform = [](Cell& c) { c.queue(false); };
        if (name == kLoad) perform = [](Cell& c) { c.load(); };
        if (!perform) return {};
        return [weak = WeakRef<Cell>(&cell), perform](Control&) {
            if (Ref<Cell> self = weak.lock()) perform(*self);
        };
    }

    // Gives `view` (inside `cell`) a song's gestures: a right swipe queues
    // the song, a left one takes it out, a long press opens the menu.
    template <class Cell>
    static void addGestures(Cell& cell, View& view) {
        WeakRef<Cell> weak(&cell);
        for (const bool add : {true, false}) {
            auto swipe = make<SwipeGestureRecognizer>([weak, add](GestureRecognizer& g) {
                if (g.state() != GestureState::Ended) return;
                if (Ref<Cell> self = weak.lock()) self->queue(add);
            });
            swipe->setDirection(add ? SwipeGestureRecognizer::DirectionRight : SwipeGestureRecognizer::DirectionLeft);
            view.addGestureRecognizer(swipe);
        }
        view.addGestureRecognizer(make<LongPressGestureRecognizer>([weak](GestureRecognizer& g) {
            Ref<Cell> self = weak.lock();
            if (self && g.state() == GestureState::Began) self->showActionMenu(g.locationInView(self.get()).x);
        }));
    }

private:
    Ref<NotificationObserver> hideObserver_;
};

}  // namespace mixlo
