// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Object.h"

namespace mixlo {

// An immutable RGBA colour with straight (not premultiplied) components in
// 0...1. Safe to make and read on any thread.
class Color final : public Object {
    MIXLO_OBJECT(Color)
public:
    Color() = default;
    Color(double r, double g, double b, double a);

    static Ref<Color> rgba(double r, double g, double b, double a = 1.0);
    static Ref<Color> white(double w, double a = 1.0);
    static Ref<Color> hsb(double hue, double saturation, double brightness, double a = 1.0);
    static Ref<Color> clear() { return rgba(0, 0, 0, 0); }

    double red() const { return r_; }
    double green() const { return g_; }
    double blue() const { return b_; }
    double alpha() const { return a_; }
    Ref<Color> withAlpha(double a) const { return rgba(r_, g_, b_, a); }
    bool equals(const Color& other) const;

private:
    double r_ = 0, g_ = 0, b_ = 0, a_ = 0;
};

}  // namespace mixlo
