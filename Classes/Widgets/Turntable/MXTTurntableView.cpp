// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/Turntable/MXTTurntableView.h"

#include <cmath>
#include <numbers>

#include "Classes/App/Support/QOExtensions.h"
#include "Classes/App/Support/QOMathUtilities.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Widgets/MXTThemeableButton.h"
#include "Classes/Widgets/MXTThemeableImageView.h"
#include "Classes/Widgets/QOImageUtilities.h"
#include "Classes/Widgets/Turntable/MXLoadingAnimationLayer.h"
#include "Classes/Widgets/Turntable/MXTVinyl.h"
#include "Classes/Widgets/WidgetClasses.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Transaction.h"

namespace mixlo {

namespace {

constexpr double kDegreesPerSecond = 360.0 / 1.8;  // one turn of the record per 1.8 s of audio
constexpr double kPi = std::numbers::pi;

AffineTransform rotationDegrees(double degrees) { return AffineTransform::rotation(degrees * kPi / 180.0); }

// The marker images, in the order they lie on the record (later on top).
constexpr const char* kCuepointImages[] = {"cuepointWhite.png", "cuepointGray.png", "cuepointRed.png",
                                           "cuepointGreen.png", "cuepointBlue.png"};

// Runs `body` inside a transaction with implicit actions off.
template <class Body>
void withoutActions(Body&& body) {
    Transaction::begin();
    Transaction::setDisableActions(true);
    body();
    Transaction::commit();
}

// Wraps an angle difference into (-180, 180].
double wrapped(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return d;
}

}  // namespace

MIXLO_DEFINE_CLASS(MXTTurntableView, MXTThemeableView) {
    using T = MXTTurntableView;
    builder.mainThreadOnly()
        .property("turntableImage", &T::turntableImage, &T::setTurntableImage)
        .property("pinImage", &T::pinImage, &T::setPinImage)
        .property("needleImage", &T::needleImage, &T::setNeedleImage)
        .property("needleUpImage", &T::needleUpImage, &T::setNeedleUpImage)
        .property("needleMountImage", &T::needleMountImage, &T::setNeedleMountImage)
        .property("libraryButton", [](T& v) { return Value(Ref<Object>(v.libraryButton())); })
        .property("powerButton", [](T& v) { return Value(Ref<Object>(v.powerButton())); })
        .property("powerLight", [](T& v) { return Value(Ref<Object>(v.powerLight())); })
        .property("loading", &T::loading, &T::setLoading)
        .property("loaded", &T::loaded, &T::setLoaded)
        .property("songLoadingStatus", &T::songLoadingStatus, &T::setSongLoadingStatus);
}

MXTTurntableView::MXTTurntableView() = default;
MXTTurntableView::MXTTurntableView(const Rect& frame) : MXTThemeableView(frame) {}
MXTTurntableView::~MXTTurntableView() = default;

// ---- controls

View* MXTTurntableView::libraryButton() {
    if (!libraryButton_) {
        Ref<Object> made = ClassRegistry::shared().create(kMXTLibraryButtonClassName, "MXTThemeableButton");
        libraryButton_ = Ref<View>(dynamic_cast<View*>(made.get()));
        if (!libraryButton_) libraryButton_ = make<MXTThemeableButton>();
        libraryButton_->setOpaque(false);
    }
    return libraryButton_.get();
}

View* MXTTurntableView::powerButton() {
    if (!powerButton_) {
        powerButton_ = make<MXTThemeableButton>();
        powerButton_->setOpaque(false);
    }
    return powerButton_.get();
}

ImageView* MXTTurntableView::powerLight() {
    if (!powerLight_) {
        powerLight_ = make<MXTThemeableImageView>();
        powerLight_->setOpaque(false);
    }
    return powerLight_.get();
}

// ---- artwork

void MXTTurntableView::setImage(Ref<Image>& field, Ref<Image> image, Layer* layer) {
    if (image == field) return;
    field = std::move(image);
    if (layer) layer->setContents(field);
}

void MXTTurntableView::setTurntableImage(Ref<Image> image) {
    setImage(turntableImage_, std::move(image), turntableLayer_.get());
}
void MXTTurntableView::setPinImage(Ref<Image> image) { setImage(pinImage_, std::move(image), pin_.get()); }
void MXTTurntableView::setNeedleImage(Ref<Image> image) { setImage(needleImage_, std::move(image), needle_.get()); }
void MXTTurntableView::setNeedleUpImage(Ref<Image> image) {
    setImage(needleUpImage_, std::move(image), needleUp_.get());
}
void MXTTurntableView::setNeedleMountImage(Ref<Image> image) {
    setImage(needleMountImage_, std::move(image), needleMount_.get());
}

Ref<Image> MXTTurntableView::imageForName(const std::string& name) const {
    std::string file = name;
    if (configs_ && configs_->imagePrefix()) file = *configs_->imagePrefix() + file;
    if (configs_ && configs_->imageSuffix()) {
        const auto dot = file.rfind('.');
        file.insert(dot == std::string::npos ? file.size() : dot, *configs_->imageSuffix());
    }
    // The theme's table is keyed by file names, which hold dots: read it by key, not by key path.
    if (const ClassInfo* info = ClassRegistry::shared().classNamed(kMXTThemeManagerClassName)) {
        if (const auto* shared = info->classOperation("sharedManager")) {
            Object* manager = (*shared)().object();
            Object* theme = manager ? manager->valueForKey("theme").object() : nullptr;
            const Value images = theme ? theme->valueForKey("images") : Value();
            if (images.kind() == Value::Kind::Dictionary) {
                Ref<Image> themed = images.dictionaryValue().get(file).objectAs<Image>();
                if (QOImageUtilities::hasPixels(themed)) return themed;
            }
        }
    }
    Ref<Image> platform = platformImageNamed(file);
    return QOImageUtilities::hasPixels(platform) ? platform : nullptr;
}

Ref<Layer> MXTTurntableView::layerWithImage(const Ref<Image>& image) {
    if (!QOImageUtilities::hasPixels(image)) return nullptr;
    auto layer = make<Layer>();
    layer->setOpaque(false);
    layer->setBounds({0, 0, image->size().width, image->size().height});
    layer->setContents(image);
    layer->setContentsGravity(ContentsGravity::ResizeAspectFill);
    return layer;
}

Ref<Layer> MXTTurntableView::layerWithImageNamedIgnoringPortraitMode(const std::string& name) {
    Ref<Image> image = platformImageNamed(name);
    return layerWithImage(image);
}

void MXTTurntableView::applyThemeStyle() {
    MXTThemeableView::applyThemeStyle();
    if (rotatingVinyl_) rotatingVinyl_->setVinylImage(imageForName("vinyl.png"));
}

// ---- set-up

void MXTTurntableView::loadWithConfiguration(const Ref<MXTTurntableViewConfigs>& configs,
                                             const Ref<Turntable>& forTurntable) {
    if (configs_) {
        log("%@ already loaded", std::string(classInfo().name()));
        return;
    }
    configs_ = configs;
    modelTurntable_ = forTurntable;
    lastTime_ = RunLoop::main().clock().now();
    withoutActions([&] { setUpUI(); });
}

void MXTTurntableView::insertLayer(const Ref<Layer>& layer) {
    if (!layer) return;
    Layer& host = this->layer();
    if (!referenceLayer_) {
        host.addSublayer(layer);
        return;
    }
    const auto& subs = host.sublayers();
    for (std::size_t i = 0; i < subs.size(); ++i) {
        if (subs[i].get() == referenceLayer_) {
            host.insertSublayer(layer, i);
            return;
        }
    }
    host.addSublayer(layer);
}

namespace {
// A frame of an image's size centred on a point, its origin rounded to whole points.
Rect centredFrame(Point centre, Size size) {
    const float x = std::round(static_cast<float>(centre.x - size.width / 2));
    const float y = std::round(static_cast<float>(centre.y - size.height / 2));
    return {x, y, size.width, size.height};
}
}  // namespace

void MXTTurntableView::setUpUI() {
    const MXTTurntableViewConfigs& c = *configs_;
    const Point centre = c.vinylCenter();
    if (c.hasLoadButton()) {
        View* button = libraryButton();
        auto* asButton = dynamic_cast<Button*>(button);
        Ref<Image> image = asButton ? asButton->imageForState(0) : nullptr;
        button->setFrame(centredFrame(c.loadButtonPosition(), image ? image->size() : Size{}));
        addSubview(Ref<View>(button));
    }
    if (c.hasPowerButton()) {
        View* button = powerButton();
        addSubview(Ref<View>(button));
        Ref<Image> image = static_cast<Button*>(button)->imageForState(0);
        button->setFrame(centredFrame(c.powerButtonPosition(), image ? image->size() : Size{}));
        ImageView* light = powerLight();
        addSubview(Ref<View>(light));
        Ref<Image> lightImage = light->image();
        light->setFrame(centredFrame(c.powerLightPosition(), lightImage ? lightImage->size() : Size{}));
    }
    referenceLayer_ = layer().sublayers().empty() ? nullptr : layer().sublayers().front().get();

    if (c.hasTurntableSlipMap()) {
        turntableLayer_ = layerWithImage(turntableImage_);
        if (turntableLayer_) {
            turntableLayer_->setPosition(centre);
            insertLayer(turntableLayer_);
        }
        if (Ref<Layer> gloss = layerWithImageNamed("turntable-gloss.png")) {
            gloss->setPosition(centre);
            insertLayer(gloss);
        }
    }
    rotatingVinyl_ = make<MXTVinyl>(imageForName("vinyl.png"), imageForName("vinyl-sticker.png"), configs_);
    rotatingVinyl_->setPosition(centre);
    rotatingVinyl_->setHidden(true);
    insertLayer(rotatingVinyl_);

    loadingAnimationLayer_ = make<MXLoadingAnimationLayer>();
    loadingAnimationLayer_->setFrame({0, 0, c.vinylWidth(), c.vinylWidth()});
    loadingAnimationLayer_->setPosition(centre);
    loadingAnimationLayer_->setHidden(true);
    insertLayer(loadingAnimationLayer_);

    vinylReflection_ = layerWithImageNamed("vinyl-gloss.png");
    if (vinylReflection_) {
        vinylReflection_->setPosition(centre);
        vinylReflection_->setHidden(true);
        insertLayer(vinylReflection_);
    }
    setUpCuepoints();
    setUpLoopingLayer();

    pin_ = layerWithImage(pinImage_);
    if (pin_) {
        pin_->setPosition(centre);
        insertLayer(pin_);
    }
    Size armSize = needleImage_ ? needleImage_->size() : Size{};
    const Point anchor = armSize.width > 0 && armSize.height > 0
                             ? Point{c.needleMountCenter().x / armSize.width, c.needleMountCenter().y / armSize.height}
                             : Point{0.5, 0.5};
    needle_ = layerWithImage(needleImage_);
    if (needle_) {
        needle_->setAnchorPoint(anchor);
        needle_->setPosition(c.needleCenter());
        insertLayer(needle_);
    }
    needleUp_ = layerWithImage(needleUpImage_);
    if (needleUp_) {
        needleUp_->setAnchorPoint(anchor);
        needleUp_->setPosition(c.needleCenter());
        insertLayer(needleUp_);
    }
    needleMount_ = layerWithImage(needleMountImage_);
    if (needleMount_) {
        needleMount_->setPosition(c.needleCenter());
        insertLayer(needleMount_);
    }
    // The arm starts lowered in the layer tree; the first update lifts it for status 0.
    isNeedleUp_ = false;
    if (needleUp_) needleUp_->setHidden(true);
    needlePosition_ = std::numeric_limits<float>::quiet_NaN();
    updateVisibleElements();
    updateNeedlePosition();
}

// ---- loading states

void MXTTurntableView::setLoading(bool loading) {
    if (loading == isLoading_) return;
    isLoading_ = loading;
    updateLoadingStatus();
    fadeOutLoadingImg();
}

void MXTTurntableView::setLoaded(bool loaded) {
    if (loaded == loadingSuccess_) return;
    loadingSuccess_ = loaded;
    updateLoadingStatus();
}

void MXTTurntableView::updateLoadingStatus() { setSongLoadingStatus(isLoading_ ? 2 : loadingSuccess_ ? 1 : 0); }

void MXTTurntableView::setSongLoadingStatus(std::int32_t status) {
    if (status == songLoadingStatus_) return;
    songLoadingStatus_ = status;
    updateVisibleElements();
}

void MXTTurntableView::updateVisibleElements() {
    if (!configs_) return;
    Transaction::begin();
    Transaction::setDisableActions(true);
    switch (songLoadingStatus_) {
    case 0:
        rotatingVinyl_->setHidden(true);
        if (vinylReflection_) vinylReflection_->setHidden(true);
        loadingAnimationLayer_->setHidden(true);
        break;
    case 1:
        rotatingVinyl_->setHidden(false);
        if (vinylReflection_) vinylReflection_->setHidden(false);
        loadingAnimationLayer_->setHidden(true);
        break;
    case 2:
        rotatingVinyl_->setHidden(false);
        if (vinylReflection_) vinylReflection_->setHidden(true);
        if (loadingAnimationLayer_->isHidden()) {
            loadingAnimationLayer_->setOpacity(0);
            loadingAnimationLayer_->setHidden(false);
            // A plain layer animates by its own action inside an open transaction.
            Transaction::begin();
            Transaction::setDisableActions(false);
            Transaction::setAnimationDuration(1.0);
            loadingAnimationLayer_->setOpacity(1.0);
            Transaction::commit();
        }
        break;
    default:
        break;
    }
    updateVinylPosition();
    updateNeedlePosition();
    updateCuepointsPositions();
    updateLoopingRegion();
    Transaction::commit();
}

void MXTTurntableView::setCurrentAnimatedLayer(const Ref<Layer>& layer, const Ref<Image>& renderedVinyl,
                                               const Ref<Image>& artwork) {
    if (rotatingVinyl_) rotatingVinyl_->setVinylHavingArtwork(renderedVinyl, artwork);
    if (layer == currentFlyingLayer_) return;
    if (currentFlyingLayer_ && currentFlyingLayer_->superlayer()) currentFlyingLayer_->removeFromSuperlayer();
    currentFlyingLayer_ = layer;
}

void MXTTurntableView::fadeOutLoadingImg() {
    Ref<Layer> flying = std::move(currentFlyingLayer_);
    if (!flying) return;
    Transaction::begin();
    Transaction::setDisableActions(false);
    Transaction::setAnimationDuration(0.25);
    Transaction::setCompletion([flying] { flying->removeFromSuperlayer(); });
    flying->setOpacity(0.7);
    Transaction::commit();
}

Ref<Image> MXTTurntableView::vinylImgForCoverArtwork(const Ref<Image>& artwork) const {
    if (!rotatingVinyl_) {
        log("ERROR!!!!! rotating vinyl not valid yet");
        return nullptr;
    }
    return rotatingVinyl_->vinylImgForCoverArtwork(artwork);
}

float MXTTurntableView::vinylWidth() const { return configs_ ? configs_->vinylWidth() : 0.0f; }
Point MXTTurntableView::vinylCenter() const { return configs_ ? configs_->vinylCenter() : Point{}; }

// ---- per frame

void MXTTurntableView::updateDrawing() {
    if (!configs_) return;
    if (configs_->hasTurntableSlipMap()) updateTurntableRotation();
    updateVinylPosition();
    updateCuepointsPositions();
    updateNeedlePosition();
    updateLoopingRegion();
}

void MXTTurntableView::updateTurntableRotation() {
    if (songLoadingStatus_ == 1) {
        // The run loop's monotonic clock: a wall clock stepped back would turn the platter back.
        const double now = RunLoop::main().clock().now();
        const double elapsed = now - lastTime_;
        lastTime_ = now;
        const double speed = modelTurntable_ ? modelTurntable_->turntableSpeed() : 0.0;
        // Kept within a turn, so the angle stays exact however long the deck plays.
        currentTurntableRotAngle_ = std::fmod(currentTurntableRotAngle_ + elapsed * speed * kDegreesPerSecond, 360.0);
        if (currentTurntableRotAngle_ < 0) currentTurntableRotAngle_ += 360.0;
    } else {
        currentTurntableRotAngle_ = 0;
    }
    if (turntableLayer_) turntableLayer_->setTransform(rotationDegrees(currentTurntableRotAngle_));
}

void MXTTurntableView::updateVinylPosition() {
    const double angle = songLoadingStatus_ == 1 && modelTurntable_
                             ? double(modelTurntable_->currentAudioTime()) * kDegreesPerSecond
                             : 0.0;
    setVinylRotation(angle);
}

void MXTTurntableView::setVinylRotation(double degrees) {
    const auto angle = static_cast<float>(degrees);
    if (angle == currentRotAngle_) return;
    currentRotAngle_ = angle;
    rotatingVinyl_->setTransform(rotationDegrees(angle));
}

// ---- tone arm

namespace {
float songDuration(const Turntable* turntable) {
    const Song* song = turntable ? turntable->song().get() : nullptr;
    return song ? song->duration() : 0.0f;
}
}  // namespace

void MXTTurntableView::setNeedleIsOpen(bool open) {
    needleOpened_ = open;
    updateVisibleElements();
}

void MXTTurntableView::updateNeedlePosition() {
    if (!configs_) return;
    float angle = configs_->needleUnloadedStateRotAngle();
    if (!needleOpened_ && songLoadingStatus_ == 1) {
        float time = 0;
        if (needleIsBeingDragged_ || needleNrRedrawToUseInternalAudioTime_ >= 1) {
            time = needleDraggingInternalAudioTime_;
            --needleNrRedrawToUseInternalAudioTime_;
        } else {
            time = modelTurntable_ ? modelTurntable_->currentAudioTime() : 0.0f;
        }
        const float duration = songDuration(modelTurntable_.get());
        const float fraction = duration > 0 ? time / duration : 0.0f;
        angle = configs_->needleRange().location + fraction * configs_->needleRange().length;
    }
    setNeedleRotation(angle);
    updateNeedleImage();
}

void MXTTurntableView::setNeedleRotation(float degrees) {
    if (degrees == needlePosition_) return;
    needlePosition_ = degrees;
    const AffineTransform t = rotationDegrees(degrees);
    if (needleUp_) needleUp_->setTransform(t);
    if (needle_) needle_->setTransform(t);
}

void MXTTurntableView::updateNeedleImage() {
    setNeedleIsUp(needleOpened_ || songLoadingStatus_ != 1 || needleIsBeingDragged_);
}

void MXTTurntableView::setNeedleIsUp(bool up) {
    if (up == isNeedleUp_) return;
    isNeedleUp_ = up;
    if (needle_) needle_->setHidden(up);
    if (needleUp_) needleUp_->setHidden(!up);
}

Point MXTTurntableView::needleClickableCenter() const {
    if (!configs_) return {};
    const float time = needleIsBeingDragged_ ? needleDraggingInternalAudioTime_
                       : modelTurntable_     ? modelTurntable_->currentAudioTime()
                                             : 0.0f;
    const float duration = songDuration(modelTurntable_.get());
    const double fraction = duration > 0 ? double(time) / duration : 0.0;
    const double a = (configs_->needleRange().location + fraction * configs_->needleRange().length) * kPi / 180.0;
    const Point pivot = configs_->needleCenter();
    return {pivot.x + configs_->needleClickableAreaXOffset() - std::sin(a) * configs_->needleClickableAreaLength(),
            pivot.y + std::cos(a) * configs_->needleClickableAreaLength()};
}

bool MXTTurntableView::isPoint(Point p, Point center, float radius) {
    const auto distance = static_cast<float>(std::hypot(p.x - center.x, p.y - center.y));
    return distance <= radius;
}

bool MXTTurntableView::isPointOnNeedle(Point p) const {
    return configs_ && isPoint(p, needleClickableCenter(), configs_->needleClickableAreaSize());
}

bool MXTTurntableView::isPointOnVinyl(Point p) const {
    if (!configs_ || isPointOnNeedle(p)) return false;
    return isPoint(p, configs_->vinylCenter(), configs_->vinylWidth() / 2.0f);
}

float MXTTurntableView::draggedTime(Point p) const {
    const float duration = songDuration(modelTurntable_.get());
    const float length = configs_->needleRange().length;
    // The turn since the drag began, unwrapped: crossing the pivot's +x
    // direction (359° to 0°) is a turn of 1°, not of -359°.
    const double turned =
        wrapped(QOMathUtilities::convertPoint(p, configs_->needleCenter()) - needleStartDraggingAngle_);
    float time = needleStartDraggingAudioTime_ + static_cast<float>(turned / length * duration);
    time = std::min(time, duration);
    return std::max(time, 0.0f);
}

void MXTTurntableView::mouseDownAtPoint(Point p) {
    if (!configs_ || songLoadingStatus_ != 1 || needleOpened_) return;
    needleIsBeingDragged_ = false;
    // A layout whose arm sweeps no angle has no arm to drag.
    if (isPointOnNeedle(p) && configs_->needleRange().length != 0) {
        needleIsBeingDragged_ = true;
        needleStartDraggingAngle_ = static_cast<float>(QOMathUtilities::convertPoint(p, configs_->needleCenter()));
        const float time = modelTurntable_ ? modelTurntable_->currentAudioTime() : 0.0f;
        needleStartDraggingAudioTime_ = time;
        needleDraggingInternalAudioTime_ = time;
        if (modelTurntable_) {
            modelTurntable_->setIsNeedleDragged(true);
            modelTurntable_->setNeedlePosition(time);
        }
    }
    withoutActions([&] { updateNeedlePosition(); });
}

void MXTTurntableView::mouseMovedAtPoint(Point p) {
    if (!needleIsBeingDragged_) return;
    const float time = draggedTime(p);
    needleDraggingInternalAudioTime_ = time;
    if (modelTurntable_) modelTurntable_->setNeedlePosition(time);
}

void MXTTurntableView::mouseUpAtPoint(Point p) {
    if (needleIsBeingDragged_) {
        const float time = draggedTime(p);
        needleDraggingInternalAudioTime_ = time;
        needleNrRedrawToUseInternalAudioTime_ = 3;
        if (modelTurntable_) modelTurntable_->setSynchronizedNeedlePositionRespectingVinylAngle(time);
    }
    needleIsBeingDragged_ = false;
    if (modelTurntable_) modelTurntable_->setIsNeedleDragged(false);
    withoutActions([&] { updateNeedlePosition(); });
}

// ---- markers and loop region

void MXTTurntableView::setUpCuepoints() {
    for (std::size_t i = 0; i < cuepoints_.size(); ++i) {
        cuepoints_[i] = layerWithImageNamedIgnoringPortraitMode(kCuepointImages[i]);
        if (!cuepoints_[i]) continue;
        cuepoints_[i]->setHidden(true);
        rotatingVinyl_->addSublayer(cuepoints_[i]);
    }
}

Point MXTTurntableView::positionOfCuepointTime(float t) const {
    const MXTTurntableViewConfigs& c = *configs_;
    const float duration = songDuration(modelTurntable_.get());
    const float f = duration != 0 ? t / duration : 0.0f;
    const float r = 1.0f - f;
    const double angle = double(c.cuepointRotOffset()) + double(f) * c.cuepointMaxRotOffset() - double(t) * 360.0 / 1.8;
    const float radius = c.vinylInnerSize() + r * (c.vinylOuterSize() - c.vinylInnerSize());
    const float w = static_cast<float>(rotatingVinyl_->bounds().size.width);
    const double a = angle * kPi / 180.0;
    return {static_cast<float>(std::cos(a) * radius) + w / 2, static_cast<float>(std::sin(a) * radius) + w / 2};
}

void MXTTurntableView::updateCuepointLayer(Layer* layer, double seconds, bool shouldShow) {
    if (!layer) return;
    if (!shouldShow) {
        if (!layer->isHidden()) layer->setHidden(true);
        return;
    }
    if (layer->isHidden()) layer->setHidden(false);
    const Point p = positionOfCuepointTime(static_cast<float>(seconds));
    if (p != layer->position()) layer->setPosition(p);
}

void MXTTurntableView::updateCuepointsPositions() {
    const Song* song = modelTurntable_ ? modelTurntable_->song().get() : nullptr;
    const bool loaded = songLoadingStatus_ == 1 && song;
    updateCuepointLayer(cuepoints_[0].get(), song ? song->songStart() : 0, loaded && song->showSongStartPointInView());
    updateCuepointLayer(cuepoints_[1].get(), song ? song->songEnd() : 0, loaded && song->showSongEndPointInView());
    for (int n = 1; n <= 3; ++n) {
        const float cue = song ? song->cuePoint(n) : 0.0f;
        updateCuepointLayer(cuepoints_[std::size_t(n + 1)].get(), cue, loaded && cue != 0.0f);
    }
}

void MXTTurntableView::setUpLoopingLayer() {
    loopingLayerContainer_ = make<Layer>();
    loopingLayerContainer_->setFrame(rotatingVinyl_->bounds());
    loopingLayer_ = make<ShapeLayer>();
    loopingLayer_->setHidden(true);
    loopingLayer_->setFrame(loopingLayerContainer_->bounds());
    loopingLayer_->setFillColor(nullptr);
    loopingLayerContainer_->addSublayer(loopingLayer_);
    loopingLayerContainer_->setTransform(rotationDegrees(configs_->cuepointRotOffset() + 90.0));
    rotatingVinyl_->addSublayer(loopingLayerContainer_);
}

void MXTTurntableView::updateLoopingRegion() {
    const Song* song = modelTurntable_ ? modelTurntable_->song().get() : nullptr;
    const float d = song ? song->duration() : 0.0f;
    const bool live = song && song->showLoopRegionLiveUpdateInView();
    if (!(d > 0) || !(song->showLoopRegionInView() || live)) {
        if (!loopingLayer_->isHidden()) loopingLayer_->setHidden(true);
        return;
    }
    const MXTTurntableViewConfigs& c = *configs_;
    const float a = song->loopStart();
    const float b = live ? modelTurntable_->currentAudioTime() : song->loopEnd();
    const float lo = std::min(a, b), hi = std::max(a, b);
    const float band = c.vinylOuterSize() - c.vinylInnerSize();
    const float rLo = c.vinylInnerSize() + (1.0f - lo / d) * band;
    const float rHi = c.vinylInnerSize() + (1.0f - hi / d) * band;
    const float m = (rLo + rHi) / 2.0f;
    const auto w = static_cast<float>(loopingLayer_->frame().size.width);
    loopingLayer_->setPath(Path::roundedRect({w / 2.0f - m, w / 2.0f - m, 2.0f * m, 2.0f * m}, m));
    const float span = hi - lo;
    if (span < 1.8f) {
        loopingLayer_->setStrokeStart(1.0 - span / 1.8);
        loopingLayer_->setStrokeEnd(1.0);
        const double turn = (-360.0 * std::fmod(double(lo), 1.8) / 1.8 + 90.0) +
                            (double(lo) / d * c.cuepointMaxRotOffset() + c.cuepointRotOffset());
        loopingLayerContainer_->setTransform(rotationDegrees(turn));
    } else {
        loopingLayer_->setStrokeStart(0);
        loopingLayer_->setStrokeEnd(1.0);
        loopingLayerContainer_->setTransform(rotationDegrees(c.cuepointRotOffset() + 90.0));
    }
    loopingLayer_->setLineWidth(std::max(rLo - rHi, 2.0f));
    static const Ref<Color> active = Color::rgba(0.5, 0.5, 1.0, 0.3);
    static const Ref<Color> defining = Color::white(0.5, 0.3);
    loopingLayer_->setStrokeColor(song->showLoopRegionInView() ? active : defining);
    if (loopingLayer_->isHidden()) loopingLayer_->setHidden(false);
}

}  // namespace mixlo
