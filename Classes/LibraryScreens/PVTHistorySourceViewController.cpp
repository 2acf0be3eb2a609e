// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVTHistorySourceViewController.h"

#include "Classes/Themes/PVTTheme.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaHistoryTabs.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTHistorySourceViewController, PVMediaSourceViewController) { builder.mainThreadOnly(); }

namespace {
constexpr const char* kPVHistorySourceSelectedSection = "PVHistorySourceSelectedSection";
}  // namespace

PVTHistorySourceViewController::PVTHistorySourceViewController()
    : history_(make<PVTHistoryViewController>()), queue_(make<PVMediaQueueViewController>()) {
    historyNav_ = makeTab(history_, "Sessions", PVHistoryTabTagSessions, "history", "history-active");
    queueNav_ = makeTab(queue_, "Queue", PVHistoryTabTagQueue, "queue", "queue");
    TabBarItem& more = tabController().moreItem();
    more.setTag(PVHistoryTabTagMore);
    more.setImage(tabImage("more"));
    more.setSelectedImage(tabImage("more"));
}

void PVTHistorySourceViewController::setLibrary(PVMediaLibraryController* library) {
    PVMediaSourceViewController::setLibrary(library);
    history_->setLibrary(library);
    queue_->setLibrary(library);
    tabController().moreViewController().setLibrary(library);
}

void PVTHistorySourceViewController::loadView() {
    PVMediaSourceViewController::loadView();
    view()->setTintColor(PVTTheme::historyTintColor());
}

Dictionary PVTHistorySourceViewController::saveState() const {
    return selectedTabState(kPVHistorySourceSelectedSection);
}

void PVTHistorySourceViewController::restoreState(const Dictionary& state) {
    restoreSelectedTab(state, kPVHistorySourceSelectedSection);
}

void PVTHistorySourceViewController::updateTabBar(std::int64_t orientation) {
    const PVMediaTabList list =
        historyTabList(tabSituation(orientation), UserDefaults::standard().objectForKey(kPVHistoryTabBarItemOrder));
    std::vector<Ref<ViewController>> controllers;
    for (std::int64_t tag : list.tags)
        controllers.push_back(tag == PVHistoryTabTagSessions ? Ref<ViewController>(historyNav_)
                                                             : Ref<ViewController>(queueNav_));
    PVMediaTabBarController& tabs = tabController();
    if (controllers == tabs.viewControllers() && tabs.maxNumberOfTabs() == std::int64_t(list.maxNumberOfTabs)) return;
    tabs.setMaxNumberOfTabs(std::int64_t(list.maxNumberOfTabs));
    tabs.setViewControllers(controllers);
}

void PVTHistorySourceViewController::tabBarControllerDidReOrderTabBarItems(PVMediaTabBarController&) {
    storeTabOrder(kPVHistoryTabBarItemOrder);
}

}  // namespace mixlo
