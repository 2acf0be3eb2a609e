// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Slider.h"
#include "platform/ui/lists/TableViewCell.h"

namespace mixlo {

// A table row holding a slider (tag 1) with its value beside it (the text
// label, tag 2, 50 points wide at the right edge), shown as a whole number
// cut toward zero followed by a suffix ("37%"). Moving the slider hands the
// same whole number to `onChange`. No selection highlight. Main thread only.
class QOTMidiTableViewSliderCell : public TableViewCell {
    MIXLO_OBJECT(QOTMidiTableViewSliderCell)
public:
    static constexpr double kInset = 10;
    static constexpr double kLabelWidth = 50;

    QOTMidiTableViewSliderCell() : QOTMidiTableViewSliderCell(std::string()) {}
    explicit QOTMidiTableViewSliderCell(std::string reuseIdentifier);

    Slider& slider() const { return *slider_; }
    const std::string& valueSuffix() const { return valueSuffix_; }
    void setValueSuffix(std::string suffix) { valueSuffix_ = std::move(suffix); }
    void setOnChange(std::function<void(int)> onChange) { onChange_ = std::move(onChange); }

    float value() const { return static_cast<float>(slider_->value()); }
    void setValue(float value);

    void layoutSubviews() override;

private:
    void sliderChanged();
    void showValue(double value);

    Ref<Slider> slider_;
    std::string valueSuffix_;
    std::function<void(int)> onChange_;
};

}  // namespace mixlo
