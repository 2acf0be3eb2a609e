// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Previewing.h"

namespace mixlo::gallery {

// Recognizers on the gallery's pads, each writing what it recognised into a
// label: on `pad` a tap (which waits to see that no second tap follows), a
// double tap, a long press, a swipe in each direction and a pan (once no
// swipe can be), on `holdPad` a press and hold with its force, and on
// `page` a pan from the window's left edge. A firm press on `pad` peeks at
// a card (Return or a deeper press commits; dragging up offers an action).
class GesturePad : private PreviewingDelegate {
public:
    GesturePad(View& page, View& pad, View& holdPad, Label& label);
    ~GesturePad() override;
    GesturePad(const GesturePad&) = delete;
    GesturePad& operator=(const GesturePad&) = delete;

    const std::string& recognised() const { return label_->text(); }

private:
    void show(const std::string& text);
    Ref<ViewController> previewingViewControllerForLocation(Previewing&, Point location) override;
    void previewingCommitViewController(Previewing&, ViewController&) override;

    Ref<Label> label_;
    std::vector<Ref<GestureRecognizer>> recognizers_;
    Ref<Previewing> peek_;
};

}  // namespace mixlo::gallery
