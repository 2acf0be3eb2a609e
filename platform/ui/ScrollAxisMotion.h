// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/TimingCurve.h"

namespace mixlo {

// How scrolled content moves along one axis; offsets in points, times in
// run-loop seconds, velocities in points of offset per second.
namespace scrolling {
constexpr double kRubberBand = 0.55;           // how far content follows a drag beyond an edge
constexpr double kDecelerationNormal = 0.998;  // velocity kept per millisecond of coasting
constexpr double kDecelerationFast = 0.99;     // also the rate beyond an edge
constexpr double kStopSpeed = 5;               // coasting ends below it
constexpr double kBounceDuration = 0.4;        // back to the edge, ease-out
constexpr double kAnimatedOffsetDuration = 0.3;

// The offset shown for an unbounded one (`raw`) that a finger put beyond
// [min, max], and back.
double rubberBand(double raw, double min, double max);
double unbanded(double shown, double min, double max);
}  // namespace scrolling

// The content's motion along one axis once no finger holds it: coasting with
// an exponential decay, or easing to a value. Beyond an edge a coast decays
// at the fast rate, shown at the rubber-band ratio, and then eases back to
// the edge. Evaluated in closed form, so frames may come at any times.
class ScrollAxisMotion {
public:
    bool isActive() const { return kind_ != Kind::Idle; }
    bool isCoasting() const { return kind_ == Kind::Coasting; }
    void stop() { kind_ = Kind::Idle; }
    // Coasts from `offset` at `velocity`, keeping `rate` of the speed per
    // millisecond; nothing happens below the stop speed.
    void coast(double time, double offset, double velocity, double rate);
    void ease(double time, double from, double to, double duration, const TimingCurve& curve);
    // The offset at `time` (not before the last call's) for content whose
    // offsets run from min to max; the motion ends on its own.
    double offsetAt(double time, double min, double max);

private:
    enum class Kind { Idle, Coasting, Easing };
    Kind kind_ = Kind::Idle;
    double start_ = 0;  // time
    // Coasting.
    double from_ = 0, velocity_ = 0, rate_ = scrolling::kDecelerationNormal;
    bool beyondEdge_ = false;
    double edge_ = 0;
    // Easing.
    double to_ = 0, duration_ = 0;
    TimingCurve curve_;
};

}  // namespace mixlo
