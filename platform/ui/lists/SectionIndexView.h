// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace mixlo {

// A table's 15-pt column of section titles along its right edge: a touch
// or a drag over it names the title under the finger.
class SectionIndexView : public View {
public:
    static constexpr double kWidth = 15;
    static constexpr double kLineHeight = 14;

    explicit SectionIndexView(std::function<void(int index)> picked);

    const std::vector<std::string>& titles() const { return titles_; }
    void setTitles(std::vector<std::string> titles);
    // The title's centre in this view's coordinates.
    Point centerOfTitle(int index) const;
    int indexAt(double y) const;

    void draw(cairo_t* cr, const Rect& rect) override;
    void touchesBegan(const Touches& touches, const TouchEvent& event) override;
    void touchesMoved(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches&, const TouchEvent&) override {}
    void touchesCancelled(const Touches&, const TouchEvent&) override {}

private:
    double top() const;
    void pick(const Touches& touches);

    std::function<void(int)> picked_;
    std::vector<std::string> titles_;
    Ref<Font> font_ = Font::boldSystemFont(11);
    int last_ = -1;
};

}  // namespace mixlo
