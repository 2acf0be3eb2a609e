// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

#include "platform/dsp/rate/VarispeedSource.h"

namespace mixlo {

// Plays stereo audio at any rate, tempo and pitch together: rate 1.08 plays
// 8 % faster and higher, negative rates play backwards, and the rate may pass
// through zero (scratching).
//
// It keeps the exact file position it is playing (a fractional frame), reads
// the frames it needs from a VarispeedSource and interpolates between them
// with band-limited windowed sincs (Kaiser windows). The kernels are
// tabulated once, finely enough that linear interpolation between table
// entries serves any fractional position. A kernel is centred on the
// position played, so output frame i is the file position position() names;
// it reads kHalfWidth frames ahead of it below |rate| 0.95,
// kStretchedHalfWidth from there to 1 and that times the stretch above,
// which the caller's read-ahead accounting already covers.
//
// The kernel follows the rate, so that for content anywhere up to the
// input's Nyquist frequency no image or alias lands in the output's band up
// to 16 kHz. Slower than 0.75 a 56-tap kernel whose stopband starts at the
// input's Nyquist frequency rejects every image; from 0.95 to 1 a 32-tap
// kernel with its zeros at whole frames (whole positions play the input
// frames exactly) lets images through only where they land above 16 kHz;
// in between each frame blends the two by its rate. Above |rate| 1 the
// 32-tap kernel is stretched by |rate| (its cutoff lowered by the same
// factor) so that nothing folds back below 16 kHz; the stretch is rounded
// down, by 0.8 % at most, to one at which the taps of a frame lie a whole,
// odd number of table entries apart. The stretch stops at kMaxStretch: a
// frame never costs more than 2 * kStretchedHalfWidth * kMaxStretch + 1
// taps, whatever the rate; above |rate| kMaxStretch (fast scratches only)
// some aliasing is let through.
//
// A new rate is reached by a linear ramp over the slice, so the position
// never jumps and its speed never steps: rate changes, reversals and stops
// make no click.
//
// render() runs on the audio render thread: no locks, no allocation (all
// buffers and the kernel table are made by the constructor). The other calls
// belong to the same thread as render(), or to a time when it does not run.
class VarispeedResampler {
public:
    static constexpr double kDefaultMaxRate = 16.0;
    // Frames the kernel reaches on either side of the position at |rate| <= 1.
    static constexpr int kHalfWidth = 28;
    // Above |rate| 1 it reaches this many times the stretch.
    static constexpr int kStretchedHalfWidth = 16;
    static constexpr double kMaxStretch = 4.0;

    // maxFramesPerSlice bounds one render call; maxRate bounds |rate| (larger
    // requests are clamped).
    explicit VarispeedResampler(std::uint32_t maxFramesPerSlice, double maxRate = kDefaultMaxRate);

    // Jumps to a file position (frames); the next output frame plays it. The
    // rate is kept.
    void setPosition(double frame);
    // The file position of the next output frame: the position heard now.
    double position() const { return position_; }
    // The rate the last slice ended at.
    double rate() const { return rate_; }
    // Sets the rate at once, without a ramp (before playback starts).
    void setRate(double rate);

    // Renders n frames (n <= maxFramesPerSlice) into out[0], out[1], moving
    // the rate linearly from the current one to `rate` over the slice.
    // A rate that is not a finite number keeps the current one.
    void render(double rate, float* const* out, std::uint32_t n, VarispeedSource& source);

private:
    double clampRate(double rate) const;
    // Makes the window hold the frames first .. last (inclusive).
    void fillWindow(std::int64_t first, std::int64_t last, VarispeedSource& source);
    // Frames the kernels reach on either side of the position for the
    // speeds from `slowest` up to a stretch.
    static std::uint32_t reach(double slowest, double stretch);
    // The stretch chosen for the last stretched frame, kept while the rate
    // stays the same.
    struct Stretch {
        double wanted = 0.0;  // none chosen yet
        int m = 1;            // table entries between taps
        double factor = 1.0;
    };
    // One output frame at a position, from the window, at |rate| <= 1 or above.
    void playFrame(double position, double speed, float& left, float& right) const;
    void playStretchedFrame(double position, double speed, Stretch& stretch, float& left, float& right) const;

    std::uint32_t maxFrames_;
    double maxRate_;
    // The kernel tables, shared by every resampler, made before the first.
    const float* slowPhases_;
    const float* fullPhases_;
    const float* pairs_;
    double position_ = 0.0;
    double rate_ = 1.0;

    // The input frames held: window_[c][i] is file frame windowFirst_ + i.
    std::uint32_t capacity_;
    std::unique_ptr<float[]> store_;
    float* window_[2];
    float* spare_[2];
    std::int64_t windowFirst_ = 0;
    std::uint32_t windowCount_ = 0;
};

}  // namespace mixlo
