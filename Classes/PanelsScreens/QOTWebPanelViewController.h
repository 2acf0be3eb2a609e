// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Classes/WebMessages/WebMessagePresenting.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/html/HtmlView.h"
#include "platform/ui/html/WebImageFetcher.h"

namespace mixlo {

// The web panel: its page posted for off screen (form-encoded fields, https
// with verification, no redirect followed) and read through our sanitising
// reader; nothing is ever loaded but that page and its same-origin PNG
// images. Its owner presents it (a form sheet in a navigation bar with
// Cancel) once page and images are in. Before that, a redirect or a frame
// from another origin closes it unseen, as do a failed load and 60 s without
// one. Tapped links (http and https only) open in the browser and report the
// panel as seen; the panel stays. Main thread only.
class QOTWebPanelViewController : public ViewController, public WebPanelPresenting {
    MIXLO_OBJECT(QOTWebPanelViewController)
public:
    static constexpr double kTimeoutSeconds = 60.0;
    static constexpr std::size_t kMaxPageBytes = 1024 * 1024;

    QOTWebPanelViewController();
    ~QOTWebPanelViewController() override;

    HtmlView* webView() const { return webView_.get(); }
    const std::string& originalURL() const { return originalURL_; }
    // Whether it is on screen: inside the navigation controller its owner presented.
    bool isPresented() const { return presentingViewController() != nullptr; }

    void setHandlers(std::function<void()> loaded, std::function<void(bool shown)> finished) override;
    bool loadURL(const std::string& url, const FormFields& fields, const std::string& caFile) override;
    void presentPanel() override;
    // Ends the panel (Cancel): dismissed when shown; the finish handler, if
    // still set, learns whether it was.
    void close();

    void viewDidLoad() override;
    unsigned supportedInterfaceOrientations() const override {
        return kAllOrientations & ~orientationMask(kOrientationPortraitUpsideDown);
    }

private:
    void pageReceived(HttpResponse response, Ref<Error> error);
    void loadFailed(const std::string& why);
    void preventRedirect(const std::string& to);
    void handleLoadingFinished();
    void handleLoadingTimeout();
    void linkTapped(const std::string& url);

    Ref<HtmlView> webView_;
    std::string originalURL_;
    std::string title_;
    Ref<Timer> timeoutTimer_;
    std::function<void()> didLoadHandler_;
    std::function<void(bool)> didFinishHandler_;
    bool loading_ = false;  // the page or its images are still coming
    bool closed_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // posted completions check it
    std::unique_ptr<HttpClient> client_;
    std::unique_ptr<WebImageFetcher> images_;
};

}  // namespace mixlo
