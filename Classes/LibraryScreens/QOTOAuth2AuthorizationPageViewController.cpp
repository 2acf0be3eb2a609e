// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/QOTOAuth2AuthorizationPageViewController.h"

#include "platform/net/UrlEncoding.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationItem.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOTOAuth2AuthorizationPageViewController, ViewController) { builder.mainThreadOnly(); }

QOTOAuth2AuthorizationPageViewController::QOTOAuth2AuthorizationPageViewController(
    std::string authorizeURL, std::string clientID, std::vector<std::string> scope,
    QOTOAuth2LoopbackAuthorization::BrowserOpener openBrowser)
    : flow_(std::make_unique<QOTOAuth2LoopbackAuthorization>(std::move(authorizeURL), std::move(clientID),
                                                             std::move(scope), std::move(openBrowser))) {
    spinner_->setColor(Color::white(0.5));
    spinner_->setFrame({0, 0, ActivityIndicator::kSize, ActivityIndicator::kSize});
    cancelButton_ = make<Button>(Rect{0, 0, 70, 44});
    cancelButton_->setTitle(localizedString("Cancel"), ControlStateNormal);
    cancelButton_->setTitleColor(defaultControlTint(), ControlStateNormal);
    cancelButton_->setTitleFont(Font::systemFont(17));
    WeakRef<QOTOAuth2AuthorizationPageViewController> weak(this);
    cancelButton_->addTarget(
        nullptr,
        [weak](Control&) {
            if (Ref<QOTOAuth2AuthorizationPageViewController> self = weak.lock()) self->cancel();
        },
        ControlEventTouchUpInside);
    navigationItem().setLeftItemViews({Ref<View>(cancelButton_)});
    navigationItem().setRightItemViews({Ref<View>(spinner_)});
}

QOTOAuth2AuthorizationPageViewController::~QOTOAuth2AuthorizationPageViewController() = default;

void QOTOAuth2AuthorizationPageViewController::loadView() {
    auto root = make<View>(Rect{0, 0, 540, 620});
    root->setBackgroundColor(Color::white(1));
    root->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    auto hint = make<Label>(Rect{20, 20, 500, 24});
    hint->setAutoresizingMask(AutoresizingFlexibleWidth);
    hint->setTextAlignment(TextAlignment::Center);
    hint->setFont(Font::systemFont(17));
    hint->setText(localizedString("Continue in your web browser to sign in."));
    root->addSubview(hint);
    pageLabel_ = make<Label>(Rect{20, 52, 500, 60});
    pageLabel_->setAutoresizingMask(AutoresizingFlexibleWidth);
    pageLabel_->setNumberOfLines(2);
    pageLabel_->setTextAlignment(TextAlignment::Center);
    pageLabel_->setTextColor(Color::white(0.3));
    pageLabel_->setFont(Font::systemFont(15));
    pageLabel_->setText(pageText_);
    root->addSubview(pageLabel_);
    setView(root);
}

Promise<QOTOAuth2AuthorizationPageViewController::Result> QOTOAuth2AuthorizationPageViewController::authorize() {
    Promise<Result> promise = flow_->authorize();
    if (flow_->isAuthorizationInProgress()) {
        // The query holds the flow's state: only the host and path are shown.
        const std::optional<UrlParts> parts = parseUrl(flow_->authorizationRequestURL());
        const std::string page = parts ? parts->host + (parts->port.empty() ? "" : ":" + parts->port) + parts->path
                                       : std::string();
        showText(page);
        spinner_->startAnimating();
    }
    WeakRef<QOTOAuth2AuthorizationPageViewController> weak(this);
    promise.catchError([weak](const Ref<Error>& error) {
        if (Ref<QOTOAuth2AuthorizationPageViewController> self = weak.lock()) {
            self->spinner_->stopAnimating();
            self->showText(error ? error->localizedDescription() : std::string());
        }
    });
    return promise;
}

void QOTOAuth2AuthorizationPageViewController::cancel() {
    spinner_->stopAnimating();
    flow_->cancel();
}

void QOTOAuth2AuthorizationPageViewController::showText(std::string text) {
    pageText_ = std::move(text);
    if (pageLabel_) pageLabel_->setText(pageText_);
}

}  // namespace mixlo
