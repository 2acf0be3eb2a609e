// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/WebMessages/QOTWebNotificationChecker.h"

#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/Keys/PanelClasses.h"
#include "Classes/WebMessages/WebMessagePresenting.h"
#include "Classes/WebMessages/WebMessageRequests.h"
#include "Classes/WebMessages/WebNotificationMessage.h"
#include "platform/net/UrlEncoding.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {
namespace {

// The running check: set when its request starts, cleared when it finishes.
Ref<QOTWebNotificationChecker> runningChecker;

std::string origin(const UrlParts& parts) {
    return parts.host + ":" + (parts.port.empty() ? std::string("443") : parts.port);
}

bool isRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool wasShown(const UserDefaults& defaults, const std::string& name) {
    for (const Value& shown : defaults.objectForKey(kQOTWebNotificationMessagesShown).arrayValue())
        if (shown.isString() && shown.stringValue() == name) return true;
    return false;
}

// A name is remembered only once its message is in front of the user.
void recordShown(UserDefaults& defaults, const std::optional<std::string>& name) {
    if (!name) return;
    Array shown = defaults.objectForKey(kQOTWebNotificationMessagesShown).arrayValue();
    shown.push_back(Value(*name));
    defaults.setObject(Value(std::move(shown)), kQOTWebNotificationMessagesShown);
}

}  // namespace

bool QOTWebNotificationChecker::startCheckWithPushNotification(bool pushNotification) {
    return startCheck(pushNotification, WebMessagesConfig::shared(), UserDefaults::standard());
}

bool QOTWebNotificationChecker::isChecking() { return static_cast<bool>(runningChecker); }

bool QOTWebNotificationChecker::startCheck(bool pushNotification, const std::optional<WebMessagesConfig>& config,
                                           UserDefaults& defaults) {
    if (defaults.boolForKey(kQOTWebNotificationCheckDisabled)) return false;
    if (!config || config->notificationService.empty()) return false;
    if (runningChecker) {
        log("Warning: already checking for web notification");
        return false;
    }
    if (!pushNotification) {
        const Value last = defaults.objectForKey(kQOTWebNotificationLastCheckTime);
        if (last.kind() == Value::Kind::Date) {
            const double elapsed = Date::now().secondsSince1970 - last.dateValue().secondsSince1970;
            // A stamp in the future is stale, never a block on every later check.
            if (elapsed >= 0 && elapsed / 86400.0 < 1.0) return false;
        }
    }
    auto checker = make<QOTWebNotificationChecker>(*config, defaults);
    return checker->checkForMessageWithPushNotification(pushNotification);
}

QOTWebNotificationChecker::QOTWebNotificationChecker(WebMessagesConfig config, UserDefaults& defaults)
    : config_(std::move(config)), defaults_(defaults) {}

QOTWebNotificationChecker::~QOTWebNotificationChecker() {
    if (alert_) alert_->setDelegate(nullptr);
}

bool QOTWebNotificationChecker::checkForMessageWithPushNotification(bool pushNotification) {
    const std::string url =
        webNotificationRequestUrl(config_.notificationService, pushNotification, WebMessagesDeviceInfo::current());
    if (!parseUrl(url)) {
        log("Error: invalid web notification URL %@", urlWithoutQuery(url));
        return false;
    }
    defaults_.setObject(Value(Date::now()), kQOTWebNotificationLastCheckTime);
    runningChecker = Ref<QOTWebNotificationChecker>(this);
    client_ = std::make_unique<HttpClient>();
    requestUrl_ = url;
    send(url);
    return true;
}

void QOTWebNotificationChecker::send(const std::string& url) {
    currentUrl_ = url;
    HttpRequest request;
    request.url = url;
    request.bodyLimit = kMaxBodyBytes;
    request.maxRedirects = 0;
    request.caFile = config_.caFile;
    request.connectTimeoutSeconds = kTimeoutSeconds;
    request.totalTimeoutSeconds = kTimeoutSeconds;
    // The client is the checker's own and calls nothing back once destroyed; a
    // strong reference here could end the checker, and so the client, on its own thread.
    client_->send(std::move(request),
                  [this](HttpResponse response, Ref<Error> error) { received(std::move(response), error); });
}

void QOTWebNotificationChecker::received(HttpResponse response, Ref<Error> error) {
    if (finished_) return;
    if (error) {
        finish();
        return;
    }
    if (isRedirect(response.status)) {
        if (!followRedirect(response)) finish();
        return;
    }
    if (response.status != 200 || response.body.empty()) {
        finish();
        return;
    }
    showNotification(response.body);
}

bool QOTWebNotificationChecker::followRedirect(const HttpResponse& response) {
    if (++redirects_ > kMaxRedirects) return false;
    const auto target = resolveUrl(currentUrl_, response.header("location"));
    const auto service = parseUrl(config_.notificationService);
    const auto parts = target ? parseUrl(*target) : std::nullopt;
    // Only the service itself may answer: a redirect elsewhere ends the check.
    if (!parts || !service || parts->scheme != "https" || origin(*parts) != origin(*service)) return false;
    std::string last = parts->path.substr(parts->path.rfind('/') + 1);
    const std::size_t dot = last.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : last.substr(dot + 1);
    const std::string name = dot == std::string::npos ? last : last.substr(0, dot);
    isPropertyList_ = extension == "plist";
    if (wasShown(defaults_, name)) {
        // Already shown once: cancelled, nothing recorded but the check time.
        finished_ = true;
        Ref<QOTWebNotificationChecker> self(this);
        RunLoop::main().dispatchAsync([self] {
            self->finished_ = false;
            self->finish();
        });
        return true;
    }
    messageName_ = name;
    send(*target);
    return true;
}

void QOTWebNotificationChecker::showNotification(const std::string& body) {
    defaults_.setObject(Value(Date::now()), kQOTWebNotificationLastCheckTime);
    if (!isPropertyList_) {
        const auto parts = parseUrl(requestUrl_);
        const std::string base = urlWithoutQuery(requestUrl_);
        const std::string folder = base.substr(0, base.rfind('/') + 1);
        auto object = ClassRegistry::shared().create(kQOTWebNotificationViewControllerClassName);
        auto* presenter = dynamic_cast<WebNotificationPresenting*>(object.get());
        if (!parts || !presenter) {
            log("Error: no view for the web notification");
            finish();
            return;
        }
        const std::optional<std::string> name = messageName_;
        UserDefaults* defaults = &defaults_;
        presenter->showWithData(body, folder, config_.caFile, [name, defaults] { recordShown(*defaults, name); });
        finish();
        return;
    }
    Ref<Error> error;
    const auto message = WebNotificationMessage::read(body, &error);
    if (!message) {
        log("Error: %@", error->localizedDescription());
        finish();
        return;
    }
    const std::string title = message->title.value_or(QOAppUtilities::appName());
    alertUrl_ = message->url;
    if (!alertUrl_.empty()) {
        alert_ = make<Alert>(title, message->message, this, localizedString("Cancel"),
                             std::vector<std::string>{localizedString("Learn more")});
    } else {
        alert_ = make<Alert>(title, message->message, this, localizedString("OK"), std::vector<std::string>{});
    }
    alert_->show();
    recordShown(defaults_, messageName_);
}

void QOTWebNotificationChecker::alertViewClickedButtonAtIndex(Alert& alert, int buttonIndex) {
    if (buttonIndex == alert.firstOtherButtonIndex() && !alertUrl_.empty()) QOAppUtilities::openWebSite(alertUrl_);
    alert_->setDelegate(nullptr);
    alert_ = nullptr;
    finish();
}

void QOTWebNotificationChecker::finish() {
    if (finished_) return;
    finished_ = true;
    messageName_.reset();
    if (runningChecker.get() != this) return;
    // Released on the next turn: this call may come from inside the client's own completion.
    Ref<QOTWebNotificationChecker> self = std::move(runningChecker);
    runningChecker = nullptr;
    RunLoop::main().dispatchAsync([self] {});
}

}  // namespace mixlo
