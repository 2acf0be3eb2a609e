// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/Library/PViTunesTableViewCell.h"
#include "platform/ui/ActivityIndicator.h"

namespace mixlo {

// The row after a chart's last entry: "Load More", or "Loading..." with a
// grey spinner 10 points left of the centred text. Main thread only.
class PVLoadMoreCell : public PViTunesTableViewCell {
    MIXLO_OBJECT(PVLoadMoreCell)
public:
    static constexpr const char* kReuseIdentifier = "PVLoadMoreCell";

    PVLoadMoreCell();

    bool isLoading() const { return loading_; }
    void setLoading(bool loading);
    ActivityIndicator& activityIndicator() { return *indicator_; }

    void layoutSubviews() override;

protected:
    bool drawsLines() const override { return false; }

private:
    Ref<ActivityIndicator> indicator_;
    bool loading_ = false;
};

}  // namespace mixlo
