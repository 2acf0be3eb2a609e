// SPDX-License-Identifier: GPL-3.0-or-later
// The group screen's saved scroll position, kept in the user defaults.
#include <cmath>

#include "Classes/LibraryScreens/PVTMediaGroupViewController.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {

constexpr const char* kScrollPositionKey = "scrollPosition";

// The origin of a stored rectangle: four finite numbers, or nothing.
std::optional<Point> storedOrigin(const Value& stored) {
    if (stored.kind() != Value::Kind::Array || stored.arrayValue().size() != 4) return std::nullopt;
    const Array& rect = stored.arrayValue();
    for (const Value& v : rect)
        if (!v.isNumber() || !std::isfinite(v.doubleValue())) return std::nullopt;
    return Point{rect[0].doubleValue(), rect[1].doubleValue()};
}

}  // namespace

ScrollView* PVTMediaGroupViewController::shownScrollView() const {
    if (!isViewLoaded()) return nullptr;
    if (contentLayout_ == 1) return grid_.get();
    return contentLayout_ == 0 ? table_.get() : nullptr;
}

std::string PVTMediaGroupViewController::stateDefaultsKey() {
    if (!statePersistenceKey_.empty()) return statePersistenceKey_;
    return className() + " - " + navigationItem().title();
}

void PVTMediaGroupViewController::initiateSaveState() {
    Dictionary state;
    if (saveState(state))
        UserDefaults::standard().setObject(Value(std::move(state)), stateDefaultsKey());
    else
        UserDefaults::standard().removeObject(stateDefaultsKey());
}

void PVTMediaGroupViewController::initiateRestoreState() {
    const Value stored = UserDefaults::standard().objectForKey(stateDefaultsKey());
    restoreState(stored.kind() == Value::Kind::Dictionary ? stored.dictionaryValue() : Dictionary{});
}

bool PVTMediaGroupViewController::saveState(Dictionary& state) const {
    if (statePersistenceKey_.empty()) return false;
    if (const ScrollView* shown = shownScrollView()) {
        const Point offset = shown->contentOffset();
        const Size size = shown->bounds().size;
        state.set(kScrollPositionKey,
                  Value(Array{Value(offset.x), Value(offset.y), Value(size.width), Value(size.height)}));
    }
    return true;
}

void PVTMediaGroupViewController::restoreState(const Dictionary& state) {
    const std::optional<Point> origin = storedOrigin(state.get(kScrollPositionKey));
    if (!origin) return;
    if (ScrollView* shown = shownScrollView()) shown->setContentOffset(*origin);
    restoreContentOffset_ = *origin;
}

void PVTMediaGroupViewController::loadingDidChange(const Change& change) {
    updateLoadingState();
    updatePlaceholderState();
    // A load that has just ended brings back the position restored before its content came.
    if (!change.oldValue.boolValue() || (restoreContentOffset_.x == 0 && restoreContentOffset_.y == 0)) return;
    if (ScrollView* shown = shownScrollView()) shown->setContentOffset(restoreContentOffset_);
    restoreContentOffset_ = {};
}

}  // namespace mixlo
