// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "platform/ui/ViewController.h"
#include "platform/ui/html/HtmlView.h"

namespace mixlo {

// Shows one of the application's own pages ("<resources>/Html/<file>"),
// titled by its <title>. Its images come only from the page's own folder;
// its links open in the desktop's browser (http and https only). Main thread only.
class QOTWebViewController : public ViewController {
    MIXLO_OBJECT(QOTWebViewController)
public:
    // Pages larger than the reader takes, and images larger than this, are not shown.
    static constexpr std::uintmax_t kMaxImageBytes = 1024 * 1024;

    QOTWebViewController() = default;
    // `key` names no string table here and is kept only for callers that pass one.
    explicit QOTWebViewController(std::string file, std::optional<std::string> key = std::nullopt);

    const std::string& file() const { return file_; }
    // The view showing the page, once the view is loaded.
    HtmlView* webView() const { return webView_.get(); }

    void viewDidLoad() override;

    // Whether `url` names a regular file directly inside `folder`.
    static bool isFileInFolder(const std::string& url, const std::string& folder);

private:
    std::string file_;
    Ref<HtmlView> webView_;
};

}  // namespace mixlo
