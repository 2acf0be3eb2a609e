// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOTOAuth2AuthorizationViewController.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace mixlo {

// The service's sign-in page as a screen: Cancel on the left of its bar, a
// spinner on the right while a page loads, and a page area that shows the
// host and path being loaded (never the query, which carries the state and
// the code) or the failure. The pages load on the headless navigator, so
// against a real sign-in form the flow waits until Cancel. Main thread.
class QOTOAuth2AuthorizationPageViewController : public ViewController {
    MIXLO_OBJECT(QOTOAuth2AuthorizationPageViewController)
public:
    QOTOAuth2AuthorizationPageViewController(std::string authorizeURL, std::string clientID, std::string redirectURI,
                                             std::vector<std::string> scope, std::string caFile);
    ~QOTOAuth2AuthorizationPageViewController() override;

    // Starts the flow; the promise settles as the page logic's does.
    Promise<QOTOAuth2AuthorizationViewController::Result> authorize();
    // Cancel's action.
    void cancel();

    ActivityIndicator& activityIndicatorView() { return *spinner_; }
    Label& pageLabel() { return view(), *pageLabel_; }
    Button& cancelButton() { return *cancelButton_; }

    void loadView() override;

private:
    class ObservedNavigator;
    void showAddress(const std::string& url);
    void showFailure(const Ref<Error>& error);
    void setLoading(bool loading);

    std::shared_ptr<HttpClient> http_ = std::make_shared<HttpClient>();
    std::unique_ptr<ObservedNavigator> navigator_;
    std::unique_ptr<QOTOAuth2AuthorizationViewController> page_;
    Ref<ActivityIndicator> spinner_ = make<ActivityIndicator>();
    Ref<Button> cancelButton_;
    Ref<Label> pageLabel_;
    std::string pageText_;
};

}  // namespace mixlo
