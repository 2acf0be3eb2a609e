// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/WebMessages/QOTWebPanelChecker.h"

#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/Keys/PanelClasses.h"
#include "Classes/WebMessages/WebMessagePresenting.h"
#include "Classes/WebMessages/WebMessageRequests.h"
#include "Classes/WebMessages/WebPanelRecord.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {
namespace {

// The running check; while it is filled no second check starts.
Ref<QOTWebPanelChecker> runningChecker;

std::string valueOf(const std::map<std::string, std::string>& info, const char* key) {
    auto it = info.find(key);
    return it == info.end() ? std::string() : it->second;
}

}  // namespace

bool QOTWebPanelChecker::startCheckWithCompletionHandler(CompletionHandler handler) {
    return startCheck(WebMessagesConfig::shared(), UserDefaults::standard(), std::move(handler));
}

bool QOTWebPanelChecker::isChecking() { return static_cast<bool>(runningChecker); }

bool QOTWebPanelChecker::startCheck(const std::optional<WebMessagesConfig>& config, UserDefaults& defaults,
                                    CompletionHandler handler) {
    if (runningChecker || !config || config->panelRecord.empty()) return false;
    runningChecker = make<QOTWebPanelChecker>(*config, defaults, std::move(handler));
    // The slot keeps the checker alive while the lookup, its own, may call back.
    QOTWebPanelChecker* checker = runningChecker.get();
    checker->lookup_->start(checker->config_.panelRecord, kLookupTimeoutSeconds,
                            [checker](std::optional<std::vector<std::string>> items, Ref<Error> error) {
                                checker->didLookupDNSText(std::move(items), error);
                            });
    return true;
}

QOTWebPanelChecker::QOTWebPanelChecker(WebMessagesConfig config, UserDefaults& defaults, CompletionHandler handler)
    : config_(std::move(config)),
      defaults_(defaults),
      completionHandler_(std::move(handler)),
      lookup_(make<DnsTxtLookup>(config_.dnsServer)) {}

QOTWebPanelChecker::~QOTWebPanelChecker() = default;

void QOTWebPanelChecker::didLookupDNSText(std::optional<std::vector<std::string>> items, Ref<Error> error) {
    // A failure of any kind reads as an empty record: no panel.
    if (error) log("DNS service error: %@", error->localizedDescription());
    processPanelInfo(WebPanelRecord::parseItems(items.value_or(std::vector<std::string>{})));
}

void QOTWebPanelChecker::processPanelInfo(const std::map<std::string, std::string>& info) {
    WebPanelRecord::applyRemoteDefaults(info, defaults_);
    const std::string written = valueOf(info, "url");
    const auto url = WebPanelRecord::panelUrl(written, config_.panelHosts);
    if (!written.empty() && !url) log("Warning: the web panel's address is not one of the allowed hosts' https pages");
    if (url && shouldShowPanelForURL(*url, valueOf(info, "p"), valueOf(info, "s")))
        showPanelForURL(*url);
    else
        finishCheck(false);
}

bool QOTWebPanelChecker::shouldShowPanelForURL(const std::string& url, const std::string& periods,
                                               const std::string& urlScheme) {
    if (url.empty()) return false;
    if (const auto condition = WebPanelRecord::schemeCondition(urlScheme))
        if (QOAppUtilities::canOpenURLScheme(condition->scheme) != condition->mustBeHandled) return false;
    const Value current = defaults_.objectForKey(kQOTWebPanelCurrentURL);
    if (!current.isString() || current.stringValue() != url) {
        defaults_.setObject(Value(url), kQOTWebPanelCurrentURL);
        defaults_.setObject(Value(Date::now()), kQOTWebPanelShowTime);
        defaults_.setObject(Value(std::int64_t{0}), kQOTWebPanelShowCount);
    }
    const double days =
        WebPanelRecord::periodDays(periods, defaults_.objectForKey(kQOTWebPanelShowCount).uint64Value());
    const Value shownAt = defaults_.objectForKey(kQOTWebPanelShowTime);
    const double since =
        shownAt.kind() == Value::Kind::Date ? Date::now().secondsSince1970 - shownAt.dateValue().secondsSince1970 : 0.0;
    return since / 86400.0 >= days;
}

void QOTWebPanelChecker::showPanelForURL(const std::string& url) {
    webPanelViewController_ = ClassRegistry::shared().create(kQOTWebPanelViewControllerClassName);
    auto* panel = dynamic_cast<WebPanelPresenting*>(webPanelViewController_.get());
    if (!panel) {
        // Nothing could show it: not counted.
        log("Error: no view for the web panel");
        finishCheck(false);
        return;
    }
    // Counted before the page loads, so a page that keeps failing is still rate-limited.
    const std::uint64_t count = defaults_.objectForKey(kQOTWebPanelShowCount).uint64Value();
    defaults_.setObject(Value(Date::now()), kQOTWebPanelShowTime);
    defaults_.setObject(Value(static_cast<std::int64_t>(count + 1)), kQOTWebPanelShowCount);
    defaults_.synchronize();

    Ref<QOTWebPanelChecker> self(this);
    panel->setHandlers(
        [self, panel] {
            Ref<Object> keep = self->webPanelViewController_;
            self->webPanelViewController_ = nullptr;
            panel->presentPanel();
        },
        [self](bool shown) {
            self->webPanelViewController_ = nullptr;
            self->finishCheck(shown);
        });
    if (!panel->loadURL(url, webPanelFormFields(count, WebMessagesDeviceInfo::current()), config_.caFile))
        finishCheck(false);
}

void QOTWebPanelChecker::finishCheck(bool shown) {
    CompletionHandler handler = std::move(completionHandler_);
    completionHandler_ = nullptr;
    if (runningChecker.get() == this) {
        // Let go on the next turn: this may run inside the lookup's own completion.
        Ref<QOTWebPanelChecker> self = std::move(runningChecker);
        runningChecker = nullptr;
        RunLoop::main().dispatchAsync([self] {});
    }
    if (handler) handler(shown);
}

}  // namespace mixlo
