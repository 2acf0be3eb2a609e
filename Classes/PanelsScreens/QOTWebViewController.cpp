// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/PanelsScreens/QOTWebViewController.h"

#include <filesystem>
#include <fstream>

#include "Classes/App/Support/QOAppUtilities.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationItem.h"

namespace mixlo {

namespace fs = std::filesystem;

MIXLO_DEFINE_CLASS(QOTWebViewController, ViewController) {
    builder.mainThreadOnly().property(
        "webView", [](QOTWebViewController& c) { return Value(c.webView_); },
        [](QOTWebViewController& c, const Value& v) { c.webView_ = v.objectAs<HtmlView>(); });
}

QOTWebViewController::QOTWebViewController(std::string file, std::optional<std::string>) : file_(std::move(file)) {}

namespace {

fs::path pagesFolder() { return fs::path(resourcesFolder()) / "Html"; }

// The page's text, or nothing (logged) when it cannot be read whole within the reader's cap.
std::optional<std::string> readPage(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) {
        log("Error: the page \"%@\" is not one of the application's files", path.string());
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(HtmlDocument::kMaxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

}  // namespace

bool QOTWebViewController::isFileInFolder(const std::string& url, const std::string& folder) {
    const Url address{url};
    if (!address.isFileURL() || url.rfind("file:///", 0) != 0) return false;  // no host
    const fs::path path = fs::path(address.path()).lexically_normal();
    if (path.parent_path() != fs::path(folder).lexically_normal()) return false;
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

void QOTWebViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    if (!webView_) return;
    const std::string folder = pagesFolder().lexically_normal().string();
    webView_->setLinkHandler([](const std::string& url) { QOAppUtilities::openWebSite(url); });
    webView_->setImageLoader([folder](const std::string& url, HtmlView::ImageDelivery deliver) {
        const fs::path path = Url{url}.path();
        std::error_code ec;
        const auto size = fs::file_size(path, ec);
        if (!isFileInFolder(url, folder) || ec || size > kMaxImageBytes) {
            deliver(nullptr);
            return;
        }
        Ref<Error> error;
        Ref<Image> image = Image::contentsOfFile(path.string(), 1, &error);
        if (!image) log("Warning: the page's image \"%@\" cannot be read", path.filename().string());
        deliver(image);
    });
    auto text = readPage(pagesFolder() / fs::path(file_).filename());
    if (!text) return;
    HtmlPolicy policy;
    policy.baseUrl = Url::fileURL(folder + "/").string;
    policy.allowsLink = [](const std::string& url) { return QOAppUtilities::isOpenableWebAddress(url); };
    policy.allowsImage = [folder](const std::string& url) { return isFileInFolder(url, folder); };
    Ref<Error> error;
    auto document = HtmlDocument::read(*text, policy, &error);
    if (!document) {
        log("Error: the page \"%@\" cannot be shown: %@", file_, error->localizedDescription());
        return;
    }
    navigationItem().setTitle(document->title());
    webView_->setDocument(std::move(*document));
}

}  // namespace mixlo
