// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/containers/AlertAction.h"
#include "platform/ui/entry/TextField.h"

namespace mixlo {

enum class AlertControllerStyle : std::int32_t { ActionSheet = 0, Alert = 1 };

// A title, a message, text fields (alerts only) and actions over the window, presented over full
// screen (or added to a window by whoever shows it). An alert is a 270-point
// panel in the middle of the window dimmed by 40 % black, its actions side
// by side when there are two, else one above the other with the cancel
// action last. An action sheet sits at the bottom of a horizontally compact
// window, its cancel action apart below the others; on a regular one it is
// a popover beside its source rectangle, whose cancel action is a touch
// outside it. Choosing an action dismisses the controller, then runs the
// action's handler, which reads the text fields. The first field has focus
// once the alert shows. Main thread only.
class AlertController : public ViewController {
    MIXLO_OBJECT(AlertController)
public:
    static constexpr double kAlertWidth = 270;
    static constexpr double kPopoverWidth = 304;
    static constexpr double kDimAlpha = 0.4;
    // An alert that follows a long task: its panel size, at least.
    static constexpr double kProgressAlertWidth = 280;
    static constexpr double kProgressAlertHeight = 120;

    AlertController() : AlertController({}, {}, AlertControllerStyle::Alert) {}
    AlertController(std::string title, std::string message, AlertControllerStyle style);

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    AlertControllerStyle preferredStyle() const { return style_; }

    // Actions in the order added; set them before the view loads.
    void addAction(Ref<AlertAction> action);
    const std::vector<Ref<AlertAction>>& actions() const { return actions_; }

    // A text field under the message, made now and handed to `configure`;
    // alerts only, before the view loads.
    void addTextField(const std::function<void(TextField&)>& configure = {});
    const std::vector<Ref<TextField>>& textFields() const { return textFields_; }

    // A determinate progress bar under the message; alerts only, before the
    // view loads. The panel is then 280 points wide and at least 120 high.
    void addProgressView();
    ProgressView* progressView() const { return progressView_.get(); }

    // Where an action sheet points on a regular-width window, in `view`'s coordinates.
    void setSourceRect(const Rect& rect, View* view);

    // What is shown: the panel (the sheet's actions and, apart, its cancel
    // action are in it), and one button per action in the order added.
    View* panelView() { return view(), panel_.get(); }
    const std::vector<Ref<Button>>& actionButtons() { return view(), buttons_; }
    // Whether it shows as a popover now (an action sheet on a regular-width window).
    bool showsAsPopover() const;

    // Chooses the cancel action, as a key that backs out does; false, doing
    // nothing, when there is none.
    bool chooseCancelAction();

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void traitCollectionDidChange(const TraitCollection& previous) override;

private:
    class Backdrop;
    void layout();
    double layoutText(double y, double width);
    void choose(std::size_t index);
    void touchedOutside();
    std::size_t cancelIndex() const;

    std::string title_, message_;
    AlertControllerStyle style_;
    std::vector<Ref<AlertAction>> actions_;
    Rect sourceRect_;
    WeakRef<View> sourceView_;
    Ref<View> panel_, group_, cancelGroup_;
    std::vector<Ref<View>> textLabels_, separators_;
    std::vector<Ref<Button>> buttons_;
    std::vector<Ref<TextField>> textFields_;
    Ref<ProgressView> progressView_;
};

}  // namespace mixlo
