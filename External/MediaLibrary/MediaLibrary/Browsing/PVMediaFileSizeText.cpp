// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaFileSizeText.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace mixlo {

std::string fileSizeText(std::int64_t bytes) {
    if (bytes <= 0) return "Zero KB";
    if (bytes == 1) return "1 byte";
    if (bytes < 1000) return std::to_string(bytes) + " bytes";
    struct Unit {
        const char* name;
        double size;
        int digits;
    };
    static constexpr std::array<Unit, 5> units{{
        {"KB", 1e3, 0},
        {"MB", 1e6, 1},
        {"GB", 1e9, 2},
        {"TB", 1e12, 2},
        {"PB", 1e15, 2},
    }};
    std::size_t unit = 0;
    // The unit that keeps the rounded figure below 1000 (999.96 MB reads 1 GB, not 1000 MB).
    while (unit + 1 < units.size()) {
        const double scale = std::pow(10.0, units[unit].digits);
        if (std::round(double(bytes) / units[unit].size * scale) / scale < 1000) break;
        ++unit;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", units[unit].digits, double(bytes) / units[unit].size);
    std::string figure(text);
    if (figure.find('.') != std::string::npos) {
        while (figure.back() == '0') figure.pop_back();
        if (figure.back() == '.') figure.pop_back();
    }
    return figure + " " + units[unit].name;
}

}  // namespace mixlo
