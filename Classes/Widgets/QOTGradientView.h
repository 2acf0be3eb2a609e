// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/GradientLayer.h"
#include "platform/ui/View.h"

namespace mixlo {

// A view filled by a gradient: a gradient layer kept at its bounds, under
// its subviews. Its properties are the layer's. Main thread only.
class QOTGradientView : public View {
    MIXLO_OBJECT(QOTGradientView)
public:
    QOTGradientView();
    explicit QOTGradientView(const Rect& frame);

    GradientLayer& gradient() const { return *gradient_; }

    const std::vector<Ref<Color>>& colors() const { return gradient_->colors(); }
    void setColors(std::vector<Ref<Color>> colors) { gradient_->setColors(std::move(colors)); }
    const std::vector<double>& locations() const { return gradient_->locations(); }
    void setLocations(std::vector<double> locations) { gradient_->setLocations(std::move(locations)); }
    Point startPoint() const { return gradient_->startPoint(); }
    void setStartPoint(Point point) { gradient_->setStartPoint(point); }
    Point endPoint() const { return gradient_->endPoint(); }
    void setEndPoint(Point point) { gradient_->setEndPoint(point); }
    std::string type() const { return gradient_->typeName(); }
    void setType(const std::string& type) { gradient_->setTypeName(type); }

    void setFrame(const Rect& frame) override;
    void layoutSubviews() override;

private:
    Ref<GradientLayer> gradient_;
};

}  // namespace mixlo
