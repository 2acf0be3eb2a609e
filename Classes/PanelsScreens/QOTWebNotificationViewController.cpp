// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/PanelsScreens/QOTWebNotificationViewController.h"

#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/Keys/AppNotifications.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace mixlo {

using C = QOTWebNotificationViewController;

MIXLO_DEFINE_CLASS(QOTWebNotificationViewController, ViewController) {
    builder.mainThreadOnly()
        .property(
            "webView", [](C& c) { return Value(c.webView_); },
            [](C& c, const Value& v) { c.webView_ = v.objectAs<HtmlView>(); })
        .property(
            "closeButton", [](C& c) { return Value(c.closeButton_); },
            [](C& c, const Value& v) { c.closeButton_ = v.objectAs<Button>(); });
}

namespace {

// A tap anywhere closes the message, on the page's text too, where the
// page's own tap recogniser looks for links.
struct TapAnywhere final : GestureRecognizerDelegate {
    bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override { return true; }
};

// Lets go of the controller's hold on itself on the next turn: the caller
// may still be inside one of its methods.
void releaseLater(Ref<QOTWebNotificationViewController> self) {
    if (self) RunLoop::main().dispatchAsync([self] {});
}

}  // namespace

QOTWebNotificationViewController::QOTWebNotificationViewController() {
    WeakRef<C> weak(this);
    registerAction("close", [weak](Control&) {
        if (Ref<C> self = weak.lock()) self->close();
    });
}

QOTWebNotificationViewController::~QOTWebNotificationViewController() {
    if (webView_) {
        webView_->setLinkHandler(nullptr);
        webView_->setImageLoader(nullptr);
    }
}

void QOTWebNotificationViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    WeakRef<C> weak(this);
    static TapAnywhere tapAnywhere;
    auto tap = make<TapGestureRecognizer>([weak](GestureRecognizer& tap) {
        Ref<C> self = weak.lock();
        if (self && tap.state() == GestureState::Ended) self->close();
    });
    tap->setDelegate(&tapAnywhere);
    view()->addGestureRecognizer(tap);
}

void QOTWebNotificationViewController::showWithData(const std::string& html, const std::string& baseUrl,
                                                    const std::string& caFile, std::function<void()> shown) {
    if (state_ != State::Idle) return;
    self_ = Ref<C>(this);
    shown_ = std::move(shown);
    view();
    if (!webView_) {
        log("Error: the web notification's view has no page");
        state_ = State::Gone;
        releaseLater(std::move(self_));
        return;
    }
    images_ = std::make_unique<WebImageFetcher>(baseUrl, caFile, kImageTimeoutSeconds);
    HtmlPolicy policy;
    policy.baseUrl = baseUrl;
    policy.allowsLink = [](const std::string& url) { return QOAppUtilities::isOpenableWebAddress(url); };
    policy.allowsImage = [fetcher = images_.get()](const std::string& url) { return fetcher->allows(url); };
    Ref<Error> error;
    auto document = HtmlDocument::read(html, policy, &error);
    if (!document) {
        log("Error: %@", error->localizedDescription());
        state_ = State::Gone;
        releaseLater(std::move(self_));
        return;
    }
    WeakRef<C> weak(this);
    webView_->setLinkHandler([weak](const std::string& url) {
        if (Ref<C> self = weak.lock()) self->linkTapped(url);
    });
    webView_->setImageLoader(images_->loader());
    images_->setIdleHandler([weak] {
        if (Ref<C> self = weak.lock()) self->loadingFinished();
    });
    state_ = State::Loading;
    webView_->setDocument(std::move(*document));
    // The page is complete once its images are in (or refused).
    if (images_->pending() == 0) loadingFinished();
}

void QOTWebNotificationViewController::loadingFinished() {
    if (state_ == State::Loading) show();
}

void QOTWebNotificationViewController::show() {
    Window* window = Application::shared().keyWindow();
    ViewController* rootController = window ? window->rootViewController() : nullptr;
    if (!rootController || !webView_ || !webView_->superview()) {
        log("Error: no window to show the web notification in");
        state_ = State::Gone;
        releaseLater(std::move(self_));
        return;
    }
    View& root = *rootController->view();
    View& own = *view();
    own.setFrame(root.bounds());
    const bool phone = screenIsPhone();
    const Size box = phone ? kPhoneBoxSize : kPadBoxSize;
    const Rect bounds = own.bounds();
    webView_->superview()->setFrame(
        {bounds.midX() - box.width / 2, bounds.midY() - box.height / 2, box.width, box.height});
    Layer& layer = webView_->layer();
    layer.setShadowColor(Color::rgba(1, 1, 1));
    layer.setShadowOpacity(1.0);
    layer.setShadowOffset({0, 0});
    layer.setShadowRadius(phone ? 10 : 50);
    own.setAlpha(0);
    root.addSubview(Ref<View>(&own));
    View::animate(kFadeDuration, [&own] { own.setAlpha(1); });
    WeakRef<C> weak(this);
    backgroundObserver_ = NotificationCenter::defaultCenter().addObserver(kApplicationDidEnterBackgroundNotification,
                                                                          nullptr, [weak](const Notification&) {
                                                                              if (Ref<C> self = weak.lock())
                                                                                  self->close();
                                                                          });
    state_ = State::Shown;
    if (auto shown = std::move(shown_)) shown();
}

void QOTWebNotificationViewController::close() {
    if (state_ == State::Closing || state_ == State::Gone) return;
    if (state_ != State::Shown) {
        // Not on screen yet: it simply ends.
        state_ = State::Gone;
        releaseLater(std::move(self_));
        return;
    }
    state_ = State::Closing;
    backgroundObserver_ = nullptr;
    Ref<C> self(this);
    View::animate(
        kFadeDuration, [self] { self->view()->setAlpha(0); },
        [self](bool) {
            self->view()->removeFromSuperview();
            self->state_ = State::Gone;
            releaseLater(std::move(self->self_));
        });
}

void QOTWebNotificationViewController::linkTapped(const std::string& url) {
    close();
    QOAppUtilities::openWebSite(url);
}

}  // namespace mixlo
