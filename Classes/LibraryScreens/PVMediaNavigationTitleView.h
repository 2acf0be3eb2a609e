// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "platform/ui/Label.h"

namespace mixlo {

// A library screen's navigation title: the title, centred, and under it an
// optional info line (the application's deck status, such as the playing
// deck's remaining time) that raises the title by 7 pt. Nil info is the
// single-line shape; an empty one keeps two lines. On a phone in landscape
// with an info line the title is 16 pt and the line sits 8 pt above the
// bottom (else 6 pt). Styled by "titleLabel.textColor" and
// "infoLabel.textColor". Main thread.
class PVMediaNavigationTitleView : public View {
    MIXLO_OBJECT(PVMediaNavigationTitleView)
public:
    static constexpr double kInfoRaise = 7;

    PVMediaNavigationTitleView();

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::optional<std::string>& info() const { return info_; }
    void setInfo(std::optional<std::string> info);
    Label& titleLabel() const { return *titleLabel_; }
    Label& infoLabel() const { return *infoLabel_; }
    // Applies the two colour keys; others are ignored.
    void setStyles(const Dictionary& styles);

    // The wider of the two lines, at the given height.
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;

private:
    bool isPhoneLandscape() const;

    std::string title_;
    std::optional<std::string> info_;
    Ref<Label> titleLabel_, infoLabel_;
};

}  // namespace mixlo
