// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <functional>

#include "Classes/Tracks/Loading/VinylAnimationStage.h"
#include "Classes/Widgets/Turntable/MXTTurntableView.h"

namespace mixlo {

// The record fly-in's stage on the running deck screens: the content view
// and the record player the screens answer for a deck (the application
// delegate's vinylAnimationContentView / vinylAnimationTurntableView), the
// record player reached through one landing per deck. Installed by the
// delegate at launch and removed with it. Main thread.
class AppVinylAnimationStage final : public VinylAnimationStage {
public:
    using ViewForDeck = std::function<View*(int turntableNumber)>;
    AppVinylAnimationStage(ViewForDeck contentView, ViewForDeck turntableView)
        : contentView_(std::move(contentView)), turntableView_(std::move(turntableView)) {}

    View* contentView(int turntableNumber) override;
    VinylLandingView* landingView(int turntableNumber) override;

private:
    // A deck's record player as a landing place; it holds the view weakly.
    class TurntableLanding final : public VinylLandingView {
    public:
        WeakRef<MXTTurntableView> turntableView;
        View* landingView() override { return turntableView.lock().get(); }
        Point vinylCenter() override;
        double vinylWidth() override;
        Ref<Image> vinylImageForCoverArtwork(const Ref<Image>& artwork) override;
        void setNeedleIsOpen(bool open) override;
        void setCurrentAnimatedLayer(const Ref<Layer>& layer, const Ref<Image>& renderedVinyl) override;
    };

    ViewForDeck contentView_, turntableView_;
    std::array<TurntableLanding, 2> landings_;
};

}  // namespace mixlo
