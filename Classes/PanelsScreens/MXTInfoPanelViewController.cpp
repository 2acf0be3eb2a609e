// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/PanelsScreens/MXTInfoPanelViewController.h"

#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/App/Support/QOExtensions.h"
#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/PanelsScreens/MXTAccessoriesPanelViewController.h"
#include "Classes/PanelsScreens/MXTSupportEmailHelper.h"
#include "Classes/PanelsScreens/QOTWebViewController.h"
#include "platform/runtime/SingleArgumentFormat.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace mixlo {

namespace {
using C = MXTInfoPanelViewController;
constexpr const char* kCellIdentifier = "Cell";
constexpr const char* kCopyright = "Copyright \u00a9 2026 the Mixlo developers. Free software under the GPL.";

std::string site(const char* path) { return std::string(QOAppUtilities::kMakerSite) + path; }

struct FixedRow {
    const char* title;
    const char* image;
    bool disclosure;
};
constexpr FixedRow kVideoRows[] = {{"IntroVideoTitle", "icon-popover-introvideo", false},
                                   {"SpotifyVideoTitle", "icon-popover-introvideo", false}};
constexpr FixedRow kHelpRows[] = {{"TipsAndTricksTitle", "icon-popover-tips", true},
                                  {"HowToDJiBookTitle", "icon-popover-ibooks", false},
                                  {"Online Help", "icon-popover-help", false},
                                  {"Contact Support", "icon-popover-contact", false}};

std::string stringOf(const Value& entry, const char* key) {
    const Value* value = entry.dictionaryValue().find(key);
    return value ? value->stringValue() : std::string();
}

}  // namespace

MIXLO_DEFINE_CLASS(MXTInfoPanelViewController, TableViewController) {
    builder.mainThreadOnly()
        .property(
            "versionLabel", [](C& c) { return Value(c.versionLabel_); },
            [](C& c, const Value& v) { c.versionLabel_ = v.objectAs<Label>(); })
        .property(
            "copyrightLabel", [](C& c) { return Value(c.copyrightLabel_); },
            [](C& c, const Value& v) { c.copyrightLabel_ = v.objectAs<Label>(); })
        .property(
            "versionFooterView", [](C& c) { return Value(c.versionFooterView_); },
            [](C& c, const Value& v) { c.versionFooterView_ = v.objectAs<View>(); });
}

MXTInfoPanelViewController::MXTInfoPanelViewController() : TableViewController(TableViewStyle::Grouped) {}

const Array& MXTInfoPanelViewController::socialChannels() {
    if (!listsRead_) {
        socialChannels_ = QOAppUtilities::socialChannels();
        relatedApps_ = QOAppUtilities::relatedApps();
        listsRead_ = true;
    }
    return socialChannels_;
}

const Array& MXTInfoPanelViewController::relatedApps() {
    socialChannels();
    return relatedApps_;
}

void MXTInfoPanelViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    // The interface file keeps the footer inside the table; the table places it.
    if (versionFooterView_) versionFooterView_->removeFromSuperview();
    navigationItem().setTitle(localizedString("Info"));
    if (versionLabel_)
        versionLabel_->setText(formatWithSingleArgument(versionLabel_->text(), QOAppUtilities::appVersion()));
    if (copyrightLabel_) copyrightLabel_->setText(kCopyright);
    WeakRef<C> weak(this);
    navigationItem().setLeftBarButtonItem(BarButtonItem::system(BarButtonItem::SystemItem::Done, [weak] {
        if (Ref<C> self = weak.lock()) dismissAnimated(*self);
    }));
    updatePopoverContentSize(*this, tableView());
}

void MXTInfoPanelViewController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    updatePopoverContentSize(*this, tableView());
    updateStatusBarHiddenState(*this, 3);
}

int MXTInfoPanelViewController::numberOfRows(TableView&, int section) {
    switch (section) {
    case Videos:
        return static_cast<int>(std::size(kVideoRows));
    case Help:
        return static_cast<int>(std::size(kHelpRows));
    case Accessories:
    case About:
        return 1;
    case Social:
        return static_cast<int>(socialChannels().size());
    case RelatedApps:
        return static_cast<int>(relatedApps().size());
    default:
        return 0;
    }
}

std::string MXTInfoPanelViewController::titleForHeader(TableView&, int section) {
    if (section == Social) return localizedString("Social");
    if (section == RelatedApps) return localizedString("RelatedAppsHeader");
    return {};
}

Ref<TableViewCell> MXTInfoPanelViewController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = make<TableViewCell>(TableViewCellStyle::Default, kCellIdentifier);
        cell->setBackgroundColor(Color::white(1));
    }
    cell->imageView().setImage(nullptr);
    cell->setAccessoryType(TableViewCellAccessory::None);
    std::string title, image;
    bool disclosure = false;
    const auto row = static_cast<std::size_t>(path.row);
    switch (path.section) {
    case Videos:
    case Help: {
        const FixedRow& fixed = path.section == Videos ? kVideoRows[row % std::size(kVideoRows)]
                                                       : kHelpRows[row % std::size(kHelpRows)];
        title = localizedString(fixed.title);
        image = fixed.image;
        disclosure = fixed.disclosure;
        break;
    }
    case Accessories:
        title = formatWithSingleArgument(localizedString("%@ Accessories"), QOAppUtilities::shortAppName());
        image = "icon-popover-accessories";
        disclosure = true;
        break;
    case Social:
    case RelatedApps: {
        const Array& list = path.section == Social ? socialChannels() : relatedApps();
        if (row < list.size()) {
            title = stringOf(list[row], "name");
            image = stringOf(list[row], "image");
        }
        break;
    }
    case About:
        title = formatWithSingleArgument(localizedString("About %@"), QOAppUtilities::appName());
        disclosure = true;
        break;
    default:
        break;
    }
    cell->textLabel().setText(title);
    if (!image.empty()) cell->imageView().setImage(Image::named(image));
    if (disclosure) cell->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
    return cell;
}

Ref<View> MXTInfoPanelViewController::viewForFooter(TableView&, int section) {
    return section == About ? versionFooterView_ : nullptr;
}

double MXTInfoPanelViewController::heightForFooter(TableView&, int section) {
    return section == About && versionFooterView_ ? versionFooterView_->frame().size.height : -1;
}

void MXTInfoPanelViewController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    NavigationController* navigation = navigationController();
    const auto row = static_cast<std::size_t>(path.row);
    switch (path.section) {
    case Videos:
        QOAppUtilities::openWebSite(site(row == 0 ? "/videos/introduction" : "/videos/streaming"));
        break;
    case Help:
        if (row == 0) {
            if (navigation) navigation->pushViewController(make<QOTWebViewController>("TipsAndTricks.html"), true);
            QOTAnalyticsController::logEvent(QOTAnalyticsController::kShowTipsAndTricksEvent);
        } else if (row == 1) {
            QOAppUtilities::openWebSite(QOAppUtilities::taggedURLForURL(site("/handbook"), "help").string);
        } else if (row == 2) {
            QOAppUtilities::openWebSite(QOAppUtilities::taggedURLForURL(site("/support"), "help").string);
        } else if (row == 3) {
            MXTSupportEmailHelper::presentSupportMail();
        }
        break;
    case Accessories:
        if (navigation) navigation->pushViewController(make<MXTAccessoriesPanelViewController>(), true);
        QOTAnalyticsController::logEvent(QOTAnalyticsController::kShowAccessoriesEvent);
        break;
    case Social:
        if (row < socialChannels().size()) {
            const Value* urls = socialChannels()[row].dictionaryValue().find("urls");
            // The service's own application first; the desktop opens only web pages.
            for (const Value& url : urls ? urls->arrayValue() : Array{})
                if (QOAppUtilities::isOpenableWebAddress(url.stringValue()) &&
                    QOAppUtilities::openWebSite(url.stringValue()))
                    break;
        }
        break;
    case RelatedApps:
        if (row < relatedApps().size()) {
            const std::string url = stringOf(relatedApps()[row], "url");
            if (!url.empty()) QOAppUtilities::openWebSite(QOAppUtilities::taggedURLForURL(url, "help").string);
        }
        break;
    case About:
        if (navigation) navigation->pushViewController(make<QOTWebViewController>("About.html"), true);
        break;
    default:
        break;
    }
}

}  // namespace mixlo
