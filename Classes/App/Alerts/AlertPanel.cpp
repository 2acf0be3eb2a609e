// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Alerts/AlertPanel.h"

#include <algorithm>

#include "platform/ui/Color.h"
#include "platform/ui/Label.h"

namespace mixlo {

namespace {
constexpr double kMargin = 16;
constexpr double kTitleSize = 17;
constexpr double kMessageSize = 13;
constexpr double kLineGap = 4;
constexpr double kButtonHeight = 44;

Ref<Label> centredLine(const std::string& text, const Ref<Font>& font, double y, double height) {
    auto label = make<Label>(Rect{{kMargin, y}, {AlertPanel::kPanelWidth - 2 * kMargin, height}});
    label->setText(text);
    label->setFont(font);
    label->setTextAlignment(TextAlignment::Center);
    return label;
}
}  // namespace

std::vector<std::string> AlertPanel::wrappedLines(std::string_view text, const Font& font, double width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view paragraph = text.substr(start, end - start);
        std::string line;
        std::size_t at = 0;
        while (at < paragraph.size()) {
            const std::size_t space = std::min(paragraph.find(' ', at), paragraph.size());
            const std::string_view word = paragraph.substr(at, space - at);
            at = space + 1;
            if (word.empty()) continue;
            std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
            if (!line.empty() && Text::measure(candidate, font).logical.size.width > width) {
                lines.push_back(std::move(line));
                line = std::string(word);
            } else {
                line = std::move(candidate);
            }
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

AlertPanel::AlertPanel(const Ref<Alert>& alert, const Rect& bounds) : alert_(alert) {
    setFrame(bounds);
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    setBackgroundColor(Color::rgba(0, 0, 0, 0.4));

    const Ref<Font> titleFont = Font::boldSystemFont(kTitleSize);
    const Ref<Font> messageFont = Font::systemFont(kMessageSize);
    panel_ = make<View>();
    panel_->setBackgroundColor(Color::white(0.96));
    panel_->layer().setCornerRadius(10);

    double y = kMargin;
    const double textWidth = kPanelWidth - 2 * kMargin;
    if (!alert->title().empty()) {
        for (const std::string& line : wrappedLines(alert->title(), *titleFont, textWidth)) {
            const double height = Text::measure(line.empty() ? " " : line, *titleFont).logical.size.height;
            panel_->addSubview(centredLine(line, titleFont, y, height));
            y += height;
        }
        y += kLineGap;
    }
    if (!alert->message().empty()) {
        for (const std::string& line : wrappedLines(alert->message(), *messageFont, textWidth)) {
            const double height = Text::measure(line.empty() ? " " : line, *messageFont).logical.size.height;
            panel_->addSubview(centredLine(line, messageFont, y, height));
            y += height;
        }
    }
    y += kMargin;

    const int count = alert->numberOfButtons();
    const double buttonWidth = count > 0 ? kPanelWidth / count : 0;
    for (int i = 0; i < count; ++i) {
        auto button = make<Button>(Rect{{i * buttonWidth, y}, {buttonWidth, kButtonHeight}});
        button->setTitle(alert->buttonTitleAtIndex(i), ControlStateNormal);
        button->setTitleColor(Color::rgba(0.0, 0.48, 1.0), ControlStateNormal);
        button->setTitleFont(i == alert->cancelButtonIndex() ? titleFont : Font::systemFont(kTitleSize));
        // The panel keeps the alert; the alert never holds the panel, so no cycle.
        Alert* target = alert.get();
        button->addTarget(
            nullptr, [target, i](Control&) { Ref<Alert>(target)->clickButtonAtIndex(i); }, ControlEventTouchUpInside);
        panel_->addSubview(button);
        buttons_.push_back(button);
    }
    if (count > 0) y += kButtonHeight;

    panel_->setFrame({{(bounds.size.width - kPanelWidth) / 2, (bounds.size.height - y) / 2}, {kPanelWidth, y}});
    panel_->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin |
                                AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin);
    addSubview(panel_);
}

}  // namespace mixlo
