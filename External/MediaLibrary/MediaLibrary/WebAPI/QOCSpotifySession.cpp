// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySession.h"

#include <algorithm>
#include <cmath>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCJsonValues.h"
#include "platform/net/JsonReply.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOCOAuth2Session, Object) {
    builder.property("accessToken", &QOCOAuth2Session::accessToken)
        .property("refreshToken", &QOCOAuth2Session::refreshToken);
}

MIXLO_DEFINE_CLASS(QOCSpotifySession, QOCOAuth2Session) { builder.property("user", &QOCSpotifySession::user); }

void QOCOAuth2Session::setFromTokenReply(const nlohmann::json& reply, double now) {
    accessToken_ = normalisedString(reply, "access_token").value_or("");
    tokenType_ = normalisedString(reply, "token_type").value_or("");
    refreshToken_ = normalisedString(reply, "refresh_token").value_or("");
    expiration_.reset();
    lifetime_.reset();
    auto it = reply.is_object() ? reply.find("expires_in") : reply.end();
    if (it != reply.end() && it->is_number()) {
        const double seconds = it->get<double>();
        if (std::isfinite(seconds)) {
            expiration_ = now + seconds;
            lifetime_ = seconds;
        }
    }
}

bool QOCOAuth2Session::needsRefresh(double now) const {
    if (!expiration_) return false;
    const double margin = lifetime_ ? std::min(60.0, std::max(0.0, *lifetime_) / 2) : 60.0;
    return now > *expiration_ - margin;
}

void QOCOAuth2Session::setAccessToken(std::string token, std::optional<double> expiration,
                                      std::optional<double> lifetime) {
    expiration_ = expiration;
    lifetime_ = lifetime;
    // Observers of the token (the streaming login) read its expiry with it.
    setAndNotify(accessToken_, std::move(token), "accessToken");
}

Ref<QOCSpotifySession> QOCSpotifySession::fromTokenReply(const nlohmann::json& reply, double now) {
    auto session = make<QOCSpotifySession>();
    session->setFromTokenReply(reply, now);
    return session;
}

Ref<QOCSpotifySession> QOCSpotifySession::fromRecord(const std::string& text) {
    auto json = parseJsonReply(text, nullptr);
    if (!json || !json->is_object()) return nullptr;
    const auto& r = *json;
    for (const char* key : {"accessToken", "tokenType", "refreshToken"}) {
        auto it = r.find(key);
        if (it == r.end() || !it->is_string()) return nullptr;
    }
    auto expiration = r.find("expiration");
    if (expiration == r.end() || !(expiration->is_null() || expiration->is_number())) return nullptr;
    auto session = make<QOCSpotifySession>();
    session->accessToken_ = r["accessToken"].get<std::string>();
    session->tokenType_ = r["tokenType"].get<std::string>();
    session->refreshToken_ = r["refreshToken"].get<std::string>();
    if (expiration->is_number()) session->expiration_ = expiration->get<double>();
    auto user = r.find("user");
    if (user == r.end()) return nullptr;
    if (!user->is_null()) {
        session->user_ = QOCSpotifyUser::fromArchive(*user);
        if (!session->user_) return nullptr;
    }
    return session;
}

std::string QOCSpotifySession::record() const {
    nlohmann::json r = {{"accessToken", accessToken_},
                        {"tokenType", tokenType_},
                        {"refreshToken", refreshToken_},
                        {"expiration", expiration_ ? nlohmann::json(*expiration_) : nlohmann::json()},
                        {"user", user_ ? user_->archive() : nlohmann::json()}};
    return r.dump();
}

}  // namespace mixlo
