// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Layer.h"

namespace mixlo {

// A layer that paints a gradient over its bounds into each frame, above its
// contents. Points are in unit coordinates of the bounds ((0, 0) the top
// left, (1, 1) the bottom right). Axial: the colours run along the line from
// the start point to the end point, constant across it, the end colours
// carried on beyond it. Radial: an ellipse centred at the start point whose
// radii reach the end point's x and y. Each colour sits at its location (a
// share of the way, ascending); without one location per colour they are
// spread evenly. Main thread only.
class GradientLayer : public Layer {
    MIXLO_OBJECT(GradientLayer)
public:
    enum class Type { Axial, Radial };
    // The names interface files and themes use.
    static constexpr const char* kAxial = "axial";
    static constexpr const char* kRadial = "radial";

    const std::vector<Ref<Color>>& colors() const { return colors_; }
    void setColors(std::vector<Ref<Color>> colors);
    const std::vector<double>& locations() const { return locations_; }
    void setLocations(std::vector<double> locations);
    Point startPoint() const { return start_; }
    void setStartPoint(Point point);
    Point endPoint() const { return end_; }
    void setEndPoint(Point point);
    Type type() const { return type_; }
    void setType(Type type);
    // "axial" or "radial"; any other name reads as axial.
    std::string typeName() const { return type_ == Type::Radial ? kRadial : kAxial; }
    void setTypeName(const std::string& name) { setType(name == kRadial ? Type::Radial : Type::Axial); }

    void paintVectorContents(cairo_t* cr) const override;

private:
    std::vector<Ref<Color>> colors_;
    std::vector<double> locations_;
    Point start_{0.5, 0}, end_{0.5, 1};
    Type type_ = Type::Axial;
};

}  // namespace mixlo
