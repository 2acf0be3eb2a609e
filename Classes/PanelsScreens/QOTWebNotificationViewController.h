// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Classes/WebMessages/WebMessagePresenting.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/html/HtmlView.h"
#include "platform/ui/html/WebImageFetcher.h"

namespace mixlo {

// A message of the maker's web service that came as an HTML page: read
// through our sanitising reader (nothing runs; only same-origin PNG images
// are fetched), laid out off screen and shown, once it is complete, in a box
// centred over the whole window. A tap anywhere, the close button or the
// application going to the background closes it; a tapped link (http or
// https only) closes it and opens in the browser. It keeps itself alive from
// showWithData until its fade-out ends; it shows once and closes once.
// Main thread only.
class QOTWebNotificationViewController : public ViewController, public WebNotificationPresenting {
    MIXLO_OBJECT(QOTWebNotificationViewController)
public:
    static constexpr Size kPadBoxSize{600, 300};
    static constexpr Size kPhoneBoxSize{280, 200};
    static constexpr double kFadeDuration = 0.5;
    static constexpr long kImageTimeoutSeconds = 20;

    QOTWebNotificationViewController();
    ~QOTWebNotificationViewController() override;

    HtmlView* webView() const { return webView_.get(); }
    Button* closeButton() const { return closeButton_.get(); }

    void showWithData(const std::string& html, const std::string& baseUrl, const std::string& caFile,
                      std::function<void()> shown) override;
    // Puts the message over the window's root view and fades it in.
    void show();
    // Fades the message out and lets it go; later calls do nothing.
    void close();

    bool isShown() const { return state_ == State::Shown; }
    bool isClosing() const { return state_ == State::Closing || state_ == State::Gone; }

    void viewDidLoad() override;
    unsigned supportedInterfaceOrientations() const override {
        return kAllOrientations & ~orientationMask(kOrientationPortraitUpsideDown);
    }

private:
    enum class State { Idle, Loading, Shown, Closing, Gone };
    void loadingFinished();
    void linkTapped(const std::string& url);

    Ref<HtmlView> webView_;
    Ref<Button> closeButton_;
    State state_ = State::Idle;
    Ref<QOTWebNotificationViewController> self_;  // from showWithData to the end of the fade-out
    std::function<void()> shown_;
    std::unique_ptr<WebImageFetcher> images_;
    Ref<NotificationObserver> backgroundObserver_;
};

}  // namespace mixlo
