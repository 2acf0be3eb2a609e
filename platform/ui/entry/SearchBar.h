// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/entry/TextField.h"

namespace mixlo {

class SearchBar;

// Told by a search bar; not retained.
class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual void searchBarTextDidBeginEditing(SearchBar& bar) { (void)bar; }
    virtual void searchBarTextDidChange(SearchBar& bar, const std::string& text) {
        (void)bar;
        (void)text;
    }
    virtual void searchBarCancelButtonClicked(SearchBar& bar) { (void)bar; }
};

// A 44-pt bar holding a rounded search field with a magnifier. While the
// field is edited a "Cancel" button slides in at the right (unless turned
// off, for a host that offers its own); a tap on it ends editing (it slides
// out again) and tells the delegate. Main thread only.
class SearchBar : public View {
    MIXLO_OBJECT(SearchBar)
public:
    static constexpr double kHeight = 44;
    static constexpr double kMargin = 8;
    static constexpr double kSlideDuration = 0.25;  // seconds

    SearchBar();
    explicit SearchBar(const Rect& frame);

    TextField& textField() const { return *field_; }
    Button& cancelButton() const { return *cancel_; }
    const std::string& text() const { return field_->text(); }
    void setText(std::string text) { field_->setText(std::move(text)); }
    const std::string& placeholder() const { return field_->placeholder(); }
    void setPlaceholder(std::string placeholder) { field_->setPlaceholder(std::move(placeholder)); }
    SearchBarDelegate* delegate() const { return delegate_; }
    void setDelegate(SearchBarDelegate* delegate) { delegate_ = delegate; }
    bool showsCancelButton() const { return showsCancel_; }
    // Off hides a shown Cancel at once.
    void setShowsCancelWhileEditing(bool shows);

    void setFrame(const Rect& frame) override;  // always kHeight tall
    void layoutSubviews() override;

private:
    void showCancel(bool shown);

    Ref<TextField> field_;
    Ref<Button> cancel_;
    SearchBarDelegate* delegate_ = nullptr;
    bool showsCancel_ = false;
    bool cancelWhileEditing_ = true;
};

}  // namespace mixlo
