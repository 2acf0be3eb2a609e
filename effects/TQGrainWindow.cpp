// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQGrainWindow.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace mixlo {
namespace {

using Shape = std::array<float, TQGrainWindow::kPoints + 1>;

// The bell's series: 1 + z² + the square roots of z^k / k! from k = 2 on,
// until a term no longer counts.
double bellSeries(double z) {
    double sum = 1.0 + z * z;
    double power = z * z / 2.0;  // z^k / k! at k = 2
    for (int k = 2; k < 400; ++k) {
        double term = std::sqrt(power);
        if (term <= 1e-6) break;
        sum += term;
        power *= z / (k + 1);
    }
    return sum;
}

std::array<Shape, TQGrainWindow::kShapes> buildShapes() {
    std::array<Shape, TQGrainWindow::kShapes> s{};
    constexpr double kCycle = 0.024639944;  // 2π / 255
    for (int i = 0; i < TQGrainWindow::kPoints; ++i) {
        auto at = static_cast<std::size_t>(i);
        int fromEnd = 255 - i;
        int nearer = i < 128 ? i : fromEnd;
        s[0][at] = static_cast<float>(nearer / 128.0);
        s[1][at] = static_cast<float>((1.0 - std::cos(kCycle * i)) / 2.0);
        s[2][at] = static_cast<float>(std::sin(0.012319972 * i));
        s[3][at] = nearer <= 24 ? static_cast<float>(nearer / 24.0) : 1.0f;
        s[4][at] = nearer < 64 ? static_cast<float>((1.0 - std::cos(kCycle * 2 * nearer)) / 2.0) : 1.0f;
        double x = kCycle * i;
        s[5][at] = static_cast<float>(0.3635819 - 0.4891775 * std::cos(x) + 0.1365995 * std::cos(2 * x) +
                                      0.0106411 * std::cos(3 * x));
        double y = i * 0.007843138 - 1.0;
        double inside = 1.0 - y * y;
        s[6][at] =
            static_cast<float>(bellSeries(25.132742 * std::sqrt(inside > 0 ? inside : 0.0)) / bellSeries(25.132742));
        s[7][at] = 1.0f;
    }
    for (Shape& shape : s) shape[TQGrainWindow::kPoints] = shape[TQGrainWindow::kPoints - 1];
    return s;
}

const std::array<Shape, TQGrainWindow::kShapes>& shapes() {
    static const std::array<Shape, TQGrainWindow::kShapes> built = buildShapes();
    return built;
}

}  // namespace

TQGrainWindow::TQGrainWindow(std::int32_t length) : table_(shapes()[0].data()) { setLength(length); }

void TQGrainWindow::setLength(std::int32_t length) {
    start_ = length >= 0 ? 0 : length;
    end_ = length >= 0 ? length : 0;
    // An empty window has no slope: it stays at its first point.
    inverseLength_ = length != 0 ? 1.0 / std::abs(static_cast<double>(length)) : 0.0;
}

void TQGrainWindow::setShape(int shape) {
    if (shape < 0 || shape >= kShapes) return;
    shape_ = shape;
    table_ = shapes()[static_cast<std::size_t>(shape)].data();
}

const float* TQGrainWindow::shapeTable(int shape) {
    if (shape < 0 || shape >= kShapes) return nullptr;
    return shapes()[static_cast<std::size_t>(shape)].data();
}

float TQGrainWindow::read(const float* table, double x) {
    if (!(x > 0.0)) return table[0];
    if (x >= kPoints - 1) return table[kPoints - 1];
    auto j = static_cast<int>(x);
    return table[j] + static_cast<float>(x - j) * (table[j + 1] - table[j]);
}

float TQGrainWindow::at(double position) const { return read(table_, inverseLength_ * (position - start_) * 255.0); }

}  // namespace mixlo
