// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/AppVinylAnimationStage.h"

namespace mixlo {

View* AppVinylAnimationStage::contentView(int turntableNumber) { return contentView_(turntableNumber); }

VinylLandingView* AppVinylAnimationStage::landingView(int turntableNumber) {
    if (turntableNumber < 1 || turntableNumber > 2) return nullptr;
    auto* view = dynamic_cast<MXTTurntableView*>(turntableView_(turntableNumber));
    if (!view) return nullptr;
    TurntableLanding& landing = landings_[static_cast<std::size_t>(turntableNumber - 1)];
    landing.turntableView = view;
    return &landing;
}

Point AppVinylAnimationStage::TurntableLanding::vinylCenter() {
    Ref<MXTTurntableView> view = turntableView.lock();
    return view ? view->vinylCenter() : Point{};
}

double AppVinylAnimationStage::TurntableLanding::vinylWidth() {
    Ref<MXTTurntableView> view = turntableView.lock();
    return view ? view->vinylWidth() : 0;
}

Ref<Image> AppVinylAnimationStage::TurntableLanding::vinylImageForCoverArtwork(const Ref<Image>& artwork) {
    Ref<MXTTurntableView> view = turntableView.lock();
    return view ? view->vinylImgForCoverArtwork(artwork) : nullptr;
}

void AppVinylAnimationStage::TurntableLanding::setNeedleIsOpen(bool open) {
    if (Ref<MXTTurntableView> view = turntableView.lock()) view->setNeedleIsOpen(open);
}

void AppVinylAnimationStage::TurntableLanding::setCurrentAnimatedLayer(const Ref<Layer>& layer,
                                                                       const Ref<Image>& renderedVinyl) {
    if (Ref<MXTTurntableView> view = turntableView.lock()) view->setCurrentAnimatedLayer(layer, renderedVinyl, nullptr);
}

}  // namespace mixlo
