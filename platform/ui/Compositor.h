// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <functional>
#include <vector>

#include "platform/ui/Layer.h"

namespace mixlo {

// Owns a window's frame: a Cairo ARGB32 surface of the window's size in
// points times its scale. Each frame it damages the boxes that changed (where
// a layer was and where it is now), repaints only those, and skips layers
// outside them. Main thread only.
class Compositor : public LayerHost {
public:
    static constexpr std::size_t kMaxDamageRects = 16;  // more collapse into their bounding box

    Compositor(Size points, double scale);
    ~Compositor() override;
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    void setRootLayer(Layer* root);
    Layer* rootLayer() const { return root_; }
    // A new size repaints everything.
    void resize(Size points, double scale);
    Size size() const { return size_; }
    double scale() const { return scale_; }

    // Draws the tree as it shows at `time`; answers the repainted rectangles in pixels.
    const std::vector<Rect>& render(double time);

    cairo_surface_t* frame() const { return frame_; }
    int pixelWidth() const;
    int pixelHeight() const;
    // Layers painted by the last render (a measure of how much was redrawn).
    int lastPaintCount() const { return paintCount_; }

    // Called whenever a frame becomes needed (the window's frame clock).
    void setFrameRequest(std::function<void()> request) { frameRequest_ = std::move(request); }

    // LayerHost
    void setNeedsFrame() override;
    void addDamage(const Rect& pixels) override;
    bool needsFrame() const { return needsFrame_; }
    void clearNeedsFrame() { needsFrame_ = false; }
    // True while any animation in the tree is still running.
    bool isAnimating() const { return animating_; }

    // Paints a layer and its sublayers as they show at `time` with the same
    // code as frames, whatever was composited: `matrix` maps the layer's
    // bounds coordinates to the context's device pixels (snapshots).
    static void paintAsShown(cairo_t* cr, Layer& layer, const AffineTransform& matrix, double time);

    // Text: while on, drawn backings record their runs (the window draws
    // again those drawn unrecorded), and visibleTextRuns lists those of the last
    // render as shown: boxes in window pixels through every transform, cut by
    // masking layers and the frame, without hidden or nearly transparent
    // layers, with the opacity they show at.
    void setRecordsTextRuns(bool on);
    bool recordsTextRuns() const override { return recordsTextRuns_; }
    std::vector<TextRun> visibleTextRuns() const;
    static constexpr double kMinimumVisibleOpacity = 0.01;

private:
    void update(Layer& layer, const AffineTransform& parentMatrix, bool parentMoved, bool parentVisible, double time);
    void paint(cairo_t* cr, Layer& layer, double time);
    void collectTextRuns(Layer& layer, const Rect& clip, double opacity, std::vector<TextRun>& runs) const;
    bool touchesDamage(const Rect& box) const;

    Size size_;
    double scale_;
    Layer* root_ = nullptr;
    cairo_surface_t* frame_ = nullptr;
    std::vector<Rect> damage_;
    std::vector<Rect> painted_;
    Rect damageBounds_;
    int paintCount_ = 0;
    bool needsFrame_ = true;
    std::function<void()> frameRequest_;
    bool animating_ = false;
    bool rendering_ = false;
    bool recordsTextRuns_ = false;
};

}  // namespace mixlo
