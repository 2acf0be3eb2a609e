// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextRun.h"

namespace mixlo {

class Layer;

// How a layer's contents image sits in its bounds.
enum class ContentsGravity {
    Resize,
    ResizeAspect,
    ResizeAspectFill,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

// Where a layer tree is shown: told of every change that needs a frame and of
// areas a removed layer leaves behind.
class LayerHost {
public:
    virtual ~LayerHost() = default;
    virtual void setNeedsFrame() = 0;
    virtual void addDamage(const Rect& pixels) = 0;
    // Whether drawn backings should record the text they paint.
    virtual bool recordsTextRuns() const { return false; }
};

// The animatable part of a layer's state; the presentation copy is this
// state with the running animations applied.
struct LayerState {
    Point position;
    Rect bounds;
    AffineTransform transform;
    double opacity = 1;
    Ref<Color> backgroundColor;
    double borderWidth = 0;
    double cornerRadius = 0;
    double shadowOpacity = 0;
};

// A rectangle of drawn content in a tree of layers: background, contents
// image or drawn backing, border, then sublayers in order. Main thread only.
class Layer : public Object {
    MIXLO_OBJECT(Layer)
public:
    Layer();
    ~Layer() override;
    // How many layers this process has made; reuse is checked against it.
    static std::uint64_t instancesMade();

    // Geometry in the superlayer's coordinates. The anchor point (unit
    // coordinates of the bounds) sits at `position`; the transform turns the
    // layer about it.
    Point position() const { return model_.position; }
    void setPosition(Point p);
    Rect bounds() const { return model_.bounds; }
    void setBounds(const Rect& r);
    Point anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(Point p);
    AffineTransform transform() const { return model_.transform; }
    void setTransform(const AffineTransform& t);
    Rect frame() const;  // the bounding box of the transformed bounds
    void setFrame(const Rect& r);

    double opacity() const { return model_.opacity; }
    void setOpacity(double o);
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque);
    Ref<Color> backgroundColor() const { return model_.backgroundColor; }
    void setBackgroundColor(Ref<Color> color);
    Ref<Color> borderColor() const { return borderColor_; }
    void setBorderColor(Ref<Color> color);
    double borderWidth() const { return model_.borderWidth; }
    void setBorderWidth(double w);
    double cornerRadius() const { return model_.cornerRadius; }
    void setCornerRadius(double r);
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool on);

    // A blurred shadow under the layer, shown while the opacity is above 0:
    // the shape of the shadow path (a rounded rectangle in bounds
    // coordinates) when one is set, else of the background and the contents
    // image; moved by the offset and blurred by the radius (about twice the
    // spread of a Gaussian), all in points.
    Ref<Color> shadowColor() const { return shadowColor_; }
    void setShadowColor(Ref<Color> color);
    double shadowOpacity() const { return model_.shadowOpacity; }
    void setShadowOpacity(double opacity);
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double radius);
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset);
    const std::optional<Rect>& shadowPath() const { return shadowPath_; }
    double shadowPathCornerRadius() const { return shadowPathCornerRadius_; }
    void setShadowPath(std::optional<Rect> rect, double cornerRadius = 0);
    // With the model's shadow opacity, or the one a shown state has (animatable).
    bool hasShadow() const { return hasShadow(model_); }
    bool hasShadow(const LayerState& shown) const {
        return shown.shadowOpacity > 0 && shadowColor_ && shadowColor_->alpha() > 0;
    }
    // The area the shadow of a shown state may cover, in its bounds coordinates (empty without one).
    Rect shadowBounds(const LayerState& shown) const;
    // The area a shadow of these bounds covers, whatever its opacity.
    Rect shadowArea(const Rect& bounds) const;
    // Kept for the callers that set them; the compositor draws every layer
    // from its tree each frame, so neither changes what is shown.
    bool shouldRasterize() const { return shouldRasterize_; }
    void setShouldRasterize(bool on) { shouldRasterize_ = on; }
    double rasterizationScale() const { return rasterizationScale_; }
    void setRasterizationScale(double scale) { rasterizationScale_ = scale; }

    Ref<Image> contents() const { return contents_; }
    void setContents(Ref<Image> image);
    ContentsGravity contentsGravity() const { return gravity_; }
    void setContentsGravity(ContentsGravity g);
    double contentsScale() const { return contentsScale_; }  // pixels per point of contents and backing
    void setContentsScale(double s);

    // Drawn content: drawInContext runs at the next frame after setNeedsDisplay
    // into a backing kept until the next setNeedsDisplay.
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    bool needsDisplayOnBoundsChange() const { return needsDisplayOnBoundsChange_; }
    void setNeedsDisplayOnBoundsChange(bool on) { needsDisplayOnBoundsChange_ = on; }
    void displayIfNeeded();
    virtual void drawInContext(cairo_t* cr);
    // Vector content drawn straight into each frame above the contents and
    // backing (no backing kept), in bounds coordinates; nothing by default.
    virtual void paintVectorContents(cairo_t* /*cr*/) const {}
    // The text the backing shows, in bounds coordinates; recorded only while
    // the host asks for it, as of the last display.
    const std::vector<TextRun>& textRuns() const { return textRuns_; }
    // Whether the backing there is was drawn with its runs recorded.
    bool textRunsRecorded() const { return textRunsRecorded_; }

    // The tree.
    Layer* superlayer() const { return superlayer_; }
    const std::vector<Ref<Layer>>& sublayers() const { return sublayers_; }
    void addSublayer(const Ref<Layer>& layer);
    void insertSublayer(const Ref<Layer>& layer, std::size_t index);
    void removeFromSuperlayer();
    Layer* rootLayer();

    // Implicit animations: a null entry for a key disables it; an animation
    // entry lends its duration and curve.
    void setAction(const std::string& key, Ref<BasicAnimation> action) { actions_[key] = std::move(action); }
    void removeAction(const std::string& key) { actions_.erase(key); }

    // Explicit animations; one per key, a new one replaces (and ends) the old.
    void addAnimation(const Ref<BasicAnimation>& animation, const std::string& key);
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    Ref<BasicAnimation> animationForKey(std::string_view key) const;
    bool hasAnimations() const { return !animations_.empty(); }
    bool hasRunningAnimations() const;  // added and not yet finished
    // Ends the animations finished at `time` (their completions run), here and below.
    void finishAnimations(double time);

    // The state as shown at `time`, and as an independent layer at the clock's now.
    LayerState presentationState(double time) const;
    Ref<Layer> presentationLayer() const;

    // The map from this layer's bounds coordinates to its superlayer's, with
    // the model values or a shown state.
    AffineTransform transformToSuperlayer() const { return transformToSuperlayer(model_); }
    AffineTransform transformToSuperlayer(const LayerState& state) const;
    AffineTransform transformToRoot() const;
    Point convertPoint(Point p, const Layer* to) const;
    Rect convertRect(const Rect& r, const Layer* to) const;

    void setHost(LayerHost* host) { host_ = host; }
    LayerHost* host();

    // For views: their own layer animates only inside a view animation block.
    bool isViewLayer() const { return viewLayer_; }
    void setViewLayer(bool on) { viewLayer_ = on; }

    // For the transaction.
    void animationStarted() { markChanged(); }
    // Asks the host for a frame without marking anything changed (layout).
    void requestFrame();

    // Compositor bookkeeping (window pixels).
    struct Composited {
        Rect box;         // what it last covered
        Rect subtreeBox;  // it and everything below it
        AffineTransform matrix;
        double opacity = 1;
        bool visible = false;
        LayerState shown;  // the state it was last composited with
    };
    Composited& composited() { return composited_; }
    bool takeChanged() { return std::exchange(changed_, false); }
    cairo_surface_t* backing() const { return backing_; }

    static bool isAnimatableKey(std::string_view key);

protected:
    void markChanged();

private:
    AnimatableValue currentValue(std::string_view key, const LayerState& state) const;
    static void applyValue(std::string_view key, const AnimatableValue& value, LayerState& state);
    AnimatableValue valueFromAnimationValue(std::string_view key, const Value& v) const;
    // Records what is shown before an animatable change and runs the implicit
    // animation, if any, once the model holds the new value.
    template <class Apply>
    void changeAnimatable(std::string_view key, Apply apply);
    void forgetComposited();  // a removed subtree leaves damage behind

    LayerState model_;
    Point anchorPoint_{0.5, 0.5};
    bool hidden_ = false, opaque_ = false, masksToBounds_ = false;
    Ref<Color> shadowColor_ = Color::rgba(0, 0, 0, 1);
    double shadowRadius_ = 3;
    Size shadowOffset_{0, -3};
    std::optional<Rect> shadowPath_;
    double shadowPathCornerRadius_ = 0;
    bool shouldRasterize_ = false;
    double rasterizationScale_ = 1;
    Ref<Color> borderColor_;
    Ref<Image> contents_;
    ContentsGravity gravity_ = ContentsGravity::Resize;
    double contentsScale_ = 1;
    bool needsDisplay_ = false, needsDisplayOnBoundsChange_ = false;
    cairo_surface_t* backing_ = nullptr;
    std::vector<TextRun> textRuns_;
    bool textRunsRecorded_ = false;

    Layer* superlayer_ = nullptr;
    std::vector<Ref<Layer>> sublayers_;
    LayerHost* host_ = nullptr;
    bool viewLayer_ = false;

    std::map<std::string, Ref<BasicAnimation>, std::less<>> actions_;
    std::vector<Ref<BasicAnimation>> animations_;  // in the order added

    bool changed_ = true;
    Composited composited_;
};

}  // namespace mixlo
