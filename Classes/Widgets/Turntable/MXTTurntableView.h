// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "Classes/Widgets/MXTThemeableView.h"
#include "Classes/Widgets/Turntable/MXTTurntableViewConfigs.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ShapeLayer.h"

namespace mixlo {

class Turntable;
class MXTVinyl;
class MXLoadingAnimationLayer;

// One deck drawn as a record player: platter, vinyl with its markers and
// loop arc, loading spinner, reflection, pin, tone arm (lowered and lifted)
// and its mount, and per layout the library button, the power button and
// light. Geometry from one configuration, state polled from the deck once
// per frame (`updateDrawing`, inside the caller's transaction with implicit
// actions off); angles reach the screen only through layer transforms,
// written only when they change (the platter's on every frame). The vinyl
// turns 200° per second of the deck's audio time; the platter with the
// motor, on the run loop's clock. Main thread only.
class MXTTurntableView : public MXTThemeableView {
    MIXLO_OBJECT(MXTTurntableView)
public:
    MXTTurntableView();
    explicit MXTTurntableView(const Rect& frame);
    ~MXTTurntableView() override;

    // Once: builds the layer tree (apply the theme style first: it gives the artwork).
    void loadWithConfiguration(const Ref<MXTTurntableViewConfigs>& configs, const Ref<Turntable>& forTurntable);
    const Ref<MXTTurntableViewConfigs>& configuration() const { return configs_; }
    const Ref<Turntable>& modelTurntable() const { return modelTurntable_; }

    // The per-frame update.
    void updateDrawing();
    void updateVisibleElements();

    // 0 no song, 1 loaded, 2 loading; from the two flags the controller binds.
    bool loading() const { return isLoading_; }
    void setLoading(bool loading);
    bool loaded() const { return loadingSuccess_; }
    void setLoaded(bool loaded);
    std::int32_t songLoadingStatus() const { return songLoadingStatus_; }
    void setSongLoadingStatus(std::int32_t status);

    // Hand-over from the fly-in: the record picture for the vinyl and the
    // flying layer, released (faded to 0.7 over 0.25 s, then removed) at the
    // next change of `loading`.
    void setCurrentAnimatedLayer(const Ref<Layer>& layer, const Ref<Image>& renderedVinyl, const Ref<Image>& artwork);
    Ref<Image> vinylImgForCoverArtwork(const Ref<Image>& artwork) const;
    float vinylWidth() const;
    Point vinylCenter() const;

    // The layout's artwork: prefix and suffix applied, the theme's "images"
    // first, then the platform image. An image without pixels counts as none.
    Ref<Image> imageForName(const std::string& name) const;
    static Ref<Layer> layerWithImage(const Ref<Image>& image);
    Ref<Layer> layerWithImageNamed(const std::string& name) const { return layerWithImage(imageForName(name)); }
    static Ref<Layer> layerWithImageNamedIgnoringPortraitMode(const std::string& name);

    // Artwork the theme style sets.
    const Ref<Image>& turntableImage() const { return turntableImage_; }
    void setTurntableImage(Ref<Image> image);
    const Ref<Image>& pinImage() const { return pinImage_; }
    void setPinImage(Ref<Image> image);
    const Ref<Image>& needleImage() const { return needleImage_; }
    void setNeedleImage(Ref<Image> image);
    const Ref<Image>& needleUpImage() const { return needleUpImage_; }
    void setNeedleUpImage(Ref<Image> image);
    const Ref<Image>& needleMountImage() const { return needleMountImage_; }
    void setNeedleMountImage(Ref<Image> image);

    // Made on first use: the library button (by class name, a themeable
    // button where the build lacks it), the power button and light.
    View* libraryButton();
    View* powerButton();
    ImageView* powerLight();

    // Layers (null where the artwork is missing).
    MXTVinyl* rotatingVinyl() const { return rotatingVinyl_.get(); }
    Layer* turntable() const { return turntableLayer_.get(); }
    Layer* needle() const { return needle_.get(); }
    Layer* needleUp() const { return needleUp_.get(); }
    Layer* vinylReflection() const { return vinylReflection_.get(); }
    Layer* pin() const { return pin_.get(); }
    Layer* needleMount() const { return needleMount_.get(); }
    MXLoadingAnimationLayer* loadingAnimationLayer() const { return loadingAnimationLayer_.get(); }
    Layer* loopingLayerContainer() const { return loopingLayerContainer_.get(); }
    ShapeLayer* loopingLayer() const { return loopingLayer_.get(); }
    // The markers: song start, song end, cue points 1 to 3.
    Layer* cuepointLayer(std::size_t index) const { return cuepoints_[index].get(); }

    // The tone arm. Held open, it rests lifted at its rest angle and takes no touches.
    void setNeedleIsOpen(bool open);
    bool isNeedleOpen() const { return needleOpened_; }
    bool isPointOnNeedle(Point p) const;
    bool isPointOnVinyl(Point p) const;
    Point needleClickableCenter() const;
    // Whether `p` lies in the circle, its boundary included (the distance rounded to 32 bits).
    static bool isPoint(Point p, Point inCircleWithCenter, float andRadius);
    void mouseDownAtPoint(Point p);
    void mouseMovedAtPoint(Point p);
    void mouseUpAtPoint(Point p);
    void updateNeedlePosition();
    float needleRotation() const { return needlePosition_; }
    bool isNeedleUp() const { return isNeedleUp_; }
    bool isNeedleBeingDragged() const { return needleIsBeingDragged_; }

    // A time's spot on the record, in the vinyl layer's coordinates.
    Point positionOfCuepointTime(float seconds) const;
    void updateCuepointsPositions();
    void updateLoopingRegion();

    // Angles last applied, degrees.
    float vinylRotation() const { return currentRotAngle_; }
    double turntableRotation() const { return currentTurntableRotAngle_; }

    void applyThemeStyle() override;

private:
    void setUpUI();
    void insertLayer(const Ref<Layer>& layer);
    void updateLoadingStatus();
    void fadeOutLoadingImg();
    void updateTurntableRotation();
    void updateVinylPosition();
    void setVinylRotation(double degrees);
    void setNeedleRotation(float degrees);
    void updateNeedleImage();
    void setNeedleIsUp(bool up);
    // The deck time under the arm for a touch, by the angle it turned since the drag began.
    float draggedTime(Point p) const;
    void setUpCuepoints();
    void setUpLoopingLayer();
    void updateCuepointLayer(Layer* layer, double seconds, bool shouldShow);
    void setImage(Ref<Image>& field, Ref<Image> image, Layer* layer);

    Ref<Turntable> modelTurntable_;
    Ref<MXTTurntableViewConfigs> configs_;
    float currentRotAngle_ = 0;
    double currentTurntableRotAngle_ = 0;  // kept within [0, 360)
    Ref<View> libraryButton_, powerButton_;
    Ref<ImageView> powerLight_;
    Ref<Image> turntableImage_, pinImage_, needleImage_, needleUpImage_, needleMountImage_;
    Ref<MXTVinyl> rotatingVinyl_;
    Ref<Layer> turntableLayer_, needle_, needleUp_, vinylReflection_, pin_, needleMount_;
    Ref<MXLoadingAnimationLayer> loadingAnimationLayer_;
    std::array<Ref<Layer>, 5> cuepoints_;
    Ref<ShapeLayer> loopingLayer_;
    Ref<Layer> loopingLayerContainer_;
    Layer* referenceLayer_ = nullptr;  // new layers go below it
    double lastTime_ = 0;              // the run loop's clock at the last platter update
    bool needleIsBeingDragged_ = false;
    float needleStartDraggingAngle_ = 0, needleStartDraggingAudioTime_ = 0, needleDraggingInternalAudioTime_ = 0;
    float needlePosition_ = 0;
    bool isNeedleUp_ = false;
    std::int32_t needleNrRedrawToUseInternalAudioTime_ = 0;
    std::int32_t songLoadingStatus_ = 0;
    bool isLoading_ = false, loadingSuccess_ = false, needleOpened_ = false;
    Ref<Layer> currentFlyingLayer_;
};

}  // namespace mixlo
