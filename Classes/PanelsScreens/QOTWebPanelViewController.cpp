// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/PanelsScreens/QOTWebPanelViewController.h"

#include <algorithm>
#include <cctype>

#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/App/Support/QOExtensions.h"
#include "Classes/App/Support/QOTAnalyticsController.h"
#include "platform/net/UrlEncoding.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

namespace mixlo {

using C = QOTWebPanelViewController;

MIXLO_DEFINE_CLASS(QOTWebPanelViewController, ViewController) {
    builder.mainThreadOnly().property(
        "webView", [](C& c) { return Value(c.webView_); },
        [](C& c, const Value& v) { c.webView_ = v.objectAs<HtmlView>(); });
}

namespace {

// "host:port" of an address with a host; empty for one without (about:, data:, …).
std::string originOf(const std::string& url) {
    const auto parts = parseUrl(url);
    if (!parts || parts->host.empty()) return {};
    return parts->scheme + "://" + parts->host + ":" + (parts->port.empty() ? std::string("443") : parts->port);
}

bool isHtml(std::string contentType) {
    contentType = contentType.substr(0, contentType.find(';'));
    std::transform(contentType.begin(), contentType.end(), contentType.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    contentType.erase(std::remove(contentType.begin(), contentType.end(), ' '), contentType.end());
    return contentType == "text/html";
}

}  // namespace

QOTWebPanelViewController::QOTWebPanelViewController() = default;

QOTWebPanelViewController::~QOTWebPanelViewController() {
    if (timeoutTimer_) timeoutTimer_->invalidate();
    if (webView_) {
        webView_->setLinkHandler(nullptr);
        webView_->setImageLoader(nullptr);
    }
}

void QOTWebPanelViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    WeakRef<C> weak(this);
    navigationItem().setLeftBarButtonItem(BarButtonItem::system(BarButtonItem::SystemItem::Cancel, [weak] {
        if (Ref<C> self = weak.lock()) self->close();
    }));
    setHideStatusBar(*this, true);
}

void QOTWebPanelViewController::setHandlers(std::function<void()> loaded, std::function<void(bool)> finished) {
    didLoadHandler_ = std::move(loaded);
    didFinishHandler_ = std::move(finished);
}

bool QOTWebPanelViewController::loadURL(const std::string& url, const FormFields& fields, const std::string& caFile) {
    const auto parts = parseUrl(url);
    if (!parts || parts->scheme != "https" || loading_ || closed_) return false;
    view();
    originalURL_ = url;
    images_ = std::make_unique<WebImageFetcher>(url, caFile, static_cast<long>(kTimeoutSeconds));
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    // Each name and value is one encoded component: "&", "=" or "#" in a value stay inside it.
    request.body = formEncode(fields);
    request.bodyLimit = kMaxPageBytes;
    request.maxRedirects = 0;
    request.caFile = caFile;
    request.connectTimeoutSeconds = static_cast<long>(kTimeoutSeconds);
    request.totalTimeoutSeconds = static_cast<long>(kTimeoutSeconds);
    client_ = std::make_unique<HttpClient>();
    loading_ = true;
    client_->send(std::move(request),
                  [this, alive = std::weak_ptr<int>(alive_)](HttpResponse response, Ref<Error> error) {
                      if (!alive.expired()) pageReceived(std::move(response), error);
                  });
    WeakRef<C> weak(this);
    timeoutTimer_ = Timer::scheduledTimer(kTimeoutSeconds, false, [weak](Timer&) {
        if (Ref<C> self = weak.lock()) self->handleLoadingTimeout();
    });
    return true;
}

void QOTWebPanelViewController::pageReceived(HttpResponse response, Ref<Error> error) {
    Ref<C> keep(this);
    if (closed_) return;
    if (error) return loadFailed(error->localizedDescription());
    if (response.status >= 300 && response.status < 400) {
        const std::string location = response.header("location");
        return preventRedirect(resolveUrl(originalURL_, location).value_or(location));
    }
    if (response.status != 200)
        return loadFailed(httpStatusError(response.status, "the web panel")->localizedDescription());
    if (!isHtml(response.header("content-type"))) return loadFailed("the web panel's answer is not an HTML page");

    HtmlPolicy policy;
    policy.baseUrl = originalURL_;
    policy.allowsLink = [](const std::string& url) { return QOAppUtilities::isOpenableWebAddress(url); };
    policy.allowsImage = [fetcher = images_.get()](const std::string& url) { return fetcher->allows(url); };
    Ref<Error> readError;
    auto document = HtmlDocument::read(response.body, policy, &readError);
    if (!document) return loadFailed(readError->localizedDescription());
    // Frames are never loaded; one from elsewhere is a navigation away before the panel shows.
    const std::string origin = originOf(originalURL_);
    for (const std::string& source : document->frameSources()) {
        const std::string from = originOf(source);
        if (!from.empty() && from != origin) return preventRedirect(source);
    }
    title_ = document->title();
    WeakRef<C> weak(this);
    webView_->setLinkHandler([weak](const std::string& url) {
        if (Ref<C> self = weak.lock()) self->linkTapped(url);
    });
    webView_->setImageLoader(images_->loader());
    images_->setIdleHandler([weak] {
        if (Ref<C> self = weak.lock()) self->handleLoadingFinished();
    });
    webView_->setDocument(std::move(*document));
    if (images_->pending() == 0) handleLoadingFinished();
}

void QOTWebPanelViewController::loadFailed(const std::string& why) {
    loading_ = false;
    log("Error: %@", why);
    if (!isPresented()) close();
}

void QOTWebPanelViewController::preventRedirect(const std::string& to) {
    log("Preventing redirect from %@ to %@", urlWithoutQuery(originalURL_), urlWithoutQuery(to));
    loading_ = false;
    close();
}

void QOTWebPanelViewController::handleLoadingFinished() {
    Ref<C> keep(this);
    if (closed_ || !loading_) return;
    loading_ = false;
    if (timeoutTimer_) timeoutTimer_->invalidate();
    timeoutTimer_ = nullptr;
    navigationItem().setTitle(title_);
    if (auto loaded = std::move(didLoadHandler_)) {
        didLoadHandler_ = nullptr;
        loaded();
    }
    QOTAnalyticsController::logEvent(QOTAnalyticsController::kShowWebPanelEvent,
                                     Dictionary{{QOTAnalyticsController::kWebPanelURLParameter, Value(originalURL_)}});
}

void QOTWebPanelViewController::handleLoadingTimeout() {
    Ref<C> keep(this);
    timeoutTimer_ = nullptr;
    log("Timeout loading %@", urlWithoutQuery(originalURL_));
    if (!isPresented()) close();
}

void QOTWebPanelViewController::presentPanel() {
    Ref<C> keep(this);
    if (closed_ || isPresented()) return;
    Window* window = Application::shared().keyWindow();
    ViewController* root = window ? window->rootViewController() : nullptr;
    if (root) {
        auto navigation = make<NavigationController>(Ref<ViewController>(this));
        navigation->setModalPresentationStyle(PresentationStyle::FormSheet);
        safelyPresentModalViewController(*root, navigation, true);
    }
    // Nowhere to show it: it ends unseen rather than waiting for ever.
    if (!isPresented()) close();
}

void QOTWebPanelViewController::close() {
    Ref<C> keep(this);
    if (timeoutTimer_) timeoutTimer_->invalidate();
    timeoutTimer_ = nullptr;
    const bool presented = isPresented();
    if (!closed_) {
        closed_ = true;
        loading_ = false;
        // Stops what is still coming; the fetcher goes on the next turn, as
        // this may run inside one of its own deliveries.
        client_.reset();
        RunLoop::main().dispatchAsync([images = std::shared_ptr<WebImageFetcher>(std::move(images_))] {});
        didLoadHandler_ = nullptr;
    }
    if (presented) dismissViewControllerAnimated(true);
    if (auto finished = std::move(didFinishHandler_)) {
        didFinishHandler_ = nullptr;
        finished(presented);
    }
}

void QOTWebPanelViewController::linkTapped(const std::string& url) {
    Ref<C> keep(this);
    QOTAnalyticsController::logEvent(QOTAnalyticsController::kClickWebPanelEvent,
                                     Dictionary{{QOTAnalyticsController::kWebPanelClickURLParameter, Value(url)}});
    if (!QOAppUtilities::openWebSite(url)) return;
    if (auto finished = std::move(didFinishHandler_)) {
        didFinishHandler_ = nullptr;
        finished(true);
    }
}

}  // namespace mixlo
