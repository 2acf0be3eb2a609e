// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/platform/ui/gallery/program/GesturePad.h"

#include <cmath>
#include <cstdio>

#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PressAndHoldGestureRecognizer.h"
#include "platform/ui/ScreenEdgePanGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace mixlo::gallery {

namespace {

std::string pointText(Point p) {
    char text[48];
    std::snprintf(text, sizeof text, "%.0f, %.0f", std::round(p.x) + 0.0, std::round(p.y) + 0.0);
    return text;
}

// A white card naming where the press was, with one action.
class PeekCard : public ViewController, public PreviewActionProvider {
public:
    PeekCard(std::string where, std::function<void(const std::string&)> show)
        : where_(std::move(where)), show_(std::move(show)) {
        setPreferredContentSize({0, 120});
    }
    void loadView() override {
        auto label = make<Label>();
        label->setText("Peeking");
        label->setTextAlignment(TextAlignment::Center);
        label->setBackgroundColor(Color::white(1));
        setView(label);
    }
    std::vector<PreviewAction> previewActionItems() override {
        return {{"Mark", [show = show_, where = where_] { show("Peek action at " + where); }}};
    }
    const std::string& where() const { return where_; }

private:
    std::string where_;
    std::function<void(const std::string&)> show_;
};

}  // namespace

GesturePad::~GesturePad() {
    if (peek_) peek_->unregister();
}

Ref<ViewController> GesturePad::previewingViewControllerForLocation(Previewing&, Point location) {
    return make<PeekCard>(pointText(location), [this](const std::string& text) { show(text); });
}

void GesturePad::previewingCommitViewController(Previewing&, ViewController& card) {
    show("Peek committed at " + static_cast<PeekCard&>(card).where());
}

GesturePad::GesturePad(View& page, View& pad, View& holdPad, Label& label) : label_(&label) {
    auto add = [this](View& view, Ref<GestureRecognizer> r) {
        view.addGestureRecognizer(r);
        recognizers_.push_back(r);
        return r;
    };
    auto ended = [this](std::string text) {
        return [this, text](GestureRecognizer& r) {
            if (r.state() == GestureState::Ended) show(text);
        };
    };

    auto doubleTap = make<TapGestureRecognizer>(ended("Double tap"));
    doubleTap->setNumberOfTapsRequired(2);
    auto tap = make<TapGestureRecognizer>(ended("Tap"));
    tap->requireToFail(doubleTap);
    add(pad, tap);
    add(pad, doubleTap);
    add(pad, make<LongPressGestureRecognizer>([this](GestureRecognizer& r) {
            if (r.state() == GestureState::Began) show("Long press");
        }));

    auto pan = make<PanGestureRecognizer>([this](GestureRecognizer& r) {
        if (r.state() != GestureState::Ended) return;
        auto& p = static_cast<PanGestureRecognizer&>(r);
        show("Pan by " + pointText(p.translationInView(nullptr)) + " at " + pointText(p.velocityInView(nullptr)) +
             " pt/s");
    });
    struct Swipe {
        int direction;
        const char* name;
    };
    for (Swipe s : {Swipe{SwipeGestureRecognizer::DirectionRight, "Swipe right"},
                    Swipe{SwipeGestureRecognizer::DirectionLeft, "Swipe left"},
                    Swipe{SwipeGestureRecognizer::DirectionUp, "Swipe up"},
                    Swipe{SwipeGestureRecognizer::DirectionDown, "Swipe down"}}) {
        auto swipe = make<SwipeGestureRecognizer>(ended(s.name));
        swipe->setDirection(s.direction);
        add(pad, swipe);
        pan->requireToFail(swipe);
    }
    add(pad, pan);

    add(holdPad, make<PressAndHoldGestureRecognizer>([this](GestureRecognizer& r) {
            char text[48];
            std::snprintf(text, sizeof text, "Press and hold, force %.2f",
                          static_cast<PressAndHoldGestureRecognizer&>(r).force());
            show(text);
        }));

    peek_ = Previewing::registerView(pad, *this);

    auto edge = make<ScreenEdgePanGestureRecognizer>(ended("Edge pan"));
    edge->setEdges(ScreenEdgePanGestureRecognizer::EdgeLeft);
    add(page, edge);
}

void GesturePad::show(const std::string& text) { label_->setText(text); }

}  // namespace mixlo::gallery
