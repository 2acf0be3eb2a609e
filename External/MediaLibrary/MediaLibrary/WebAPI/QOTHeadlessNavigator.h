// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOTOAuth2Navigator.h"
#include "platform/net/HttpClient.h"

namespace mixlo {

// Loads pages without showing them: a GET per address, redirects followed by
// hand (at most 10, https only) so each is offered to the delegate first. It
// keeps no cookies, so every flow starts signed out, and fills no forms: on a
// real sign-in page a flow waits until it is cancelled.
class QOTHeadlessNavigator final : public QOTOAuth2Navigator {
public:
    static constexpr int kMaxRedirects = 10;

    explicit QOTHeadlessNavigator(std::shared_ptr<HttpClient> http, std::string caFile = {});
    ~QOTHeadlessNavigator() override;

    void load(const std::string& url) override;
    void evaluateScript(const std::string&) override {}
    double viewWidth() const override { return 0; }

private:
    void fetch(const std::string& url, int hops);

    std::shared_ptr<HttpClient> http_;
    std::string caFile_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    unsigned generation_ = 0;  // a new load abandons the one before
};

}  // namespace mixlo
