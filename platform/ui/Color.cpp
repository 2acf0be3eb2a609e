// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Color.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

namespace {
double unit(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }
}  // namespace

MIXLO_DEFINE_CLASS(Color, Object) {
    builder.property("red", &Color::red)
        .property("green", &Color::green)
        .property("blue", &Color::blue)
        .property("alpha", &Color::alpha);
}

Color::Color(double r, double g, double b, double a) : r_(unit(r)), g_(unit(g)), b_(unit(b)), a_(unit(a)) {}

Ref<Color> Color::rgba(double r, double g, double b, double a) { return make<Color>(r, g, b, a); }

Ref<Color> Color::white(double w, double a) { return make<Color>(w, w, w, a); }

Ref<Color> Color::hsb(double hue, double saturation, double brightness, double a) {
    double h = unit(hue) * 6.0, s = unit(saturation), v = unit(brightness);
    int sector = static_cast<int>(std::floor(h)) % 6;
    double f = h - std::floor(h);
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
    case 0:
        return rgba(v, t, p, a);
    case 1:
        return rgba(q, v, p, a);
    case 2:
        return rgba(p, v, t, a);
    case 3:
        return rgba(p, q, v, a);
    case 4:
        return rgba(t, p, v, a);
    default:
        return rgba(v, p, q, a);
    }
}

bool Color::equals(const Color& o) const { return r_ == o.r_ && g_ == o.g_ && b_ == o.b_ && a_ == o.a_; }

}  // namespace mixlo
