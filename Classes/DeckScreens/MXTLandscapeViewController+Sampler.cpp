// SPDX-License-Identifier: GPL-3.0-or-later
// The landscape deck screen's sampler panel: made by class name (the pad
// screens are another family), put just above the backdrop, uncovered by
// sliding the decks out sideways.
#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Sampler.h"
#include "Classes/ScreenSupport/MXTAbstractDeckToolViewController.h"

namespace mixlo {

namespace {
constexpr const char* kSamplerClassName = "MXTSamplerViewController";
constexpr double kSamplerSlideDuration = 0.4;
constexpr std::int32_t kOpenSamplerEvent = 2;
}  // namespace

void MXTLandscapeViewController::a_showSampler(Control&) { showSampler(!isShowingSampler(), true); }

bool MXTLandscapeViewController::addSamplerView() {
    View* decks = view()->viewWithTag(kTurntableContainerTag);
    if (!m_samplerViewController) {
        m_samplerViewController = MXTAbstractDeckToolViewController::makeDeckTool(kSamplerClassName, 0, 0);
        if (!m_samplerViewController) return false;
        Rect frame = m_samplerViewController->view()->frame();
        if (decks) frame = {{frame.origin.x, decks->frame().origin.y}, decks->frame().size};
        m_samplerViewController->view()->setFrame(frame);
    }
    View* panel = m_samplerViewController->view();
    if (panel->superview()) return false;
    addChildViewController(m_samplerViewController);
    view()->insertSubview(Ref<View>(panel), 1);
    return true;
}

void MXTLandscapeViewController::showSampler(bool show, bool animated) {
    if (isShowingSampler() == show) return;
    if (show) {
        if (!addSamplerView()) return;
        m_samplerViewController->setValueForKey(Value(0), "halfModeTurntableNumber");
    } else if (m_samplerViewController) {
        m_samplerViewController->willMoveToParentViewController(nullptr);
        m_isShowingSampler[0] = m_isShowingSampler[1] = false;
    }
    if (m_samplerViewController) m_samplerViewController->beginAppearanceTransition(show, animated);
    samplerShown_ = show;
    if (auto* button = dynamic_cast<Control*>(view()->viewWithTag(kSamplerButtonTag))) button->setSelected(show);
    MXModel::sharedMXModel().sampler()->setIsShowing(show);
    View* decks = view()->viewWithTag(kTurntableContainerTag);
    const double half = decks ? decks->bounds().size.width / 2 : 0;
    std::vector<std::pair<Ref<View>, double>> moves;
    for (int d = 0; d < 2; ++d)
        if (m_turntableViewController[d])
            moves.emplace_back(Ref<View>(m_turntableViewController[d]->view()),
                               show ? (d == 0 ? -half : 2 * half) : d * half);
    WeakRef<MXTLandscapeViewController> weak(this);
    View::animate(
        animated ? kSamplerSlideDuration : 0.0, 0, ViewAnimationBeginFromCurrentState,
        [moves] {
            for (const auto& [deckView, x] : moves) {
                Rect f = deckView->frame();
                f.origin.x = x;
                deckView->setFrame(f);
            }
        },
        [weak, show](bool finished) {
            auto self = weak.lock();
            if (!self || !finished || !self->m_samplerViewController) return;
            ViewController& sampler = *self->m_samplerViewController;
            sampler.endAppearanceTransition();
            if (show) {
                sampler.didMoveToParentViewController(self.get());
            } else {
                sampler.view()->removeFromSuperview();
                sampler.removeFromParentViewController();
            }
            self->m_isShowingSampler[0] = self->m_isShowingSampler[1] = show;
        });
    if (show) QOTAnalyticsController::logEvent(kOpenSamplerEvent);
}

}  // namespace mixlo
