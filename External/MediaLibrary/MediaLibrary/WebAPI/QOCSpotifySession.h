// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyUser.h"

namespace mixlo {

// A token set from the token service. `expiration` is seconds since 1970;
// nothing means it never expires.
class QOCOAuth2Session : public Object {
    MIXLO_OBJECT(QOCOAuth2Session)
public:
    // From a token reply parsed at wall time `now`.
    void setFromTokenReply(const nlohmann::json& reply, double now);

    bool isExpired(double now) const { return expiration_ && now > *expiration_; }
    // Whether a request made at `now` should first refresh: less than
    // min(60 s, half the token's lifetime) remains.
    bool needsRefresh(double now) const;

    const std::string& accessToken() const { return accessToken_; }
    const std::string& tokenType() const { return tokenType_; }
    const std::string& refreshToken() const { return refreshToken_; }
    std::optional<double> expiration() const { return expiration_; }

    void setAccessToken(std::string token, std::optional<double> expiration, std::optional<double> lifetime);
    void setRefreshToken(std::string token) { setIfChanged(refreshToken_, std::move(token), "refreshToken"); }

protected:
    std::string accessToken_, tokenType_, refreshToken_;
    std::optional<double> expiration_;
    std::optional<double> lifetime_;  // seconds, when known from a reply this run
};

// The token set with its signed-in user, stored as the "spotify-session" record.
class QOCSpotifySession final : public QOCOAuth2Session {
    MIXLO_OBJECT(QOCSpotifySession)
public:
    static Ref<QOCSpotifySession> fromTokenReply(const nlohmann::json& reply, double now);
    // The stored record, read strictly: nothing unless every field has its type.
    static Ref<QOCSpotifySession> fromRecord(const std::string& text);
    std::string record() const;

    const Ref<QOCSpotifyUser>& user() const { return user_; }
    void setUser(Ref<QOCSpotifyUser> user) { setAndNotify(user_, std::move(user), "user"); }

private:
    Ref<QOCSpotifyUser> user_;
};

}  // namespace mixlo
