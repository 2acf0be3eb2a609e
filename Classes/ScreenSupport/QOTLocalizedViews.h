// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "Classes/ScreenSupport/QOTLocalizer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace mixlo {

// A window and a view that localize their contents (QOTLocalizer) when they
// wake from their interface file.
class QOTLocalizedWindow : public Window {
    MIXLO_OBJECT(QOTLocalizedWindow)
public:
    using Window::Window;
    void awakeFromNib() override;
};

class QOTLocalizedView : public View {
    MIXLO_OBJECT(QOTLocalizedView)
public:
    using View::View;
    void awakeFromNib() override;
};

// Up to four neighbours (`titledElement1` … `titledElement4`) that keep to a
// label's or button's text once it has been localized: one that begins left
// of the old right edge follows its left edge, the others its right edge.
// An unmarked text is fitted first. A neighbouring button narrower than the
// localized button takes its width, keeping its right edge.
class LocalizedNeighbours {
public:
    static constexpr std::size_t kCount = 4;
    View* titledElement(std::size_t n) const { return n < kCount ? elements_[n].lock().get() : nullptr; }
    void setTitledElement(std::size_t n, View* view) {
        if (n < kCount) elements_[n] = WeakRef<View>(view);
    }

protected:
    void moveNeighbours(View& self, const Rect& oldFrame, bool widenButtons);

private:
    std::array<WeakRef<View>, kCount> elements_;
};

class QOTLocalizedAdjustingLabel : public Label, public LocalizedFrameListener, public LocalizedNeighbours {
    MIXLO_OBJECT(QOTLocalizedAdjustingLabel)
public:
    QOTLocalizedAdjustingLabel() = default;
    void wasLocalizedWithOldFrame(const Rect& oldFrame) override { moveNeighbours(*this, oldFrame, false); }
};

class QOTLocalizedAdjustingButton : public Button, public LocalizedFrameListener, public LocalizedNeighbours {
    MIXLO_OBJECT(QOTLocalizedAdjustingButton)
public:
    QOTLocalizedAdjustingButton() = default;
    void wasLocalizedWithOldFrame(const Rect& oldFrame) override { moveNeighbours(*this, oldFrame, true); }
};

// Registers the localized view classes by name.
void registerLocalizedViewClasses();

}  // namespace mixlo
