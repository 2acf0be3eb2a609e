// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOTOAuth2LoopbackAuthorization.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace mixlo {

// The sign-in screen while the service's page is open in the user's own
// browser: Cancel on the left of its bar, a spinner on the right while it
// waits, and a text that sends the user to the browser, naming the host and
// path of the page (never the query, which carries the state). The browser
// hands the code back to a listener on loopback; the flow gives up after
// five minutes. Main thread.
class QOTOAuth2AuthorizationPageViewController : public ViewController {
    MIXLO_OBJECT(QOTOAuth2AuthorizationPageViewController)
public:
    using Result = QOTOAuth2LoopbackAuthorization::Result;

    QOTOAuth2AuthorizationPageViewController(std::string authorizeURL, std::string clientID,
                                             std::vector<std::string> scope,
                                             QOTOAuth2LoopbackAuthorization::BrowserOpener openBrowser);
    ~QOTOAuth2AuthorizationPageViewController() override;

    // Starts the flow; the promise settles as the flow's does.
    Promise<Result> authorize();
    // Cancel's action.
    void cancel();

    ActivityIndicator& activityIndicatorView() { return *spinner_; }
    Label& pageLabel() { return view(), *pageLabel_; }
    Button& cancelButton() { return *cancelButton_; }

    void loadView() override;

private:
    void showText(std::string text);

    std::unique_ptr<QOTOAuth2LoopbackAuthorization> flow_;
    Ref<ActivityIndicator> spinner_ = make<ActivityIndicator>();
    Ref<Button> cancelButton_;
    Ref<Label> pageLabel_;
    std::string pageText_;
};

}  // namespace mixlo
