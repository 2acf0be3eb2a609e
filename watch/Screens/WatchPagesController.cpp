// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/Screens/WatchPagesController.h"

#include <algorithm>

#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "watch/Screens/MXAWMixerInterfaceController.h"
#include "watch/Screens/MXAWTurntableInterfaceController.h"

namespace mixlo::watch {

MIXLO_DEFINE_CLASS(WatchPagesController, ViewController) { builder.mainThreadOnly(); }

namespace {
constexpr double kDotSide = 5, kDotSpacing = 4, kDotsBottom = 2;
}

WatchPagesController::WatchPagesController(Size pageSize) : pageSize_(pageSize) {
    pages_ = {make<MXAWTurntable1InterfaceController>(), make<MXAWMixerInterfaceController>(),
              make<MXAWTurntable2InterfaceController>()};
    for (const char* input : {KeyInput::leftArrow, KeyInput::rightArrow, KeyInput::escape, "m"})
        keys_.push_back(KeyCommand{input, 0, {}});
    MXAWInterfaceController::setPageRequestHandler([this](MXAWInterfaceController& screen) {
        for (std::size_t i = 0; i < pages_.size(); ++i)
            if (pages_[i].get() == &screen) showPage(int(i), true);
    });
}

WatchPagesController::~WatchPagesController() { MXAWInterfaceController::setPageRequestHandler({}); }

void WatchPagesController::loadView() {
    auto root = make<View>();
    root->setFrame({{0, 0}, pageSize_});
    root->setBackgroundColor(Color::rgba(0, 0, 0, 1));
    root->setClipsToBounds(true);
    strip_ = make<View>();
    strip_->setFrame({{-pageSize_.width * current_, 0}, {pageSize_.width * double(pages_.size()), pageSize_.height}});
    root->addSubview(strip_);
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        addChildViewController(pages_[i]);
        View* page = pages_[i]->view();
        page->setFrame({{pageSize_.width * double(i), 0}, pageSize_});
        strip_->addSubview(Ref<View>(page));
    }
    const double dotsWidth = double(pages_.size()) * kDotSide + double(pages_.size() - 1) * kDotSpacing;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        auto dot = make<View>();
        dot->setFrame({{(pageSize_.width - dotsWidth) / 2 + double(i) * (kDotSide + kDotSpacing),
                        pageSize_.height - kDotSide - kDotsBottom},
                       {kDotSide, kDotSide}});
        dot->layer().setCornerRadius(kDotSide / 2);
        dot->setUserInteractionEnabled(false);
        root->addSubview(dot);
        dots_.push_back(dot);
    }
    auto left = make<SwipeGestureRecognizer>([this](GestureRecognizer&) { showPage(current_ + 1, true); });
    left->setDirection(SwipeGestureRecognizer::DirectionLeft);
    auto right = make<SwipeGestureRecognizer>([this](GestureRecognizer&) { showPage(current_ - 1, true); });
    right->setDirection(SwipeGestureRecognizer::DirectionRight);
    auto hold = make<LongPressGestureRecognizer>([this](GestureRecognizer& recognizer) {
        if (recognizer.state() == GestureState::Began) topScreen().showMenu();
    });
    for (const Ref<GestureRecognizer>& recognizer : std::vector<Ref<GestureRecognizer>>{left, right, hold})
        root->addGestureRecognizer(recognizer);
    setView(root);
    showDots();
}

void WatchPagesController::viewDidAppear(bool) { pages_[std::size_t(current_)]->activate(); }

MXAWInterfaceController& WatchPagesController::topScreen() const {
    MXAWInterfaceController* top = pages_[std::size_t(current_)].get();
    while (auto* presented = dynamic_cast<MXAWInterfaceController*>(top->presentedViewController())) top = presented;
    return *top;
}

void WatchPagesController::showPage(int index, bool animated) {
    index = std::clamp(index, 0, int(pages_.size()) - 1);
    if (index == current_ || pages_[std::size_t(current_)]->presentedViewController()) return;
    pages_[std::size_t(current_)]->deactivate();
    current_ = index;
    (void)view();
    View::animate(animated ? kPageDuration : 0, [this] {
        strip_->setFrame({{-pageSize_.width * current_, 0}, strip_->frame().size});
    });
    showDots();
    pages_[std::size_t(current_)]->activate();
}

void WatchPagesController::showDots() {
    for (std::size_t i = 0; i < dots_.size(); ++i)
        dots_[i]->setBackgroundColor(int(i) == current_ ? Color::white(1) : Color::white(0.35));
}

bool WatchPagesController::press(const std::string& controllerAndAction) {
    const auto dot = controllerAndAction.find('.');
    if (dot == std::string::npos) return false;
    MXAWInterfaceController* screen = liveScreen(controllerAndAction.substr(0, dot));
    return screen && screen->performAction(controllerAndAction.substr(dot + 1));
}

bool WatchPagesController::select(const std::string& controller, std::size_t row) {
    MXAWInterfaceController* screen = liveScreen(controller);
    return screen && screen->selectRow(row);
}

MXAWInterfaceController* WatchPagesController::liveScreen(const std::string& controller) const {
    for (const Ref<MXAWInterfaceController>& page : pages_) {
        for (MXAWInterfaceController* screen = page.get(); screen;
             screen = dynamic_cast<MXAWInterfaceController*>(screen->presentedViewController()))
            if (screen->className() == controller) return screen;
    }
    return nullptr;
}

const std::vector<KeyCommand>* WatchPagesController::currentKeyCommandsInView(View&) { return &keys_; }

void WatchPagesController::handleKeyCommand(const KeyCommand& command) {
    if (topScreen().handleKey(command.input)) return;
    if (command.input == KeyInput::leftArrow) showPage(current_ - 1, true);
    if (command.input == KeyInput::rightArrow) showPage(current_ + 1, true);
}

}  // namespace mixlo::watch
